#include <gtest/gtest.h>

#include "Game/GameServer/InfoWire.h"
#include "Game/GameServer/ServerInfo.h"
#include "Game/GameServer/ServerSettings.h"
#include "IO/BitStream.h"
#include "support/Golden.h"

using namespace kelo::ruv;

namespace {

// Keeps the process's settings and restores the fields a test changes.
class ServerInfoTest : public ::testing::Test {
protected:
    ServerInfoTest() : s(*ServerSettings::instance()), kept(s.serverName), keptWelcome(s.welcomeMessage) {}
    ~ServerInfoTest() override {
        s.serverName = kept;
        s.welcomeMessage = keptWelcome;
        ServerInfo::setVoipSource(nullptr);
    }
    std::vector<unsigned char> build(ServerInfo& info, bool response) {
        const void* data = nullptr;
        unsigned int size = 0;
        info.getDataBlock(&data, &size, response);
        const auto* b = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(b, b + size);
    }

    ServerSettings& s;
    std::string kept, keptWelcome;
};

void relayInside(bool& enabled, std::uint32_t& address, std::uint16_t& port, std::uint16_t& client, int& quality) {
    enabled = true;
    address = 1;
    port = 55125;
    client = 55123;
    quality = 3;
}

} // namespace

TEST_F(ServerInfoTest, WelcomeMessages) {
    ServerInfo info;
    EXPECT_EQ(info.getWelcomeMsg(0), "Welcome to yet another KZR server");
    EXPECT_FALSE(info.isDirty());
    info.setWelcomeMsg(3, "x");
    info.setWelcomeMsg(-1, "x");
    EXPECT_FALSE(info.isDirty());
    EXPECT_EQ(info.getWelcomeMsgCount(), 1);
    info.setWelcomeMsg(2, "x");
    EXPECT_TRUE(info.isDirty());
    EXPECT_EQ(info.getWelcomeMsgCount(), 3);
    EXPECT_EQ(info.getWelcomeMsg(1), "");
    EXPECT_EQ(info.getWelcomeMsg(2), "x");
    EXPECT_EQ(info.getWelcomeMsg(7), "");
    info.setWelcomeMsg(0, std::string(300, 'w'));
    EXPECT_EQ(info.getWelcomeMsg(0).size(), 256u);
    EXPECT_EQ(info.getWelcomeMsgCount(), 1);
    info.setGameName(std::string(40, 'n'));
    EXPECT_EQ(info.getGameName().size(), 32u);
}

TEST_F(ServerInfoTest, BuildRefreshesFromTheSettingsAndReadsBack) {
    s.serverName = "";
    s.welcomeMessage = "";
    ServerInfo::setVoipSource(&relayInside);
    ServerInfo info;
    info.setWelcomeMsg(2, "dropped");
    info.setDirty(false);
    const std::vector<unsigned char> b = build(info, true);
    EXPECT_TRUE(info.isDirty()); // every build leaves it dirty
    EXPECT_EQ(info.getWelcomeMsgCount(), 1);
    // Empty name (16 bits), one message (16) that is empty (16), then requestResponse.
    ASSERT_GE(b.size(), 7u);
    EXPECT_EQ(b[0] | b[1] | b[3] | b[4] | b[5], 0);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[6] & 1, 1);

    ServerInfo reader;
    ASSERT_TRUE(reader.updateFromDataBlock(b.data(), static_cast<unsigned int>(b.size())));
    const ServerInfoBlock& r = reader.block();
    EXPECT_EQ(r.gameName, "");
    ASSERT_EQ(r.welcomeMessages.size(), 1u);
    EXPECT_TRUE(r.requestResponse);
    EXPECT_TRUE(r.voipEnabled);
    EXPECT_EQ(r.voipServerAddress, 1u);
    EXPECT_EQ(r.voipServerPort, 55125);
    EXPECT_EQ(r.gameSpyPort, 29900);
    EXPECT_EQ(r.radioBlockedDurationTime, 30);
    EXPECT_TRUE(r.votingEnabled);
    EXPECT_EQ(r.numPlayersNeededToStart, 2);
    EXPECT_FALSE(build(info, false)[6] & 1); // a periodic broadcast
}

TEST_F(ServerInfoTest, ALongServerNameIsCutSoTheBlockKeepsItsFields) {
    s.serverName = std::string(2000, 'n');
    s.welcomeMessage = std::string(300, 'w');
    ServerInfo info;
    const std::vector<unsigned char> b = build(info, false);
    EXPECT_LE(b.size(), ServerInfo::MaxBlockSize);
    ServerInfo reader;
    ASSERT_TRUE(reader.updateFromDataBlock(b.data(), static_cast<unsigned int>(b.size())));
    EXPECT_GT(reader.block().gameName.size(), 500u);
    EXPECT_EQ(reader.block().welcomeMessages[0].size(), 256u);
    EXPECT_EQ(reader.block().numPlayersNeededToStart, 2); // the last field arrived
    // A short block: the fields that are missing read as 0 and the read says so.
    EXPECT_FALSE(reader.updateFromDataBlock(b.data(), 40));
    EXPECT_EQ(reader.block().numPlayersNeededToStart, 0);
    const unsigned char lying[] = {0xFF, 0xFF, 'a'};
    EXPECT_FALSE(reader.updateFromDataBlock(lying, sizeof lying));
}

