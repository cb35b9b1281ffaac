// The ban list: ban times, address and key bans with the guarded address set, listings, the
// ban file written and read back, the expiry sweep, round bans, and bans of connected
// players through the game server.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "Game/Common/GameEventManager.h"
#include "Game/GameEvents/ConnectionEvents.h"
#include "Game/GameEvents/GameEventRegistration.h"
#include "Game/GameServer/BanList.h"
#include "Game/GameServer/GameServer.h"
#include "Game/GameServer/PlayerManager.h"
#include "IO/Network/NetworkLayer/Socket/UDPSocket.h"
#include "support/FakePlayer.h"
#include "support/Golden.h"
#include "support/ScratchFiles.h"

namespace bantest {

using namespace kelo::ruv;

namespace {

std::int64_t g_banNow = 1000000;
std::int64_t banTestClock() { return g_banNow; }

// Dotted addresses and "localhost" as the system reads them; every other name fails.
int banTestResolver(const std::string& text, io::ISocket::Address* out) {
    const std::string name = text.substr(0, text.find(':'));
    if (name == "localhost" || name.find_first_not_of("0123456789.") == std::string::npos)
        return io::UDPSocket::nameToAddress(text, out);
    return 1;
}

io::ISocket::Address ipv4(const char* dotted, unsigned short port = 16567) {
    io::ISocket::Address a;
    a.ip = inet_addr(dotted);
    a.port = htons(port);
    return a;
}

class BanListTest : public ::testing::Test {
protected:
    BanListTest() {
        g_banNow = 1000000;
        BanList::setClock(&banTestClock);
        BanList::setResolver(&banTestResolver);
    }
    ~BanListTest() override {
        BanList::setClock(nullptr);
        BanList::setResolver(nullptr);
    }
    bool banned(const char* dotted, unsigned short port = 16567) {
        const io::ISocket::Address a = ipv4(dotted, port);
        return bans.isAddressBanned(&a);
    }
    std::string file() { return kzrtest::readDiskFile("settings/banlist.con"); }

