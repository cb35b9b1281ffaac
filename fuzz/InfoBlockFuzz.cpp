// libFuzzer target: the records read from received data blocks (client information, map
// information, a recorded demo's address, the end of a round with its compressed text). The
// first byte picks the record, the rest is the block. A block that reads is written again by
// the record and must read back. Seeds: each record with values, written by itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSeeds.h"
#include "Game/GameServer/InfoBlocks.h"

using namespace kelo::ruv;

namespace {

template <class Record>
kzrfuzz::Bytes netBytes(Record& r) {
    r.updateNetBuffer();
    const auto* p = static_cast<const std::uint8_t*>(r.getNetBuffer());
    return kzrfuzz::Bytes(p, p + r.getNetBufferSize());
}

// Reads the block; when it reads, writes it again and reads that back.
template <class Record>
void readAndRewrite(const std::uint8_t* data, std::size_t size) {
    Record r;
    if (!r.setFromDataBlock(data, static_cast<unsigned int>(size))) return;
    const kzrfuzz::Bytes again = netBytes(r);
    Record back;
    if (!back.setFromDataBlock(again.data(), static_cast<unsigned int>(again.size()))) __builtin_trap();
}

kzrfuzz::Bytes seed(std::uint8_t kind, const kzrfuzz::Bytes& block) {
    kzrfuzz::Bytes b{kind};
    b.insert(b.end(), block.begin(), block.end());
    return b;
}

void writeSeeds(kzrfuzz::SeedWriter& seeds) {
    ClientInfo client;
    client.name = "tester";
    client.profileId = 5;
    client.voipEnabled = true;
    seeds.add("client-info", seed(0, netBytes(client)));
    MapInfo map;
    map.setGameMode("gpm_cq");
    map.setLevelPath("levels/proving_grounds");
    map.setMapName("proving_grounds");
    map.setMaxNumberOfPlayers(32);
    seeds.add("map-info", seed(1, netBytes(map)));
    DemoAvailableInfo demo;
    demo.setUrl("demos/round1.kzrdemo");
    demo.setMapName("proving_grounds");
    seeds.add("demo-info", seed(2, netBytes(demo)));
    EndOfRoundInfo round;
    round.setData("team 1 wins\nscore 120 80\n");
    round.setDelay(15);
    seeds.add("end-of-round", seed(3, netBytes(round)));
}

} // namespace

KZR_FUZZ_SEEDS(writeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 16384) return 0;
    switch (data[0] % 4) {
    case 0: readAndRewrite<ClientInfo>(data + 1, size - 1); break;
    case 1: readAndRewrite<MapInfo>(data + 1, size - 1); break;
    case 2: readAndRewrite<DemoAvailableInfo>(data + 1, size - 1); break;
    default: readAndRewrite<EndOfRoundInfo>(data + 1, size - 1); break;
    }
    return 0;
}
