// Game stream benchmarks: small events through the event manager and back, an idle
// connection's payload turn, reading a player action section, and the bit stream's typed
// fields beside a minimal reference packer (as two benchmarks, and side by side in one).
#include <benchmark/benchmark.h>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

#include "Core/Debug.h"
#include "Game/Common/ClientConnection.h"
#include "Game/Common/GameEvent.h"
#include "Game/Common/GameEventManager.h"
#include "Game/Common/PlayerAction.h"
#include "Game/Common/PlayerActionManager.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "IO/BitStream.h"
#include "Scene/Object/IPlayer.h"
#include "support/AllocationCounter.h"


using namespace kelo::ruv;

namespace {

// A small event: five fields, about 100 bits with its type id.
class SmallEvent : public GameEvent {
public:
    static constexpr unsigned int Id = 33; // an id no event of the protocol uses
    SmallEvent() = default;
    explicit SmallEvent(std::uint32_t v) : a(v), b(v & 0xFFFF), c(v & 0xFF), d(static_cast<int>(v % 100)), e(v & 1) {}
    unsigned int getType() const override { return Id; }
    bool serialize(io::BitStream* s) override {
        writeTypeId(s);
        s->writeUInt(a, 32);
        s->writeUInt(b, 16);
        s->writeUInt(c, 8);
        s->writeRangedInt(d, 0, 99);
        s->writeBool(e);
        s->writeUInt(a ^ 0x5A5A5A5Au, 32);
        return finish(s);
    }
    bool deSerialize(io::BitStream* s) override {
        std::uint32_t extra = 0;
        s->readUInt(a, 32);
        s->readUInt(b, 16);
        s->readUInt(c, 8);
        d = s->readRangedInt(0, 99);
        s->readBool(e);
        s->readUInt(extra, 32);
        return finish(s);
    }
    std::uint32_t a = 0, b = 0, c = 0;
    int d = 0;
    bool e = false;
};

void registerEvents() {
    static bool once = false;
    if (once) return;
    once = true;
    registerGameEvents();
    gameEventRegistry.registerEventMaker(SmallEvent::Id, "SmallEvent", &GameEventMakerMaker<SmallEvent>::m_registerThis);
}

// Events queued, written with transmit, read back with processReceivedPacket, executed
// (drained) and confirmed: the whole life of an event on one core.
void BM_SmallEventsThroughTheStream(benchmark::State& state) {
    registerEvents();
    GameEventManager tx, rx;
    tx.setStreamManagerId(1);
    io::BitStream out(1458);
    std::uint64_t events = 0, allocations = 0;
    std::uint32_t seq = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) tx.addEvent(new SmallEvent(seq++));
        const std::uint64_t before = kzrbench::allocationCount();
        out.clear();
        out.setWriteLimit(1458 * 8);
        PacketStatus status;
        tx.transmit(&out, status, 0);
        out.startReading();
        rx.processReceivedPacket(&out);
        // The receiver allocates the events it re-creates; nothing else should.
        allocations += kzrbench::allocationCount() - before - status.eventCount;
        for (auto e = rx.getNextRcvdEvent(); e; e = rx.getNextRcvdEvent()) benchmark::DoNotOptimize(e.get());
        bool delivered = true;
        tx.handlePacketStatus(status, delivered);
        events += status.eventCount;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(events));
    state.counters["other_allocations"] = static_cast<double>(allocations);
    state.counters["bits_per_event"] = static_cast<double>(out.getBitSize()) / 100.0;
}
BENCHMARK(BM_SmallEventsThroughTheStream);

// An idle connection's payload turn: nothing queued, nothing sent.
void BM_IdleConnectionTransmit(benchmark::State& state) {
    registerEvents();
    ClientConnection c;
    for (auto _ : state) {
        c.transmitMsgs();
        benchmark::DoNotOptimize(c.getOutgoingStream()->getBitSize());
    }
    if (c.getOutgoingStream()->getBitSize() != 0 || c.getNumOutstandingPackets() != 0) state.SkipWithError("sent");
}
BENCHMARK(BM_IdleConnectionTransmit);

