// The console objects `Network` and `NetworkableInfo` as scripts use them.
#include <gtest/gtest.h>

#include "IO/Console/ConsoleTestSupport.h"
#include "IO/Network/NetworkableInfo.h"
#include "Game/Common/NetworkManager.h"
#include "Game/Common/NetworkModule.h"

namespace {

using namespace kelo::ruv;

class NetworkCommandsTest : public consoletest::ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        m_savedManager = io::networkManager;
        m_savedInfos = io::networkableInfoManager;
        io::networkManager = &nm;
        io::networkableInfoManager = infos;
        module.init();
    }
    void TearDown() override {
        module.close();
        io::networkManager = m_savedManager;
        io::networkableInfoManager = m_savedInfos;
        infos->release();
        ConsoleFixture::TearDown();
    }

    io::NetworkManager nm;
    io::NetworkableInfoManager* infos = new io::NetworkableInfoManager;
    io::NetworkModule module;
    io::NetworkManager* m_savedManager = nullptr;
    io::INetworkableInfoManager* m_savedInfos = nullptr;
};

TEST_F(NetworkCommandsTest, GlobalPredictionModeReadsAndWritesItsName) {
    EXPECT_EQ(handled("Network.globalPredictionMode"), "PMLinear");
    handled("Network.globalPredictionMode PMCubic");
    EXPECT_EQ(handled("Network.globalPredictionMode"), "PMCubic");
    handled("Network.globalPredictionMode pmcubic");
    EXPECT_EQ(handled("Network.globalPredictionMode"), "PMNone");
}

TEST_F(NetworkCommandsTest, SettersActOnTheInfoCreatedLast) {
    handled("NetworkableInfo.createNewInfo Jeep");
    handled("NetworkableInfo.setBasePriority 300");
    handled("NetworkableInfo.setIsUnique 1");
    handled("NetworkableInfo.setPredictionMode PMUsePhysics");
    const io::INetworkableInfo* jeep = infos->getInfo("Jeep");
    ASSERT_NE(jeep, nullptr);
    EXPECT_EQ(jeep->getBasePriority(), 255.0f);
    EXPECT_TRUE(jeep->getIsUnique());
    EXPECT_EQ(jeep->getPredictionMode(), io::PMUsePhysics);

    handled("NetworkableInfo.createNewInfo jeep"); // another case, another info
    const io::INetworkableInfo* lower = infos->getInfo("jeep");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->getBasePriority(), 1.0f);
    EXPECT_FALSE(lower->getForceNetworkableId());

    // A name that exists leaves no active info: the setters do not run.
    handled("NetworkableInfo.createNewInfo Jeep");
    handled("NetworkableInfo.setBasePriority 2.5");
    EXPECT_EQ(jeep->getBasePriority(), 255.0f);
    EXPECT_EQ(lower->getBasePriority(), 1.0f);

    handled("NetworkableInfo.deleteInfo Jeep");
    EXPECT_EQ(infos->getInfo("Jeep"), nullptr);
}

} // namespace
