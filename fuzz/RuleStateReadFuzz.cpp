// libFuzzer target: the reading halves of the game rules' replicated state (a client or a
// demo playback reads them): a player's ghost update at each precision, a player's private
// state sync, the score manager's update and a spawn group's update. The first byte picks
// the reader, the precision and the first-update flag; the rest is the update.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/GameLogic/Player.h"
#include "Game/GameLogic/ScoreSystem/ScoreManager.h"
#include "Game/GameLogic/SpawnSystem/SpawnGroup.h"
#include "IO/BitStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo::ruv;
    if (size < 1) return 0;
    static world::Player* player = new world::Player(7);
    static world::ScoreManager* scores = new world::ScoreManager();
    static SpawnGroup* group = new SpawnGroup();
    const std::uint8_t pick = data[0];
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    io::BitStream s(static_cast<unsigned int>(bytes.size() + 8));
    s.setData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    s.startReading();
    const bool reset = (pick & 0x10) != 0;
    switch (pick & 3) {
    case 0: player->setNetUpdate(s, 0.0f, reset, nullptr, (pick >> 2) & 3); break;
    case 1: player->setStateSync(&s, nullptr, 0.0); break;
    case 2: scores->setNetUpdate(s, 0.0f, reset, nullptr, 0); break;
    default: group->setNetUpdate(s, 0.0f, reset, nullptr, 0); break;
    }
    return 0;
}