    kzrtest::ScratchFileManager files;
    BanList bans;
};

} // namespace

TEST(BanTimes, ParsedOrRefused) {
    BanList::setClock(&banTestClock);
    g_banNow = 5000;
    struct Case {
        const char* text;
        bool ok;
        std::int32_t kind;
        std::int64_t time;
    };
    const Case cases[] = {
        {"", true, BanList::Permanent, 0},
        {"perm", true, BanList::Permanent, 0},
        {"PERM", true, BanList::Permanent, 0},
        {"Round", true, BanList::Round, 0},
        {"3600", true, BanList::Timed, 8600},
        {"+60", true, BanList::Timed, 5060},
        {"60s", true, BanList::Timed, 5060},      // the leading number
        {"abc", true, BanList::Timed, 5000},      // no digits: ends at once
        {":4102444800", true, BanList::Timed, 4102444800LL}, // the file's form, after 2038
        {"-5", false, 0, 0},
        {"10-20", false, 0, 0},
        {"10 20", false, 0, 0},
        {"10\"", false, 0, 0},
        {"10\n", false, 0, 0},
        {"99999999999999999999", false, 0, 0},    // too large
        {":99999999999999999999", false, 0, 0},
    };
    for (const Case& k : cases) {
        BanList::BanInfo info{77, 9};
        EXPECT_EQ(BanList::parseBanTime(k.text, info), k.ok) << k.text;
        if (k.ok) {
            EXPECT_EQ(info.kind, k.kind) << k.text;
            EXPECT_EQ(info.time, k.time) << k.text;
        } else {
            EXPECT_EQ(info.time, 77) << "unchanged: " << k.text;
        }
    }
    BanList::setClock(nullptr);
}

TEST_F(BanListTest, AddressBansAnswerFromResolvedAddresses) {
    EXPECT_TRUE(bans.addAddressToBanList("10.0.0.5:1234", ""));
    EXPECT_TRUE(banned("10.0.0.5", 1)); // any port
    EXPECT_TRUE(banned("10.0.0.5", 1234));
    EXPECT_FALSE(banned("10.0.0.6"));
    EXPECT_TRUE(bans.addAddressToBanList("localhost", "round"));
    EXPECT_TRUE(banned("127.0.0.1"));

    // Two texts on one address: the address stays banned until both are gone.
    EXPECT_TRUE(bans.addAddressToBanList("10.0.0.5", "60"));
    EXPECT_TRUE(bans.removeAddressFromBanList("10.0.0.5:1234"));
    EXPECT_TRUE(banned("10.0.0.5"));
    EXPECT_FALSE(bans.removeAddressFromBanList("LOCALHOST")); // byte for byte
    EXPECT_TRUE(bans.removeAddressFromBanList("10.0.0.5"));
    EXPECT_FALSE(banned("10.0.0.5"));

    // Refused: names that do not resolve, bad times, texts that are not one plain word.
    for (const char* address : {"no.such.host", "", "10.0.0.7 x", "10.0.0.7\"", "10.0.0.7\n", "1.2.3.4.5.6.7.8.9"})
        EXPECT_FALSE(bans.addAddressToBanList(address, "")) << address;
    EXPECT_FALSE(bans.addAddressToBanList("10.0.0.7", "-5"));
    for (const char* key : {"", "ab cd", "ab\"cd", "ab\rcd"}) EXPECT_FALSE(bans.addKeyToBanList(key, "")) << key;
    EXPECT_EQ(bans.addressCount(), 1u);
    EXPECT_EQ(bans.keyCount(), 0u);

    bans.clearBanList();
    EXPECT_FALSE(banned("127.0.0.1"));
}

TEST_F(BanListTest, ListingsAndTheFileRoundTrip) {
    g_banNow = 4102444800LL; // after 2038
    EXPECT_TRUE(bans.consoleAddAddressToBanList("10.0.0.5"));
    EXPECT_TRUE(bans.consoleAddAddressToBanList("10.0.0.9:99", "3600"));
    EXPECT_TRUE(bans.consoleAddAddressToBanList("10.0.0.8", "Round"));
    EXPECT_TRUE(bans.consoleAddKeyToBanList("0123abcd", "perm"));
    EXPECT_TRUE(bans.consoleAddKeyToBanList("ffff", "60"));
    // A refused add still writes the file (unchanged).
    EXPECT_TRUE(bans.consoleAddKeyToBanList("bad key", ""));

    EXPECT_EQ(bans.consoleListBannedAddresses(),
              "IP: 10.0.0.5 Perm\nIP: 10.0.0.8 Round\nIP: 10.0.0.9:99 Time Left: 3600\n");
    EXPECT_EQ(bans.consoleListBannedKeys(), "Key: 0123abcd Perm\nKey: ffff Time Left: 60\n");
    EXPECT_EQ(file(), "admin.addAddressToBanList 10.0.0.5 Perm\n"
                      "admin.addAddressToBanList 10.0.0.9:99 :4102448400\n"
                      "admin.addKeyToBanList 0123abcd Perm\n"
                      "admin.addKeyToBanList ffff :4102444860\n");
    EXPECT_NE(access("settings/banlist.con.tmp", F_OK), 0);

    // Read back by a fresh list: the same bans without the round ban, the same end times;
    // lines of another form are skipped.
    {
        std::ofstream("settings/banlist.con", std::ios::app) << "admin.kickPlayer 3\n\r\nadmin.addKeyToBanList a b c\n";
    }
    g_banNow += 100;
    BanList fresh;
    EXPECT_TRUE(fresh.loadBanFile());
    EXPECT_EQ(fresh.consoleListBannedAddresses(), "IP: 10.0.0.5 Perm\nIP: 10.0.0.9:99 Time Left: 3500\n");
    EXPECT_EQ(fresh.consoleListBannedKeys(), "Key: 0123abcd Perm\nKey: ffff Time Left: -40\n");
    const io::ISocket::Address a = ipv4("10.0.0.9");
    EXPECT_TRUE(fresh.isAddressBanned(&a));

    // Round bans end at the end of the round; the others come back from the file.
    EXPECT_TRUE(bans.isAddressBanned(&a));
    bans.endOfRound();
    EXPECT_FALSE(banned("10.0.0.8"));
    EXPECT_TRUE(banned("10.0.0.5"));
    EXPECT_TRUE(bans.isKeyBanned("0123abcd"));

    EXPECT_TRUE(bans.consoleClearBanList());
    EXPECT_EQ(file(), "");
    BanList empty;
    EXPECT_TRUE(empty.loadBanFile());
    EXPECT_EQ(empty.addressCount() + empty.keyCount(), 0u);
}

// Golden bytes: the ban file as documented, written and read back.
TEST_F(BanListTest, BanFileMatchesItsGoldenFile) {
    g_banNow = 4102444800LL;
    EXPECT_TRUE(bans.consoleAddKeyToBanList("0123abcd", "perm"));
    EXPECT_TRUE(bans.consoleAddAddressToBanList("10.0.0.9:99", "3600"));
    EXPECT_TRUE(bans.consoleAddAddressToBanList("10.0.0.5"));
    EXPECT_TRUE(bans.consoleAddAddressToBanList("10.0.0.8", "Round"));
    const std::string written = file();
    EXPECT_TRUE(kzrtest::sameAsGolden("banlist.con", written.data(), written.size()));

    std::ofstream("settings/banlist.con", std::ios::trunc) << kzrtest::goldenText("banlist.con");
    BanList fresh;
    ASSERT_TRUE(fresh.loadBanFile());
    EXPECT_EQ(fresh.consoleListBannedAddresses(), "IP: 10.0.0.5 Perm\nIP: 10.0.0.9:99 Time Left: 3600\n");
    EXPECT_EQ(fresh.consoleListBannedKeys(), "Key: 0123abcd Perm\n");
}

TEST_F(BanListTest, ExpirySweepsTenEntriesPerMapAndFrame) {
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(bans.addAddressToBanList("10.1.0." + std::to_string(i), "10"));
        ASSERT_TRUE(bans.addKeyToBanList("k" + std::to_string(i), "10"));
    }
    ASSERT_TRUE(bans.addAddressToBanList("10.2.0.1", ""));
    ASSERT_TRUE(bans.addKeyToBanList("kept", "round"));
    bans.update(0.0f);
    EXPECT_EQ(bans.addressCount(), 26u) << "nothing has ended yet";
    g_banNow += 10;
    bans.update(0.0f);
    EXPECT_EQ(bans.addressCount(), 16u);
    EXPECT_EQ(bans.keyCount(), 16u);
    bans.update(0.0f);
    bans.update(0.0f);
    EXPECT_EQ(bans.addressCount(), 1u);
    EXPECT_EQ(bans.keyCount(), 1u);
    EXPECT_FALSE(banned("10.1.0.3"));
    EXPECT_TRUE(banned("10.2.0.1"));
    EXPECT_TRUE(bans.isKeyBanned("kept"));
}

