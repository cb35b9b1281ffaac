// The real kzr program hosting a game: a test client walks through admission (challenge,
// version, client info) and the loading stages into the game over loopback UDP.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "support/GameSections.h"
#include "support/KzrProcess.h"
#include "support/NetTestClient.h"

using namespace kzrtest;

namespace {

constexpr std::uint32_t kVersion = 269061644;
constexpr double Timeout = 60.0;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A mod of one level that knows the conquest mode; its query port is any free one.
void writeMod(const TempDir& dir) {
    const char* settings = "mods/kzr/settings/serversettings.con";
    writeOneLevelMod(dir.path(), dir.exists(settings) ? dir.read(settings) : "sv.gameSpyPort 0\n");
}

// The client info block: name (16-bit length and bytes), profile id (sign and 31 bits),
// voice flag.
std::vector<std::uint8_t> clientInfo(const std::string& name, int profile) {
    Bits b;
    b.put(name.size(), 16);
    b.putBytes(name.data(), name.size());
    b.put(profile < 0 ? 1 : 0, 1);
    b.put(static_cast<std::uint32_t>(profile < 0 ? -profile : profile), 31);
    b.put(0, 1);
    return b.bytes;
}

// The client side of the game streams: sends event blocks in order and gathers the
// server's events, data blocks reassembled.
class GameClient {
public:
    explicit GameClient(unsigned short port) : net(port) {}

    void send(const std::vector<WireEvent>& events) {
        ClientPayload p;
        p.hasBlock = !events.empty();
        p.blockIndex = m_blockIndex;
        if (p.hasBlock) m_blockIndex = (m_blockIndex + 1) % 32;
        p.events = events;
        net.sendData(p.build());
    }
    void sendBlock(std::uint32_t type, const std::vector<std::uint8_t>& bytes) {
        std::vector<WireEvent> events = {dataBlockHeader(static_cast<std::uint32_t>(bytes.size()), type)};
        for (std::size_t at = 0; at < bytes.size(); at += 63)
            events.push_back(dataBlockChunk(std::vector<std::uint8_t>(
                bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(std::min(bytes.size(), at + 63)))));
        send(events);
    }
    // Reads the server's data packets (answering each with an empty one, which carries the
    // acknowledgements) until the predicate holds on the events seen so far.
    template <class F>
    bool until(F done, int timeoutMs = NetTestClient::kWaitMs) {
        const auto end = NetTestClient::nowMs() + static_cast<std::uint64_t>(timeoutMs);
        while (!done()) {
            if (NetTestClient::nowMs() > end) return false;
            NetTestClient::Reply r;
            if (!net.waitFor(NetTestClient::Data, r, 200)) {
                if (!net.log.empty() && net.log.back().type == NetTestClient::Disconnect) return done();
                continue;
            }
            ServerPayload p;
            if (!parseServerPayload(r.payload, p)) {
                ADD_FAILURE() << "unreadable payload of " << r.payload.size() << " bytes";
                return false;
            }
            if (p.hasBlock && p.blockIndex == m_expectedServerBlock) {
                m_expectedServerBlock = (m_expectedServerBlock + 1) % 32;
                for (ServerEvent& e : p.events) take(e);
            }
            if (onPayload) onPayload(r.payload, p);
            send({});
        }
        return true;
    }
    bool hasBlock(std::uint32_t type) const {
        for (const auto& b : blocks)
            if (b.first == type) return true;
        return false;
    }
    bool hasRemote(unsigned int category, std::uint32_t id) const {
        for (const auto& e : remotes)
            if (e.category == category && e.id == id) return true;
        return false;
    }
    bool disconnected(std::uint32_t& reason) const {
        for (const auto& r : net.log)
            if (r.type == NetTestClient::Disconnect) {
                reason = r.reason;
                return true;
            }
        return false;
    }

