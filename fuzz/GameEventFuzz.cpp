// libFuzzer target of the game-event section a client sends: the section is read through
// the event manager (every registered event's reader) and each released event runs on the
// server as the client's, with no game rules, players or squads around (the handlers' own
// "absent" paths). Built by the KZR_FUZZ build as build/fuzz/fuzz/game_event_fuzz.
// Seeds: event sections of the streams tests (type id 6 bits, then the fields).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/Common/GameEventManager.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "IO/BitStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo::ruv;
    registerGameEvents();
    if (size == 0 || size > 1458) return 0;
    std::vector<unsigned char> buffer(data, data + size);
    io::BitStream stream(buffer.data(), static_cast<unsigned int>(buffer.size()));
    stream.setBuffer(buffer.data(), static_cast<unsigned int>(buffer.size()));
    stream.startReading();
    GameEventManager* manager = new GameEventManager();
    manager->processReceivedPacket(&stream);
    for (SmartPtr<GameEvent> e = manager->getNextRcvdEvent(); e; e = manager->getNextRcvdEvent()) e->executeServer(1);
    manager->release();
    return 0;
}
