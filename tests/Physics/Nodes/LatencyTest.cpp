// How far back shots are judged: the tunables and their defaults, the remote and local
// formulas, the debug override, the cap, and tunables set to nonsense.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scene/Object/Vars.h"
#include "Physics/Nodes/LatencyCompensation.h"
#include "support/FakePlayer.h"

namespace {

using kelo::ruv::Vars;
using kelo::ruv::world::LatencyCompensation;

const char* const latencyKeys[] = {
    "phy-latencyComp-useClientWindow", "phy-latencyComp-useInput",  "phy-latencyComp-useRenderAhead",
    "phy-latencyComp-maxRenderAheadTime", "phy-latencyComp-pingFactor", "phy-latencyComp-default",
    "phy-latencyComp-max",              "phy-latencyComp-debug"};

// Sets a tunable as the console does; "nan" and "inf", which console text cannot give,
// are written through the tunable's own pointer as code could.
void setLatencyTunable(const char* key, const std::string& text) {
    if (text == "nan")
        *Vars::getFloat(key, 0.0f) = std::numeric_limits<float>::quiet_NaN();
    else if (text == "inf")
        *Vars::getFloat(key, 0.0f) = std::numeric_limits<float>::infinity();
    else
        Vars::set(key, text);
}

class LatencyTest : public ::testing::Test {
protected:
    // The values are kept as they are, not as text: the text form of a float rounds it
    // (1/30 would come back as 0.033333 for the tests after this one).
    LatencyTest() {
        LatencyCompensation::getMaxLatency(); // the tunables exist from here on
        for (int i = 0; i < 3; ++i) savedInts.push_back(Vars::queryInt(latencyKeys[i]));
        for (int i = 3; i < 8; ++i) savedFloats.push_back(Vars::queryFloat(latencyKeys[i]));
    }
    void restore() {
        for (int i = 0; i < 3; ++i) *Vars::getInt(latencyKeys[i], 0) = savedInts[i];
        for (int i = 3; i < 8; ++i) *Vars::getFloat(latencyKeys[i], 0.0f) = savedFloats[i - 3];
    }
    ~LatencyTest() override {
        restore();
        LatencyCompensation::m_isEnabled = true;
        LatencyCompensation::m_latestInputLatency = 0.0f;
        LatencyCompensation::m_renderAheadLimit = 0;
        LatencyCompensation::m_averageTimePerFrame = 0.0f;
    }
    static kzrtest::FakePlayer remote(unsigned int ping, unsigned int interpolation) {
        kzrtest::FakePlayer p;
        p.setIsRemote(true);
        p.setPing(ping);
        p.setInterpolationTime(interpolation);
        return p;
    }
    std::vector<int> savedInts;
    std::vector<float> savedFloats;
};

TEST_F(LatencyTest, TunablesStartWithTheirDefaults) {
    EXPECT_EQ(Vars::queryInt("phy-latencyComp-useClientWindow"), 1);
    EXPECT_EQ(Vars::queryInt("phy-latencyComp-useInput"), 1);
    EXPECT_EQ(Vars::queryInt("phy-latencyComp-useRenderAhead"), 0);
    EXPECT_FLOAT_EQ(Vars::queryFloat("phy-latencyComp-maxRenderAheadTime"), 1.0f / 30);
    EXPECT_FLOAT_EQ(Vars::queryFloat("phy-latencyComp-pingFactor"), 0.5f);
    EXPECT_FLOAT_EQ(Vars::queryFloat("phy-latencyComp-default"), 0.05f);
    EXPECT_FLOAT_EQ(Vars::queryFloat("phy-latencyComp-max"), 0.3f);
    EXPECT_FLOAT_EQ(Vars::queryFloat("phy-latencyComp-debug"), -1.0f);
    EXPECT_TRUE(LatencyCompensation::m_isEnabled);
    EXPECT_FLOAT_EQ(LatencyCompensation::getMaxLatency(), 0.3f);
}

TEST_F(LatencyTest, PlayersGetTheirOwnLatencyWithinTheCap) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> set;
        bool enabled;
        bool isRemote;
        unsigned int ping, interpolation;
        float inputLatency;
        float expected;
    };
    const Case cases[] = {
        {"remote: half the ping and the client window", {}, true, true, 100, 100, 0, 0.15f},
        {"a ping of 1000 ms is capped", {}, true, true, 1000, 0, 0, 0.3f},
        {"no client window: the default", {{"phy-latencyComp-useClientWindow", "0"}}, true, true, 0, 100, 0, 0.05f},
        {"disabled", {}, false, true, 100, 100, 0, 0.0f},
        {"debug holds even when disabled", {{"phy-latencyComp-debug", "0.2"}}, false, false, 0, 0, 0, 0.2f},
        {"debug is capped too", {{"phy-latencyComp-debug", "1.0"}}, true, true, 0, 0, 0, 0.3f},
        {"local without an input latency", {}, true, false, 300, 300, 0, 0.0f},
        {"local with its input latency", {}, true, false, 0, 0, 0.1f, 0.1f},
        {"local input switched off", {{"phy-latencyComp-useInput", "0"}}, true, false, 0, 0, 0.1f, 0.0f},
        {"a NaN maximum caps at 0", {{"phy-latencyComp-max", "nan"}}, true, true, 100, 100, 0, 0.0f},
        {"a negative ping factor counts as 0", {{"phy-latencyComp-pingFactor", "-4"}}, true, true, 100, 100, 0, 0.1f},
        {"an infinite ping factor counts as 0", {{"phy-latencyComp-pingFactor", "inf"}}, true, true, 100, 100, 0,
         0.1f},
        {"a NaN default counts as 0",
         {{"phy-latencyComp-default", "nan"}, {"phy-latencyComp-useClientWindow", "0"}}, true, true, 100, 0, 0, 0.05f},
        {"a NaN input latency counts as 0", {}, true, false, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {"a NaN debug value is off", {{"phy-latencyComp-debug", "nan"}}, true, true, 100, 100, 0, 0.15f},
    };
    for (const Case& c : cases) {
        restore();
        for (const auto& [key, value] : c.set) setLatencyTunable(key, value);
        LatencyCompensation::m_isEnabled = c.enabled;
        LatencyCompensation::m_latestInputLatency = c.inputLatency;
        kzrtest::FakePlayer p = remote(c.ping, c.interpolation);
        p.setIsRemote(c.isRemote);
        EXPECT_NEAR(LatencyCompensation::getLatency(&p), c.expected, 1e-6f) << c.what;
    }
    LatencyCompensation::m_isEnabled = true;
    restore();
    EXPECT_EQ(LatencyCompensation::getLatency(nullptr), 0.0f);
    EXPECT_EQ(LatencyCompensation::getLocalLatency(nullptr), 0.0f);
    kzrtest::FakePlayer far = remote(50, 50);
    LatencyCompensation::m_latestInputLatency = 0.2f;
    EXPECT_EQ(LatencyCompensation::getLocalLatency(&far), 0.0f) << "remote players have no local latency";
}