// Golden bytes of the server info block, written from the settings and read back.
TEST_F(ServerInfoTest, MatchesItsGoldenFile) {
    const bool nose = s.allowNoseCam, hit = s.hitIndicator, freeCam = s.allowFreeCam, voting = s.votingEnabled;
    const int port = s.gameSpyPort, interval = s.radioSpamInterval, flagCount = s.radioMaxSpamFlagCount,
              blocked = s.radioBlockedDurationTime, needed = s.numPlayersNeededToStart;
    s.serverName = "Golden Arena";
    s.welcomeMessage = "Hi all";
    s.allowNoseCam = false;
    s.hitIndicator = true;
    s.allowFreeCam = false;
    s.gameSpyPort = 29900;
    s.radioSpamInterval = 5;
    s.radioMaxSpamFlagCount = 4;
    s.radioBlockedDurationTime = 20;
    s.votingEnabled = true;
    s.numPlayersNeededToStart = 3;
    ServerInfo::setVoipSource(&relayInside);
    ServerInfo info;
    info.block().contentCheck = true;
    const std::vector<unsigned char> written = build(info, true);
    s.allowNoseCam = nose;
    s.hitIndicator = hit;
    s.allowFreeCam = freeCam;
    s.votingEnabled = voting;
    s.gameSpyPort = port;
    s.radioSpamInterval = interval;
    s.radioMaxSpamFlagCount = flagCount;
    s.radioBlockedDurationTime = blocked;
    s.numPlayersNeededToStart = needed;
    EXPECT_TRUE(kzrtest::sameAsGolden("block-server-info.bin", written.data(), written.size()));

    const kzrtest::GoldenBytes golden = kzrtest::goldenFile("block-server-info.bin");
    ServerInfo reader;
    ASSERT_TRUE(reader.updateFromDataBlock(golden.data(), static_cast<unsigned int>(golden.size())));
    const ServerInfoBlock& r = reader.block();
    EXPECT_EQ(r.gameName, "Golden Arena");
    EXPECT_EQ(r.welcomeMessages, std::vector<std::string>{"Hi all"});
    EXPECT_TRUE(r.requestResponse);
    EXPECT_TRUE(r.voipEnabled);
    EXPECT_FALSE(r.allowNoseCam);
    EXPECT_TRUE(r.hitIndicator);
    EXPECT_FALSE(r.allowFreeCam);
    EXPECT_EQ(r.voipServerAddress, 1u);
    EXPECT_EQ(r.voipServerPort, 55125);
    EXPECT_EQ(r.voipClientPort, 55123);
    EXPECT_EQ(r.voipQuality, 3);
    EXPECT_EQ(r.gameSpyPort, 29900);
    EXPECT_EQ(r.radioSpamInterval, 5);
    EXPECT_EQ(r.radioMaxSpamFlagCount, 4);
    EXPECT_EQ(r.radioBlockedDurationTime, 20);
    EXPECT_TRUE(r.contentCheck);
    EXPECT_TRUE(r.votingEnabled);
    EXPECT_EQ(r.numPlayersNeededToStart, 3);
}

TEST(InfoWire, SignedAndTextEncodings) {
    unsigned char buffer[128] = {};
    io::BitStream out(buffer, sizeof buffer);
    infowire::writeSigned(out, -1, 31);
    infowire::writeSigned(out, 40000, 15);
    infowire::writeText16(out, std::string(100, 'p'), 64);
    infowire::writeText8(out, std::string("ab\0c", 4));
    ASSERT_FALSE(out.getError());
    EXPECT_EQ(buffer[0], 0x03); // sign 1, magnitude 1
    io::BitStream in(buffer, sizeof buffer);
    in.setBitSize(out.getWritePosition());
    in.startReading();
    std::int32_t v = 0;
    ASSERT_TRUE(infowire::readSigned(in, v, 31));
    EXPECT_EQ(v, -1);
    ASSERT_TRUE(infowire::readSigned(in, v, 15));
    EXPECT_EQ(v, 7232); // only the magnitude's low 15 bits travel
    std::string t;
    ASSERT_TRUE(infowire::readText16(in, t));
    EXPECT_EQ(t, std::string(64, 'p'));
    ASSERT_TRUE(infowire::readText8(in, t));
    EXPECT_EQ(t, "ab"); // up to the first zero byte
}