// A player whose action buffer is the benchmark's.
class BenchPlayer : public world::IPlayer {
public:
    void addRef() override {}
    unsigned int getRef() override { return 1; }
    void release() override {}
    IBase* queryInterface(unsigned int) override { return nullptr; }
    unsigned int getClassID() override { return 0; }
    void setName(const std::string&) override {}
    const std::string& getName() const override { return m_name; }
    void setFlags(std::uint32_t, std::uint32_t) override {}
    bool testFlags(std::uint32_t, std::uint32_t) const override { return false; }
    void handleInput(io::PlayerInput&, float, unsigned int) override {}
    void getAutoInput(io::PlayerInput&, bool) override {}
    world::IObject* getVehicle() override { return nullptr; }
    bool setVehicle(world::IObject*, int) override { return true; }
    int getInputId() const override { return 0; }
    int getId() const override { return 1; }
    bool getIsAlive() const override { return true; }
    bool getIsConnected() const override { return true; }
    void setIsConnected(bool) override {}
    float getFov() const override { return 1.0f; }
    ActionBuffer* getActionBuffer() override { return &buffer; }
    io::PlayerInput* getAIPlayerInput() override { return nullptr; }
    void setDefaultVehicle(world::IObject*) override {}
    world::IObject* getDefaultVehicle() override { return nullptr; }
    world::IObject* getFreeCamera() override { return nullptr; }
    bool getFreeCameraEnabled() const override { return false; }
    bool getOverheadCameraTopDownView() const override { return false; }
    void resetTickCounter() override {}
    void setTeam(int) override {}
    int getTeam() const override { return 1; }
    bool getIsManDown() const override { return false; }
    unsigned int getSquadId() const override { return 0; }
    bool getIsCommander() const override { return false; }
    bool getIsSquadLeader() const override { return false; }
    void setHasSimulatedFrame(bool) override {}
    bool getHasSimulatedFrame() const override { return false; }
    void setSpawnGroup(int) override {}
    void setInterpolationTime(unsigned int ms) override { interpolation = ms; }
    void setPing(unsigned int) override {}
    unsigned int getPing() const override { return 0; }
    void setKit(int) override {}
    world::PlayerScoreData* getScoreData() override { return nullptr; }
    world::IObject* getCamera() override { return nullptr; }
    double getTimeConnected() const override { return 0.0; }
    io::INetworkable* getNetworkable() override { return nullptr; }
    bool getStateSync(io::BitStream*, world::IObject*) override { return true; }
    bool setStateSync(io::BitStream*, world::IObject*, double) override { return true; }
    void updateGhostFiringState() override {}
    bool getIsInvitedToSquad(unsigned int) const override { return false; }
    void setUnlocks(UnlockMaps*) override {}
    UnlockMaps* getUnlocks() override { return nullptr; }
    void setPeerAddress(const std::string&) override {}
    bool getVoipEnabled() const override { return false; }
    unsigned short getVoipSessionId() const override { return 0; }
    void setVoipSessionId(unsigned short) override {}
    void setIsMuted(bool) override {}
    void setVoipEnabled(bool) override {}
    int getProfileId() const override { return 0; }
    void setProfileId(int) override {}
    bool getIsThisASpam() const override { return false; }
    void setRadioSpamFlagCount(int) override {}
    int getRadioSpamFlagCount() const override { return 0; }
    void setRadioSpamBlockedFlagCount(int) override {}
    int getRadioSpamBlockedFlagCount() const override { return 0; }
    void setRadioSpamFilterFlagTimer(float) override {}
    float getRadioSpamFilterFlagTimer() const override { return 0.0f; }
    void updateClientSettings() override {}

    ActionBuffer buffer;
    unsigned int interpolation = 0;
    std::string m_name;
};

// A client's three-action section of which one action is new, read and buffered.
void BM_ReadThreeActionSection(benchmark::State& state) {
    BenchPlayer player;
    PlayerActionManager m;
    m.setPlayer(&player);
    constexpr int kSections = 64;
    std::vector<std::vector<unsigned char>> sections;
    PlayerActionManager writer;
    writer.setPlayer(&player);
    for (int i = 0; i < kSections + 2; ++i) {
        PlayerAction a;
        a.index = i;
        a.axes[0] = static_cast<std::int16_t>(i);
        a.lowButtons = static_cast<std::uint32_t>(i);
        writer.add(a);
        io::BitStream s(128);
        PacketStatus st;
        writer.transmit(&s, st, 0);
        if (i >= 2) sections.emplace_back(s.getBuffer(), s.getBuffer() + s.getByteSize());
    }
    io::BitStream in(static_cast<unsigned char*>(nullptr), 0);
    std::int32_t offset = 0;
    std::size_t k = 0;
    for (auto _ : state) {
        auto& bytes = sections[k];
        in.setBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()));
        in.startReading();
        m.processReceivedPacket(&in);
        // The server trims each buffer every frame; here the new action is taken at once.
        player.buffer.m_actions.pop_front();
        if (++k == sections.size()) {
            // Start the indexes again from a fresh manager state.
            k = 0;
            offset += 1;
            m.~PlayerActionManager();
            new (&m) PlayerActionManager();
            m.setPlayer(&player);
        }
    }
    benchmark::DoNotOptimize(offset);
}
BENCHMARK(BM_ReadThreeActionSection);