TEST_F(BanListTest, AThousandsOfLinesFileIsRead) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "admin.addAddressToBanList 10.3." + std::to_string(i / 250) + "." + std::to_string(i % 250) + " Perm\n";
    mkdir("settings", 0755);
    std::ofstream("settings/banlist.con") << text;
    EXPECT_TRUE(bans.loadBanFile());
    EXPECT_EQ(bans.addressCount(), 5000u);
    EXPECT_TRUE(banned("10.3.19.249"));
}

namespace {

// The transport's address of each connection is set by the test.
class BanTestServer : public GameServer {
public:
    bool getConnectionIpAndPort(int id, std::string& out) override {
        out = id == 3 ? "10.9.9.9:2000" : "";
        return id == 3;
    }
};

} // namespace

TEST_F(BanListTest, BanningAConnectedPlayerKicksItAndTellsTheClients) {
    registerGameEvents();
    world::PlayerManager players;
    world::IPlayerManager* keptPlayers = playerManager;
    playerManager = &players;
    std::unique_ptr<BanTestServer, void (*)(BanTestServer*)> server{new BanTestServer(),
                                                                    [](BanTestServer* s) { s->release(); }};
    IGame* keptGame = game;
    game = server.get();
    BanList* keptList = banList;
    banList = &bans; // the server's kick alerts through the process's list

    kzrtest::FakePlayer* target = new kzrtest::FakePlayer(3, "target");
    target->connected = true;
    players.addPlayer(target);
    auto* own = new GameServerConnection();
    server->insertConnection(3, own);
    own->playerKey = "00ff00ff";
    auto* other = new GameServerConnection();
    server->insertConnection(4, other);
    other->setConnectionState(1);

    EXPECT_EQ(bans.consoleBanPlayer("nobody"), "Player not found.");
    EXPECT_EQ(bans.consoleBanPlayer("target", "round"), "");
    EXPECT_TRUE(banned("10.9.9.9"));
    ASSERT_EQ(server->getPendingDisconnects().count(3), 1u);
    EXPECT_EQ(server->getPendingDisconnects().at(3).reason, 21u);
    // The other connected client hears of the ban and then of the kick.
    GameEventManager* events = other->getGameEventManager();
    ASSERT_EQ(events->getSendQueueSize(), 2u);
    auto* ban = dynamic_cast<KickBanEvent*>(events->peekSendQueue(0));
    ASSERT_NE(ban, nullptr);
    EXPECT_EQ(ban->m_player, 3);
    EXPECT_TRUE(ban->m_banned);
    auto* kick = dynamic_cast<KickBanEvent*>(events->peekSendQueue(1));
    ASSERT_NE(kick, nullptr);
    EXPECT_FALSE(kick->m_banned);

    EXPECT_EQ(bans.consoleBanPlayerKey("3", "-5"), ""); // a refused time bans nothing
    EXPECT_FALSE(bans.isKeyBanned("00ff00ff"));
    EXPECT_EQ(bans.consoleBanPlayerKey("3"), "");
    EXPECT_TRUE(bans.isKeyBanned("00ff00ff"));

    // Not connected: nothing.
    target->connected = false;
    bans.clearBanList();
    bans.banPlayer(3, "");
    EXPECT_EQ(bans.addressCount(), 0u);

    banList = keptList;
    game = keptGame;
    server.reset();
    players.removePlayer(target);
    target->release();
    playerManager = keptPlayers;
}

} // namespace bantest
