#include <gtest/gtest.h>

#include <sstream>

#include "IO/Network/INetworkable.h"
#include "IO/Network/NetworkableInfo.h"
#include "IO/Network/RegistredNetworkStats.h"

using namespace kelo::ruv;
using namespace kelo::ruv::io;

namespace {

class TestNetworkable : public NetworkableBase {
    KZR_IMPLEMENT_REFCOUNT
public:
    IBase* queryInterface(unsigned int iid) override {
        return iid == IID_IBase || iid == IID_INetworkable ? this : nullptr;
    }
    void init(void*) override {}
    void updateStateMask(unsigned int*) override {}
    bool getNetUpdate(BitStream&, BaseLineData*, unsigned int, int) override { return true; }
    bool setNetUpdate(BitStream&, float, bool, BaseLineData*, int) override { return true; }
    void predict(float) override {}
};

TEST(PredictionMode, TextIsCaseSensitiveAndUnknownValuesWriteNone) {
    const struct { int mode; const char* text; } writes[] = {
        {0, "PMNone"}, {1, "PMLinear"}, {2, "PMCubic"}, {3, "PMUsePhysics"}, {7, "PMNone"}, {-1, "PMNone"}};
    for (const auto& w : writes) {
        std::ostringstream os;
        os << static_cast<PredictionMode>(w.mode);
        EXPECT_EQ(os.str(), w.text) << w.mode;
    }
    const struct { const char* text; PredictionMode mode; } reads[] = {
        {"PMNone", PMNone}, {"PMLinear", PMLinear}, {"PMCubic", PMCubic}, {"PMUsePhysics", PMUsePhysics},
        {"pmlinear", PMNone}, {"PMLINEAR", PMNone}, {"PMLinearX", PMNone}, {"", PMNone}};
    for (const auto& r : reads) {
        std::istringstream is(r.text);
        PredictionMode m = PMCubic;
        is >> m;
        EXPECT_EQ(m, r.mode) << r.text;
    }
}

TEST(NetworkableBase, RingOfFourReceivedUpdates) {
    TestNetworkable n;
    EXPECT_TRUE(n.makeRoomForNextUpdate(false)); // the first update always restarts
    EXPECT_EQ(n.ringCount, 1);
    EXPECT_EQ(n.ringWrite, 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(n.makeRoomForNextUpdate(false));
    EXPECT_EQ(n.ringCount, 4);
    EXPECT_EQ(n.ringWrite, 3);
    EXPECT_EQ(n.ringOldest, 0);
    EXPECT_FALSE(n.makeRoomForNextUpdate(false));
    EXPECT_EQ(n.ringCount, 4);
    EXPECT_EQ(n.ringOldest, 1);
    EXPECT_EQ(n.ringPrevious, 3);
    EXPECT_EQ(n.ringWrite, 0);
    EXPECT_TRUE(n.makeRoomForNextUpdate(true));
    EXPECT_EQ(n.ringCount, 1);
    n.ghostActive = false;
    n.reset();
    EXPECT_TRUE(n.firstUpdate);
    EXPECT_TRUE(n.ghostActive);
    EXPECT_EQ(n.ringCount, 0);
}

TEST(NetworkableStateMask, OperationsApplyToAllTwelveWords) {
    NetworkableStateMask a, b;
    for (int i = 0; i < 12; ++i) {
        a.words[i] = 0xF0F0F0F0u;
        b.words[i] = 0x0000FFFFu << i;
    }
    NetworkableStateMask c = a;
    c.doOperation(b, SMO_AndNot);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(c.words[i], 0xF0F0F0F0u & ~(0x0000FFFFu << i)) << i;
    c = a;
    c.doOperation(b, static_cast<StateMaskOp>(9));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(c.words[i], 0xF0F0F0F0u);
    c.doOperation(b, SMO_Copy);
    c.doOperation(a, SMO_Or);
    c.doOperation(a, SMO_And);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(c.words[i], 0xF0F0F0F0u) << i;
}

TEST(NetworkableInfo, BasePriorityIsCappedAt255Only) {
    NetworkableInfo info;
    for (auto [in, out] : {std::pair{300.0f, 255.0f}, {255.0f, 255.0f}, {-1.0f, -1.0f}, {0.5f, 0.5f}}) {
        info.setBasePriority(in);
        EXPECT_EQ(info.getBasePriority(), out) << in;
    }
}

TEST(NetworkableInfoManager, RegistryByNameAndId) {
    NetworkableInfoManager m;
    INetworkableInfo* b = m.createNewInfo("b");
    INetworkableInfo* a = m.createNewInfo("a");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(m.getActiveNetworkableInfo(), a);
    EXPECT_EQ((std::vector<std::string>{"", "b", "a"}), m.getNetworkableInfoList());

    // A duplicate name gives null and leaves no active info.
    EXPECT_EQ(m.createNewInfo("a"), nullptr);
    EXPECT_EQ(m.getActiveNetworkableInfo(), nullptr);
    // The names are case-sensitive; an empty name finds nothing.
    EXPECT_EQ(m.getInfo("A"), nullptr);
    EXPECT_EQ(m.getInfo(""), nullptr);

    EXPECT_TRUE(m.getAllUsedTemplates().empty());
    EXPECT_EQ(m.getInfo("b"), b);
    EXPECT_EQ(m.getAllUsedTemplates(), std::vector<const INetworkableInfo*>{b});

    // Deleting and creating again gives a new id.
    const int oldId = a->getID();
    m.deleteInfo("a");
    EXPECT_EQ(m.getInfo(oldId), nullptr);
    INetworkableInfo* again = m.createNewInfo("a");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getID(), oldId + 1);
}

TEST(NetworkableInfoManager, DeletedInfoStaysValidForItsHolders) {
    NetworkableInfoManager m;
    INetworkableInfo* info = m.createNewInfo("tank");
    info->setBasePriority(3.0f);
    TestNetworkable n;
    n.setNetworkableInfo(m.getInfo("tank"));
    m.deleteInfo(info);
    EXPECT_EQ(m.getInfo("tank"), nullptr);
    // The active pointer and the networkable still hold it: reading and the console's
    // setters on the active info touch live memory.
    ASSERT_EQ(m.getActiveNetworkableInfo(), info);
    const_cast<INetworkableInfo*>(m.getActiveNetworkableInfo())->setBasePriority(7.0f);
    EXPECT_EQ(n.getNetworkableInfo()->getBasePriority(), 7.0f);
    m.setActiveNetworkableInfo(nullptr);
    EXPECT_EQ(n.getNetworkableInfo()->getName(), "tank");
    m.deleteAllInfos();
}

TEST(RegistredNetworkStats, FirstEntryOfANameStays) {
    RegistredNetworkStats first("TestStatsNetworkable", Vec3(1, 2, 3));
    {
        RegistredNetworkStats second("TestStatsNetworkable", Vec3(4, 5, 6));
        EXPECT_EQ(RegistredNetworkStats::getNetWorkStats("TestStatsNetworkable"), &first);
    }
    EXPECT_EQ(RegistredNetworkStats::getNetWorkStats("TestStatsNetworkable"), &first);
    EXPECT_EQ(RegistredNetworkStats::getNetWorkStats("NoSuchStats"), nullptr);
}

} // namespace