// The typed fields of one packet: three booleans, two ranged integers with constant ranges
// and plain fields of 7, 10, 16, 32, 3, 5, 12 and 24 bits.
struct Fields {
    bool b0, b1, b2;
    int r0, r1;
    std::uint32_t f7, f10, f16, f32, f3, f5, f12, f24;
};

Fields makeFields(std::uint32_t i) {
    return Fields{(i & 1) != 0, (i & 2) != 0, (i & 4) != 0, static_cast<int>(i % 101), static_cast<int>(i % 61) - 30,
                  i & 0x7F, (i * 3) & 0x3FF, (i * 7) & 0xFFFF, i * 2654435761u, i & 7, (i >> 3) & 31, (i * 5) & 0xFFF,
                  (i * 11) & 0xFFFFFF};
}

// Every field of every packet read back as written: checked after the timed loop, the same
// way for both sides.
bool sameFields(const std::vector<Fields>& a, const std::vector<Fields>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Fields &x = a[i], &y = b[i];
        if (x.b0 != y.b0 || x.b1 != y.b1 || x.b2 != y.b2 || x.r0 != y.r0 || x.r1 != y.r1 || x.f7 != y.f7 ||
            x.f10 != y.f10 || x.f16 != y.f16 || x.f32 != y.f32 || x.f3 != y.f3 || x.f5 != y.f5 || x.f12 != y.f12 ||
            x.f24 != y.f24)
            return false;
    }
    return true;
}

// The reference: a 64-bit scratch word, constant widths, one store per full word.
struct RefPacker {
    std::uint64_t* out;
    std::uint64_t scratch = 0;
    unsigned int used = 0;
    inline void put(std::uint64_t v, unsigned int n) {
        scratch |= v << used;
        used += n;
        if (used >= 64) {
            *out++ = scratch;
            used -= 64;
            scratch = used ? v >> (n - used) : 0;
        }
    }
    void flush() {
        if (used) *out++ = scratch;
    }
};
struct RefReader {
    const std::uint64_t* in;
    std::uint64_t scratch;
    unsigned int left = 64;
    explicit RefReader(const std::uint64_t* p) : in(p + 1), scratch(*p) {}
    inline std::uint64_t get(unsigned int n) {
        std::uint64_t v;
        if (n <= left) {
            v = scratch & ((1ull << n) - 1);
            scratch >>= n;
            left -= n;
        } else {
            const std::uint64_t next = *in++;
            v = (scratch | (next << left)) & ((1ull << n) - 1);
            scratch = next >> (n - left);
            left = 64 - (n - left);
        }
        return v;
    }
};

constexpr int kPackets = 256;
constexpr unsigned int kStreamBytes = kPackets * 16 + 64;
constexpr std::size_t kReferenceWords = kPackets * 2 + 8;