    NetTestClient net;
    // Sees every data payload after its events were taken.
    std::function<void(const std::vector<std::uint8_t>&, const ServerPayload&)> onPayload;
    std::vector<ServerEvent> all;
    std::vector<ServerEvent> remotes;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> blocks;

private:
    void take(ServerEvent& e) {
        all.push_back(e);
        if (e.type == 11) remotes.push_back(e);
        if (e.type == 4) {
            if (e.header) {
                m_open = e.blockType;
                m_openSize = e.size;
                m_bytes.clear();
            } else {
                m_bytes.insert(m_bytes.end(), e.bytes.begin(), e.bytes.end());
                if (m_bytes.size() >= m_openSize) blocks.push_back({m_open, m_bytes});
            }
        }
    }
    unsigned int m_blockIndex = 0;
    unsigned int m_expectedServerBlock = 0;
    std::uint32_t m_open = 0, m_openSize = 0;
    std::vector<std::uint8_t> m_bytes;
};

// Starts kzr hosting the test mod's level on a free port and waits until it answers.
class HostedGame : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& extra = {}) {
        writeMod(dir);
        port = freeUdpPort();
        std::vector<std::string> args = {"+loadLevel", "testmap", "+port", std::to_string(port)};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(process.start(kzrPath(), args, dir.path()));
    }
    // Connects, answering the challenge with the version; returns the connection id.
    int join(GameClient& c, std::uint32_t response = kVersion) {
        int id = -1000;
        const auto end = NetTestClient::nowMs() + static_cast<std::uint64_t>(Timeout * 1000);
        // The server opens its port once its start-up has run.
        while (id == -1000 && process.running() && NetTestClient::nowMs() < end) id = c.net.connect("", kVersion, "", 500);
        EXPECT_GE(id, 0);
        if (id < 0) {
            if (!process.running()) {
                ProcessResult r = process.wait(1.0);
                ADD_FAILURE() << "exit " << r.exitCode << " signal " << r.signal << " " << r.out << r.err;
            }
            return id;
        }
        EXPECT_TRUE(c.until([&] {
            for (const auto& e : c.all)
                if (e.type == 1) return true;
            return false;
        })) << "no challenge";
        c.send({challengeResponseEvent(response), connectionTypeEvent(5)});
        return id;
    }
    void TearDown() override {
        if (process.running()) process.stop(SIGKILL);
    }

    TempDir dir;
    Process process;
    unsigned short port = 0;
};

} // namespace

TEST_F(HostedGame, ClientIsAdmittedAndWalkedIntoTheGame) {
    start();
    GameClient c(port);
    ASSERT_GE(join(c), 0);
    // Accepted: the full server info and the map list.
    ASSERT_TRUE(c.until([&] { return c.hasBlock(0) && c.hasBlock(5); }));
    EXPECT_FALSE(c.hasBlock(2));

    // Client info: the map to load follows (stage 1).
    c.sendBlock(1, clientInfo("tester", 5));
    ASSERT_TRUE(c.until([&] { return c.hasBlock(2); }));
    std::string mapInfo;
    for (const auto& b : c.blocks)
        if (b.first == 2) mapInfo.assign(b.second.begin(), b.second.end());
    EXPECT_TRUE(contains(mapInfo, "testmap")) << mapInfo;
    EXPECT_TRUE(contains(mapInfo, "gpm_cq"));

    // Load complete (stage 2, then 3): the world state ends with the server's request to
    // report it received; once reported, the simulation starts with the game status
    // (pre-game: 3).
    c.send({postRemoteEvent(6, 2, 0.0f, {})});
    ASSERT_TRUE(c.until([&] { return c.hasRemote(6, 4); }));
    EXPECT_FALSE(c.hasRemote(6, 3));
    // The round's state comes with the world, ahead of the completion request.
    int beginRound = -1, complete = -1;
    for (std::size_t i = 0; i < c.all.size(); ++i) {
        if (c.all[i].type == 56 && beginRound < 0) beginRound = static_cast<int>(i);
        if (c.all[i].type == 11 && c.all[i].category == 6 && c.all[i].id == 4) complete = static_cast<int>(i);
    }
    EXPECT_GE(beginRound, 0);
    EXPECT_LT(beginRound, complete);
    c.send({postRemoteEvent(6, 4, 0.0f, {})});
    ASSERT_TRUE(c.until([&] { return c.hasRemote(6, 3) && c.hasRemote(0, 1); }));
    for (const auto& e : c.remotes)
        if (e.category == 0 && e.id == 1) {
            ASSERT_GE(e.bytes.size(), 4u);
            EXPECT_EQ(e.bytes[0], 1u); // the round is in play once the level has loaded
        }
    EXPECT_TRUE(process.running());
}

