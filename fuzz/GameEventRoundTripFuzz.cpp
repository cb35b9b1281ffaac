// libFuzzer target: the read and write of every registered game event, one at a time (the
// section reader and the server-side runs are game_event_fuzz). An input is one event as it
// travels in a payload's event section: its type id (the registry's width), then its fields.
// An event that reads is written again and the written form must read back: each event's
// read and write agree on its layout. Seeds: every registered event at its defaults, written
// by its own serialize.
#include <cstddef>
#include <cstdint>

#include "FuzzSeeds.h"
#include "Game/Common/GameEvent.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "IO/BitStream.h"

using namespace kelo::ruv;

namespace {

void registerOnce() {
    static const bool done = (registerGameEvents(), true);
    (void)done;
}

kzrfuzz::Bytes written(GameEvent& e) {
    io::BitStream s(4096);
    if (!e.serialize(&s)) return {};
    return kzrfuzz::Bytes(s.getBuffer(), s.getBuffer() + s.getByteSize());
}

void writeSeeds(kzrfuzz::SeedWriter& seeds) {
    registerOnce();
    for (int id = 0; id <= gameEventRegistry.getHighestId(); ++id) {
        IGameEventMaker* maker = gameEventRegistry.getEventMaker(static_cast<unsigned int>(id));
        if (!maker) continue;
        auto e = SmartPtr<GameEvent>::adopt(maker->createEvent());
        const kzrfuzz::Bytes bytes = written(*e);
        if (!bytes.empty()) seeds.add(gameEventRegistry.getEventName(static_cast<unsigned int>(id)), bytes);
    }
}

// Reads one event from the stream: null when the type is unknown or its read fails.
SmartPtr<GameEvent> readEvent(io::BitStream& s) {
    std::uint32_t id = 0;
    s.readUInt(id, gameEventRegistry.getTypeIdBits());
    if (s.getError()) return {};
    IGameEventMaker* maker = gameEventRegistry.getEventMaker(id);
    if (!maker) return {};
    auto e = SmartPtr<GameEvent>::adopt(maker->createEvent());
    if (!e->deSerialize(&s)) return {};
    return e;
}

} // namespace

KZR_FUZZ_SEEDS(writeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    registerOnce();
    if (size > 4096) return 0;
    io::BitStream s(const_cast<std::uint8_t*>(data), static_cast<unsigned int>(size));
    s.setBitSize(static_cast<unsigned int>(size * 8));
    s.startReading();
    SmartPtr<GameEvent> e = readEvent(s);
    if (!e) return 0;
    kzrfuzz::Bytes again = written(*e);
    if (again.empty()) return 0; // a value that reads but cannot be sent (kept from the wire)
    io::BitStream back(again.data(), static_cast<unsigned int>(again.size()));
    back.setBitSize(static_cast<unsigned int>(again.size() * 8));
    back.startReading();
    if (!readEvent(back)) __builtin_trap(); // written by the event itself, so it must read
    return 0;
}