// One side's round trip: every packet written, then every packet read back. Out of line and
// on a 64-byte boundary, so that both benchmarks below run the same code, and a change
// elsewhere in the program does not move either side's loops against their fetch blocks.
[[gnu::noinline, gnu::aligned(64)]] void streamRoundTrip(unsigned char* buffer, const std::vector<Fields>& in,
                                                       std::vector<Fields>& out) {
    io::BitStream s(buffer, kStreamBytes);
    for (const Fields& f : in) {
        s.writeBool(f.b0);
        s.writeBool(f.b1);
        s.writeBool(f.b2);
        s.writeRangedInt(f.r0, 0, 100);
        s.writeRangedInt(f.r1, -30, 30);
        s.writeUInt(f.f7, 7);
        s.writeUInt(f.f10, 10);
        s.writeUInt(f.f16, 16);
        s.writeUInt(f.f32, 32);
        s.writeUInt(f.f3, 3);
        s.writeUInt(f.f5, 5);
        s.writeUInt(f.f12, 12);
        s.writeUInt(f.f24, 24);
    }
    s.startReading();
    for (Fields& f : out) {
        s.readBool(f.b0);
        s.readBool(f.b1);
        s.readBool(f.b2);
        f.r0 = s.readRangedInt(0, 100);
        f.r1 = s.readRangedInt(-30, 30);
        s.readUInt(f.f7, 7);
        s.readUInt(f.f10, 10);
        s.readUInt(f.f16, 16);
        s.readUInt(f.f32, 32);
        s.readUInt(f.f3, 3);
        s.readUInt(f.f5, 5);
        s.readUInt(f.f12, 12);
        s.readUInt(f.f24, 24);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

[[gnu::noinline, gnu::aligned(64)]] void referenceRoundTrip(std::uint64_t* buffer, const std::vector<Fields>& in,
                                                          std::vector<Fields>& out) {
    RefPacker p{buffer};
    for (const Fields& f : in) {
        p.put(f.b0, 1);
        p.put(f.b1, 1);
        p.put(f.b2, 1);
        p.put(static_cast<std::uint64_t>(f.r0 - 0), 7);
        p.put(static_cast<std::uint64_t>(f.r1 + 30), 6);
        p.put(f.f7, 7);
        p.put(f.f10, 10);
        p.put(f.f16, 16);
        p.put(f.f32, 32);
        p.put(f.f3, 3);
        p.put(f.f5, 5);
        p.put(f.f12, 12);
        p.put(f.f24, 24);
    }
    p.flush();
    RefReader r(buffer);
    for (Fields& f : out) {
        f.b0 = r.get(1) != 0;
        f.b1 = r.get(1) != 0;
        f.b2 = r.get(1) != 0;
        f.r0 = static_cast<int>(r.get(7));
        f.r1 = static_cast<int>(r.get(6)) - 30;
        f.f7 = static_cast<std::uint32_t>(r.get(7));
        f.f10 = static_cast<std::uint32_t>(r.get(10));
        f.f16 = static_cast<std::uint32_t>(r.get(16));
        f.f32 = static_cast<std::uint32_t>(r.get(32));
        f.f3 = static_cast<std::uint32_t>(r.get(3));
        f.f5 = static_cast<std::uint32_t>(r.get(5));
        f.f12 = static_cast<std::uint32_t>(r.get(12));
        f.f24 = static_cast<std::uint32_t>(r.get(24));
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
}

std::vector<Fields> packets() {
    std::vector<Fields> in;
    for (int i = 0; i < kPackets; ++i) in.push_back(makeFields(static_cast<std::uint32_t>(i) * 977u));
    return in;
}

void BM_TypedFieldsBitStream(benchmark::State& state) {
    const std::vector<Fields> in = packets();
    std::vector<Fields> out(kPackets);
    std::vector<unsigned char> buffer(kStreamBytes);
    for (auto _ : state) streamRoundTrip(buffer.data(), in, out);
    if (!sameFields(in, out)) state.SkipWithError("round trip differs");
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_TypedFieldsBitStream);

void BM_TypedFieldsReferencePacker(benchmark::State& state) {
    const std::vector<Fields> in = packets();
    std::vector<Fields> out(kPackets);
    std::vector<std::uint64_t> buffer(kReferenceWords);
    for (auto _ : state) referenceRoundTrip(buffer.data(), in, out);
    if (!sameFields(in, out)) state.SkipWithError("round trip differs");
    state.SetItemsProcessed(state.iterations() * kPackets);
}
BENCHMARK(BM_TypedFieldsReferencePacker);

// Both sides in turn within every iteration, each timed on its own: the machine's load comes
// and goes over seconds, and two benchmarks that run one after the other can each meet a
// different share of it, while the two halves of one iteration lie microseconds apart. Each
// half is one untimed round trip (the caches and branch predictors warm again after the
// other side) and then kTimedTrips timed ones; both sides read the same input and write the
// same output, and which side goes first alternates. The counters give each side's
// median time per round trip and the median of the per-iteration ratios (reference time /
// bit stream time: 1 means as fast as the reference packer).
void BM_TypedFieldsSideBySide(benchmark::State& state) {
    constexpr int kTimedTrips = 4;
    const std::vector<Fields> in = packets();
    std::vector<Fields> out(kPackets);
    std::vector<unsigned char> streamBuffer(kStreamBytes);
    std::vector<std::uint64_t> referenceBuffer(kReferenceWords);
    std::vector<double> streamNs, referenceNs;
    streamNs.reserve(1 << 16);
    referenceNs.reserve(1 << 16);
    using Clock = std::chrono::steady_clock;
    const auto timeStream = [&] {
        streamRoundTrip(streamBuffer.data(), in, out);
        const Clock::time_point t0 = Clock::now();
        for (int k = 0; k < kTimedTrips; ++k) streamRoundTrip(streamBuffer.data(), in, out);
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kTimedTrips;
    };
    const auto timeReference = [&] {
        referenceRoundTrip(referenceBuffer.data(), in, out);
        const Clock::time_point t0 = Clock::now();
        for (int k = 0; k < kTimedTrips; ++k) referenceRoundTrip(referenceBuffer.data(), in, out);
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kTimedTrips;
    };
    bool streamFirst = true;
    for (auto _ : state) {
        double streamTime, referenceTime;
        if (streamFirst) {
            streamTime = timeStream();
            referenceTime = timeReference();
        } else {
            referenceTime = timeReference();
            streamTime = timeStream();
        }
        if (streamNs.size() < streamNs.capacity()) {
            streamNs.push_back(streamTime);
            referenceNs.push_back(referenceTime);
        }
        streamFirst = !streamFirst;
    }
    // Both sides still read back what they wrote.
    out.assign(kPackets, Fields{});
    streamRoundTrip(streamBuffer.data(), in, out);
    const bool streamSame = sameFields(in, out);
    out.assign(kPackets, Fields{});
    referenceRoundTrip(referenceBuffer.data(), in, out);
    if (!streamSame || !sameFields(in, out)) {
        state.SkipWithError("round trip differs");
        return;
    }
    std::vector<double> ratios(streamNs.size());
    for (std::size_t i = 0; i < ratios.size(); ++i) ratios[i] = referenceNs[i] / streamNs[i];
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!ratios.empty()) {
        state.counters["stream_ns"] = median(streamNs);
        state.counters["reference_ns"] = median(referenceNs);
        state.counters["ratio"] = median(ratios);
    }
}
BENCHMARK(BM_TypedFieldsSideBySide);


// ---------------------------------------------------------------------------------------
// Typed fields against a branch-free reference, writing and reading timed apart, in two
// shapes: one long stream of 256 packets, and a fresh stream per 16-byte packet (how a
// server reads and builds datagrams) from a pool of buffers. Every packet has 13 fields of
// random widths (1 to 17 bits, at most 128 bits a packet) and random values. The reference
// writes each field with an unaligned 8-byte load, OR and store into a zeroed buffer and
// reads each with one 8-byte load, shift and mask: no branch at all, at the price of 8
// bytes of slack after the data, which both sides get.

constexpr int kShapePackets = 256;
constexpr int kShapeFields = 13;
constexpr unsigned int kSlotBytes = 16 + 8;                        // a packet and its slack
constexpr unsigned int kLongBytes = kShapePackets * 16 + 8;         // the long stream
constexpr unsigned int kPoolBytes = kShapePackets * kSlotBytes;

struct FieldShape {
    unsigned int widths[kShapePackets][kShapeFields];
    std::uint32_t values[kShapePackets][kShapeFields];
};

FieldShape makeShape() {
    FieldShape f{};
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    for (int p = 0; p < kShapePackets; ++p) {
        unsigned int total;
        do {
            total = 0;
            for (int k = 0; k < kShapeFields; ++k) total += f.widths[p][k] = 1 + static_cast<unsigned int>(next() % 17);
        } while (total > 128);
        for (int k = 0; k < kShapeFields; ++k)
            f.values[p][k] = static_cast<std::uint32_t>(next()) & ((1u << f.widths[p][k]) - 1);
    }
    return f;
}

inline std::uint64_t refLoad(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void refStore(unsigned char* p, std::uint64_t v) { std::memcpy(p, &v, 8); }

// The reference writer and reader: a bit cursor and nothing else.
struct BranchFreeWriter {
    unsigned char* buf;
    std::uint32_t pos = 0;
    inline void put(std::uint32_t v, unsigned int n) {
        unsigned char* p = buf + (pos >> 3);
        refStore(p, refLoad(p) | (static_cast<std::uint64_t>(v) << (pos & 7)));
        pos += n;
    }
};
struct BranchFreeReader {
    const unsigned char* buf;
    std::uint32_t pos = 0;
    inline std::uint32_t get(unsigned int n) {
        const std::uint32_t v =
            static_cast<std::uint32_t>((refLoad(buf + (pos >> 3)) >> (pos & 7)) & ((1ull << n) - 1));
        pos += n;
        return v;
    }
};

// The eight timed passes, each over all 256 packets. Out of line and on 64-byte boundaries,
// so that both sides run the same code in every benchmark.
[[gnu::noinline, gnu::aligned(64)]] void streamWriteLong(unsigned char* buf, const FieldShape& f) {
    io::BitStream s(buf, kLongBytes);
    for (int p = 0; p < kShapePackets; ++p)
        for (int k = 0; k < kShapeFields; ++k) s.writeUInt(f.values[p][k], f.widths[p][k]);
    benchmark::DoNotOptimize(s.getBitSize());
    benchmark::ClobberMemory();
}
[[gnu::noinline, gnu::aligned(64)]] void streamReadLong(unsigned char* buf, unsigned int bits, const FieldShape& f,
                                                      std::uint32_t (*out)[kShapeFields]) {
    io::BitStream s(buf, kLongBytes);
    s.setBitSize(bits);
    s.startReading();
    for (int p = 0; p < kShapePackets; ++p)
        for (int k = 0; k < kShapeFields; ++k) s.readUInt(out[p][k], f.widths[p][k]);
    benchmark::ClobberMemory();
}
[[gnu::noinline, gnu::aligned(64)]] void referenceWriteLong(unsigned char* buf, const FieldShape& f) {
    std::memset(buf, 0, kLongBytes);
    BranchFreeWriter w{buf};
    for (int p = 0; p < kShapePackets; ++p)
        for (int k = 0; k < kShapeFields; ++k) w.put(f.values[p][k], f.widths[p][k]);
    benchmark::ClobberMemory();
}
[[gnu::noinline, gnu::aligned(64)]] void referenceReadLong(const unsigned char* buf, const FieldShape& f,
                                                         std::uint32_t (*out)[kShapeFields]) {
    BranchFreeReader r{buf};
    for (int p = 0; p < kShapePackets; ++p)
        for (int k = 0; k < kShapeFields; ++k) out[p][k] = r.get(f.widths[p][k]);
    benchmark::ClobberMemory();
}
// A fresh stream per packet: the set-up of a datagram is part of what is timed.
[[gnu::noinline, gnu::aligned(64)]] void streamWriteDatagrams(unsigned char* pool, const FieldShape& f) {
    for (int p = 0; p < kShapePackets; ++p) {
        io::BitStream s(pool + p * kSlotBytes, kSlotBytes);
        for (int k = 0; k < kShapeFields; ++k) s.writeUInt(f.values[p][k], f.widths[p][k]);
        benchmark::DoNotOptimize(s.getBitSize());
    }
    benchmark::ClobberMemory();
}
[[gnu::noinline, gnu::aligned(64)]] void streamReadDatagrams(unsigned char* pool, const FieldShape& f,
                                                           std::uint32_t (*out)[kShapeFields]) {
    for (int p = 0; p < kShapePackets; ++p) {
        io::BitStream s(pool + p * kSlotBytes, kSlotBytes);
        s.setBitSize(128);
        s.startReading();
        for (int k = 0; k < kShapeFields; ++k) s.readUInt(out[p][k], f.widths[p][k]);
    }
    benchmark::ClobberMemory();
}
[[gnu::noinline, gnu::aligned(64)]] void referenceWriteDatagrams(unsigned char* pool, const FieldShape& f) {
    for (int p = 0; p < kShapePackets; ++p) {
        unsigned char* buf = pool + p * kSlotBytes;
        std::memset(buf, 0, kSlotBytes);
        BranchFreeWriter w{buf};
        for (int k = 0; k < kShapeFields; ++k) w.put(f.values[p][k], f.widths[p][k]);
    }
    benchmark::ClobberMemory();
}
[[gnu::noinline, gnu::aligned(64)]] void referenceReadDatagrams(const unsigned char* pool, const FieldShape& f,
                                                              std::uint32_t (*out)[kShapeFields]) {
    for (int p = 0; p < kShapePackets; ++p) {
        BranchFreeReader r{pool + p * kSlotBytes};
        for (int k = 0; k < kShapeFields; ++k) out[p][k] = r.get(f.widths[p][k]);
    }
    benchmark::ClobberMemory();
}

// Arg 0: one long stream; arg 1: a fresh stream per datagram. As in the side-by-side above,
// both sides run in turn within each iteration (the order alternating), each pass once
// untimed and then timed; reported are the medians of each side's time per pass and of
// the per-iteration ratios (reference time / bit stream time: 1 = as fast).
void BM_TypedFieldsShapesSideBySide(benchmark::State& state) {
    const bool datagrams = state.range(0) == 1;
    static const FieldShape shape = makeShape();
    const unsigned int bytes = datagrams ? kPoolBytes : kLongBytes;
    std::vector<unsigned char> streamBuffer(bytes), referenceBuffer(bytes);
    std::vector<std::uint32_t> outStorage(kShapePackets * kShapeFields);
    auto* out = reinterpret_cast<std::uint32_t(*)[kShapeFields]>(outStorage.data());
    unsigned int longBits = 0;
    for (int p = 0; p < kShapePackets; ++p)
        for (int k = 0; k < kShapeFields; ++k) longBits += shape.widths[p][k];
    const auto streamWrite = [&] {
        if (datagrams)
            streamWriteDatagrams(streamBuffer.data(), shape);
        else
            streamWriteLong(streamBuffer.data(), shape);
    };
    const auto streamRead = [&] {
        if (datagrams)
            streamReadDatagrams(streamBuffer.data(), shape, out);
        else
            streamReadLong(streamBuffer.data(), longBits, shape, out);
    };
    const auto referenceWrite = [&] {
        if (datagrams)
            referenceWriteDatagrams(referenceBuffer.data(), shape);
        else
            referenceWriteLong(referenceBuffer.data(), shape);
    };
    const auto referenceRead = [&] {
        if (datagrams)
            referenceReadDatagrams(referenceBuffer.data(), shape, out);
        else
            referenceReadLong(referenceBuffer.data(), shape, out);
    };
    using Clock = std::chrono::steady_clock;
    const auto timed = [](const auto& pass) {
        pass();
        const Clock::time_point t0 = Clock::now();
        for (int k = 0; k < 4; ++k) pass();
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / 4;
    };
    std::vector<double> sw, sr, rw, rr, writeRatios, readRatios;
    bool streamFirst = true;
    for (auto _ : state) {
        double a, b, c, d;
        if (streamFirst) {
            a = timed(streamWrite);
            b = timed(streamRead);
            c = timed(referenceWrite);
            d = timed(referenceRead);
        } else {
            c = timed(referenceWrite);
            d = timed(referenceRead);
            a = timed(streamWrite);
            b = timed(streamRead);
        }
        if (sw.size() < (1u << 16)) {
            sw.push_back(a);
            sr.push_back(b);
            rw.push_back(c);
            rr.push_back(d);
            writeRatios.push_back(c / a);
            readRatios.push_back(d / b);
        }
        streamFirst = !streamFirst;
    }
    // Both sides wrote the same bytes and read back every value.
    streamWrite();
    referenceWrite();
    bool same = std::memcmp(streamBuffer.data(), referenceBuffer.data(), bytes) == 0;
    const auto check = [&] {
        for (int p = 0; p < kShapePackets; ++p)
            for (int k = 0; k < kShapeFields; ++k)
                if (out[p][k] != shape.values[p][k]) return false;
        return true;
    };
    std::fill(outStorage.begin(), outStorage.end(), 0u);
    streamRead();
    same = same && check();
    std::fill(outStorage.begin(), outStorage.end(), 0u);
    referenceRead();
    if (!same || !check()) {
        state.SkipWithError("the sides differ");
        return;
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (!sw.empty()) {
        state.counters["stream_write_ns"] = median(sw);
        state.counters["stream_read_ns"] = median(sr);
        state.counters["reference_write_ns"] = median(rw);
        state.counters["reference_read_ns"] = median(rr);
        state.counters["write_ratio"] = median(writeRatios);
        state.counters["read_ratio"] = median(readRatios);
    }
}
BENCHMARK(BM_TypedFieldsShapesSideBySide)->ArgName("per_datagram")->Arg(0)->Arg(1);

} // namespace