TEST_F(HostedGame, OtherNetworkVersionsAreClosedWithTheirReason) {
    start();
    struct Case {
        std::uint32_t version;
        std::uint32_t reason;
    };
    // Compared unsigned: a version with the high bit set is newer.
    for (const Case& k : {Case{kVersion - 1, 23}, Case{kVersion + 1, 24}, Case{0x80000000u, 24}}) {
        GameClient c(port);
        ASSERT_GE(join(c, k.version), 0) << k.version;
        std::uint32_t reason = 0;
        EXPECT_TRUE(c.until([&] { return c.disconnected(reason); })) << k.version;
        EXPECT_EQ(reason, k.reason) << k.version;
        EXPECT_FALSE(c.hasBlock(0));
    }
}

TEST(GameServerStart, EmptyMapListEndsWithCode0) {
    TempDir dir;
    writeMod(dir);
    const ProcessResult r = runKzr({"+port", std::to_string(freeUdpPort())}, dir.path(), Timeout);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "No maps in maplist. Please add atleast one map, or use +loadLevel command."));
    EXPECT_TRUE(contains(dir.read("logs/kzr_server.log"), "No maps in maplist, exiting."));
}

// The administration script hears a client's remote console commands, as a data block and
// as a remote event, under the client's own connection id; its answer goes back to that
// client as data block 7, and what it hands the console comes back as an "rcon: " line.
TEST_F(HostedGame, RemoteConsoleReachesTheAdminScriptUnderTheSendersId) {
    dir.write("mods/kzr/settings/serversettings.con", "sv.gameSpyPort 0\nsv.adminScript rconecho\n");
    dir.write("mods/kzr/python/kzr/__init__.py", "def playerConvFunc(index):\n    return index\n\n"
                                                 "def init_module():\n    pass\n");
    dir.write("admin/rconecho.py",
              "import host\n"
              "def onConsole(command, args):\n"
              "    host.rcon_feedback(-1, 'console ' + command + ' ' + ' '.join(args))\n"
              "def onRemote(sender, text):\n"
              "    host.rcon_feedback(sender, 'remote %d %s' % (sender, text))\n"
              "    host.rcon_invoke('pythonHost.sendCommand ' + text)\n"
              "def init():\n"
              "    host.registerHandler('ConsoleSendCommand', onConsole, 1)\n"
              "    host.registerHandler('RemoteCommand', onRemote, 1)\n"
              "def update():\n    pass\n"
              "def shutdown():\n    pass\n");
    start();
    GameClient c(port);
    const int id = join(c);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(c.until([&] { return c.hasBlock(0); }));
    // Answers go only to a connection past stage 0.
    c.sendBlock(1, clientInfo("tester", 5));
    ASSERT_TRUE(c.until([&] { return c.hasBlock(2); }));

    auto answers = [&] {
        std::vector<std::string> texts;
        for (const auto& b : c.blocks)
            if (b.first == 7) texts.emplace_back(b.second.begin(), b.second.end());
        return texts;
    };
    const std::string asBlock = "kick alpha";
    c.sendBlock(6, std::vector<std::uint8_t>(asBlock.begin(), asBlock.end()));
    ASSERT_TRUE(c.until([&] { return answers().size() == 1; }));
    const std::string asEvent = "ban beta";
    c.send({postRemoteEvent(6, 18, 0.0f, std::vector<std::uint8_t>(asEvent.begin(), asEvent.end()))});
    ASSERT_TRUE(c.until([&] { return answers().size() == 2; }));
    const std::string sender = std::to_string(id);
    EXPECT_EQ(answers()[0], "rcon: remote " + sender + " kick alpha");
    EXPECT_EQ(answers()[1], "rcon: remote " + sender + " ban beta");

    const ProcessResult r = process.stop(SIGTERM, Timeout);
    EXPECT_TRUE(contains(r.out, "rcon: console kick alpha\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "rcon: console ban beta\n")) << r.out;
}

TEST_F(HostedGame, BannedAddressIsRefusedWith22AtConnect) {
    // The ban file, read when the server starts: "localhost" keeps out 127.0.0.1.
    dir.write("mods/kzr/settings/banlist.con", "admin.addAddressToBanList localhost Perm\n");
    start();
    NetTestClient probe(port);
    int id = -1000;
    const auto end = NetTestClient::nowMs() + static_cast<std::uint64_t>(Timeout * 1000);
    while (id == -1000 && process.running() && NetTestClient::nowMs() < end) id = probe.connect("", kVersion, "", 500);
    EXPECT_EQ(id, -22);
    EXPECT_TRUE(process.running());
}

TEST_F(HostedGame, BannedKeyIsClosedWith22AfterTheChallenge) {
    // A banned key (the MD5 of the test client's challenge answer) is closed after the answer.
    dir.write("mods/kzr/settings/banlist.con",
              "admin.addAddressToBanList 10.0.0.5 Perm\nadmin.addKeyToBanList 78f2c212e1faf40bc1f3b8e88fe80597 :99999999999\n");
    start();
    GameClient c(port);
    ASSERT_GE(join(c), 0);
    std::uint32_t reason = 0;
    EXPECT_TRUE(c.until([&] { return c.disconnected(reason); }));
    EXPECT_EQ(reason, 22u);
    EXPECT_FALSE(c.hasBlock(0)) << "no server info before the refusal";
    EXPECT_TRUE(process.running());
}

// Once in the game, the client receives its player's ghost under net id player id + 1: a
// new ghost carries every group of the player update, which reads whole to its length. The
// score manager's ghost (513) comes with it, every group set: 32 + 692 bits.
TEST_F(HostedGame, TheClientSeesItsPlayersGhost) {
    start();
    GameClient c(port);
    ASSERT_GE(join(c), 0);
    ASSERT_TRUE(c.until([&] { return c.hasBlock(0) && c.hasBlock(5); }));
    c.sendBlock(1, clientInfo("tester", 5));
    ASSERT_TRUE(c.until([&] { return c.hasBlock(2); }));
    c.send({postRemoteEvent(6, 2, 0.0f, {})});
    ASSERT_TRUE(c.until([&] { return c.hasRemote(6, 4); }));
    c.send({postRemoteEvent(6, 4, 0.0f, {})});

    // The first update of every player's ghost (net ids 1 to 256), whether or not the
    // create-player event that names ours came first.
    std::map<unsigned int, PlayerGhost> firstUpdates;
    std::uint64_t scoreMask = 0;
    unsigned int scoreLength = 0;
    c.onPayload = [&](const std::vector<std::uint8_t>& payload, const ServerPayload& p) {
        if (!p.ghostPresent) return;
        GhostSection section;
        ASSERT_TRUE(parseGhostSection(payload, p.bits, section));
        for (const GhostEntry& e : section.entries) {
            if (e.action == 1 && e.netId == 513 && scoreLength == 0) {
                scoreLength = e.length;
                scoreMask = payloadBits(payload, e.stateBit, 32);
            }
            if (e.action != 1 || e.netId < 1 || e.netId > 256 || firstUpdates.count(e.netId)) continue;
            PlayerGhost g;
            EXPECT_TRUE(parsePlayerGhost(payload, e, g)) << "net id " << e.netId << " length " << e.length;
            firstUpdates[e.netId] = g;
        }
    };
    int playerId = -1;
    ASSERT_TRUE(c.until([&] {
        for (const ServerEvent& e : c.all)
            if (e.type == 5 && e.name == "tester") playerId = static_cast<int>(e.player);
        return playerId >= 0 && firstUpdates.count(static_cast<unsigned int>(playerId + 1)) != 0 &&
               scoreLength != 0;
    })) << "player " << playerId;
    const PlayerGhost& ghost = firstUpdates[static_cast<unsigned int>(playerId + 1)];
    EXPECT_EQ(ghost.mask, 0x7FFFFFFu);
    EXPECT_TRUE(ghost.connected);
    EXPECT_EQ(ghost.score, 0);
    EXPECT_GE(ghost.team, -1);
    EXPECT_LE(ghost.team, 2);
    EXPECT_EQ(scoreMask, 0xFFFFFFFFu);
    EXPECT_EQ(scoreLength, 32u + 692u);
    EXPECT_TRUE(process.running());
}
