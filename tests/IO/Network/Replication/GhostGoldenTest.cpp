// Golden bytes of a ghost section with one update record: written by a live connection's
// ghost manager and compared with the hand-made file, then read back field by field.
#include <memory>

#include <gtest/gtest.h>

#include "Game/Common/GhostManager.h"
#include "Game/Common/NetworkManager.h"
#include "IO/BitStream.h"
#include "support/Golden.h"

namespace ghostgolden {

using namespace kelo::ruv;

// Writes twelve state bits, 0x05A.
class GoldenStateNetworkable : public io::NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == io::IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(io::BitStream& s, io::BaseLineData*, unsigned int, int) override { return s.writeUInt(0x05A, 12); }
    bool setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*, int) override { return true; }
    void predict(float) override {}
};

TEST(GhostGolden, SectionWithOneRecordMatchesItsGoldenFile) {
    io::NetworkManager nm;
    io::NetworkManager* saved = io::networkManager;
    io::networkManager = &nm;
    {
        GoldenStateNetworkable n;
        ASSERT_EQ(nm.addNetworkable(&n, 1234), 1234);
        GhostManager g(GMMLive, 40);
        g.setStreamManagerId(2);
        g.ghostObject(nm.getDescriptor(1234), 1.0f, false);
        g.update(77);
        io::BitStream s(64);
        PacketStatus st;
        g.transmit(&s, st, 0);
        EXPECT_TRUE(kzrtest::sameAsGolden("ghost-section.bin", s.getBuffer(), s.getByteSize()));
        nm.removeNetworkable(1234);
    }
    io::networkManager = saved;

    kzrtest::GoldenBytes b = kzrtest::goldenFile("ghost-section.bin");
    io::BitStream r(64);
    ASSERT_TRUE(r.setData(b.data(), static_cast<unsigned int>(b.size())));
    r.startReading();
    const struct {
        const char* field;
        unsigned int bits;
        std::uint32_t value;
    } fields[] = {{"present", 1, 1}, {"tick", 32, 77}, {"count", 8, 1},  {"control", 1, 0}, {"action", 2, 1},
                  {"net id", 16, 1234}, {"full", 1, 0}, {"length", 11, 12}, {"state", 12, 0x05A}};
    for (const auto& f : fields) {
        std::uint32_t v = 0;
        ASSERT_TRUE(r.readUInt(v, f.bits)) << f.field;
        EXPECT_EQ(v, f.value) << f.field;
    }
}

} // namespace ghostgolden
