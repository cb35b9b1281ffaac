// libFuzzer target: the query port's responder on datagrams from a few sources over a
// moving clock: challenge requests, queries (unverified, or carrying the challenge their
// source was given), and anything else. An input is a series of datagrams, each framed by a
// 16-bit little-endian length (FuzzSeeds.h) and led by one control byte: its low two bits
// pick the source, bit 2 puts the source's valid challenge into a query's challenge field
// (the fuzzer cannot guess one), the high bits move the clock on by up to 1.5 s. Every reply
// must fit the reply cap. Seeds: a stranger's query, and a challenge then a verified query.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "Game/MatchMaking/Server/QueryResponder.h"

using namespace kelo::ruv;

namespace {

int g_players = 3;

void serverKey(int key, qr2_buffer_t out, void*) {
    if (key == 1) qr2_buffer_addA(out, "Fuzz server");
    else if (key == 5) qr2_buffer_addA(out, "proving_grounds");
    else qr2_buffer_add_int(out, key);
}
void playerKey(int key, int index, qr2_buffer_t out, void*) {
    if (key == 1) qr2_buffer_addA(out, ("player" + std::to_string(index)).c_str());
    else qr2_buffer_add_int(out, 100 - index);
}
void teamKey(int key, int index, qr2_buffer_t out, void*) { qr2_buffer_addA(out, index == 0 ? "Red" : "Blue"); }
void keyList(qr2_key_type type, qr2_keybuffer_t kb, void*) {
    if (type == key_server)
        for (int k : {1, 5, 6, 8, 10}) qr2_keybuffer_add(kb, k);
    else
        for (int k : {1, 2}) qr2_keybuffer_add(kb, k);
}
int count(qr2_key_type type, void*) { return type == key_player ? g_players : type == key_team ? 2 : -1; }

const std::uint8_t Secret[QueryResponder::SecretSize] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
constexpr std::uint32_t Sources[4] = {0x7F000001, 0x7F000002, 0x0A000001, 0xC0A80001};

kzrfuzz::Bytes datagram(std::uint8_t control, std::initializer_list<std::uint8_t> bytes) {
    kzrfuzz::Bytes b{control};
    b.insert(b.end(), bytes);
    return b;
}

void writeSeeds(kzrfuzz::SeedWriter& seeds) {
    // Query: FE FD 00, id, [challenge], three key lists (FF: all), [split flag].
    kzrfuzz::Bytes stranger;
    kzrfuzz::appendFrame(stranger, datagram(0, {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0xFF, 0xFF, 0xFF}));
    seeds.add("unverified-query", stranger);
    kzrfuzz::Bytes verified;
    kzrfuzz::appendFrame(verified, datagram(0, {0xFE, 0xFD, 0x09, 1, 2, 3, 4}));
    kzrfuzz::appendFrame(verified, datagram(4, {0xFE, 0xFD, 0x00, 1, 2, 3, 4, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x01}));
    kzrfuzz::appendFrame(verified, datagram(4 | 0x40, {0xFE, 0xFD, 0x00, 5, 6, 7, 8, 0, 0, 0, 0, 3, 1, 5, 6, 0, 2, 1, 2}));
    seeds.add("challenge-then-query", verified);
}

} // namespace

KZR_FUZZ_SEEDS(writeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QueryCallbacks cb{&serverKey, &playerKey, &teamKey, &keyList, &count, nullptr, nullptr};
    QueryLimits limits;
    QueryResponder responder(cb, limits, Secret);
    double now = 1000.0;
    g_players = size % 40;
    kzrfuzz::FrameReader frames(data, size);
    const std::uint8_t* frame = nullptr;
    std::size_t n = 0;
    std::vector<std::string> out;
    while (frames.next(frame, n)) {
        if (n == 0) continue;
        const std::uint8_t control = frame[0];
        const std::uint32_t address = Sources[control & 3];
        const std::uint16_t port = static_cast<std::uint16_t>(40000 + (control & 3));
        now += (control >> 3) * (1.5 / 31);
        std::vector<std::uint8_t> d(frame + 1, frame + n);
        if ((control & 4) && d.size() >= 11 && d[2] == 0x00) {
            const auto c = static_cast<std::uint32_t>(responder.challengeFor(address, port, now));
            for (int i = 0; i < 4; ++i) d[7 + i] = static_cast<std::uint8_t>(c >> (24 - 8 * i));
        }
        out.clear();
        responder.handle(d.data(), d.size(), address, port, now, out);
        for (const std::string& reply : out)
            if (reply.size() > static_cast<std::size_t>(limits.maxReplyDatagram)) __builtin_trap();
    }
    return 0;
}