TEST_F(LatencyTest, RenderAheadIsBoundedByItsOwnMaximum) {
    Vars::set("phy-latencyComp-useRenderAhead", "1");
    Vars::set("phy-latencyComp-useInput", "0");
    kzrtest::FakePlayer local;
    LatencyCompensation::m_renderAheadLimit = 2;
    LatencyCompensation::m_averageTimePerFrame = 0.01f;
    EXPECT_NEAR(LatencyCompensation::getLatency(&local), 0.02f, 1e-6f);
    LatencyCompensation::m_averageTimePerFrame = 0.1f;
    EXPECT_NEAR(LatencyCompensation::getLatency(&local), 1.0f / 30, 1e-6f);
}

TEST_F(LatencyTest, ConvertAddsTheDefaultWhileEnabled) {
    EXPECT_NEAR(LatencyCompensation::convertLatency(0.1f), 0.15f, 1e-6f);
    EXPECT_NEAR(LatencyCompensation::convertLatency(5.0f), 0.3f, 1e-6f);
    EXPECT_NEAR(LatencyCompensation::convertLatency(std::numeric_limits<float>::quiet_NaN()), 0.05f, 1e-6f);
    LatencyCompensation::m_isEnabled = false;
    EXPECT_EQ(LatencyCompensation::convertLatency(0.1f), 0.0f);
}

} // namespace
