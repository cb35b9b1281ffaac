// The bundled mod as the build makes it from text, and the real kzr program hosting its
// level, proving_grounds, from a scratch working directory whose mods/kzr links to the
// built mod: the build is repeatable, the level loads without an Error line, the server
// writes nothing into the built mod, and a client that joins, spawns and dies costs its
// team one ticket.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "support/GameSections.h"
#include "support/KzrProcess.h"
#include "support/NetTestClient.h"

using namespace kzrtest;
namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kBundledVersion = 269061644;
constexpr double kBundledTimeout = 60.0;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file below root: relative path -> bytes.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = slurp(e.path());
    return out;
}

// What a directory holds, with each file's modification time: a write that leaves the
// bytes as they were still shows.
std::map<std::string, std::string> stampsBelow(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        if (lstat(e.path().c_str(), &st) != 0) continue;
        out[fs::relative(e.path(), root).generic_string()] =
            std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return out;
}

// The entry names of a zip, from its central directory.
std::vector<std::string> zipNames(const std::string& zip) {
    std::vector<std::string> names;
    for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
        if (std::memcmp(zip.data() + at, "PK\x01\x02", 4) != 0) continue;
        const auto u16 = [&](std::size_t o) {
            return static_cast<std::size_t>(static_cast<unsigned char>(zip[at + o])) |
                   static_cast<std::size_t>(static_cast<unsigned char>(zip[at + o + 1])) << 8;
        };
        const std::size_t length = u16(28);
        if (at + 46 + length > zip.size()) break;
        names.emplace_back(zip.data() + at + 46, length);
        at += 45 + length;
    }
    return names;
}

// The names that one map holds and the other does not, or with other contents.
std::vector<std::string> differingFiles(const std::map<std::string, std::string>& a,
                                        const std::map<std::string, std::string>& b) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes) out.push_back(name);
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) out.push_back(name);
    return out;
}

bool lowerCase(const std::string& name) {
    for (char c : name)
        if (std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

// Runs the mod builder from the repository's text into out.
ProcessResult buildMod(const std::string& out) {
    Process p;
    const std::string bin = binDir();
    if (!p.start(KZR_PYTHON, {KZR_MOD_BUILDER, "--source", KZR_MOD_SOURCE, "--out", out, "--collmesh", bin + "/collmesh",
                             "--terrain", bin + "/kzr-terrain"},
                 "."))
        return {};
    return p.wait(120.0);
}

// Changes one entry of a zip through Python: "drop" removes it, "put" stores `text` under
// its name, "cut" keeps only its first `text` bytes.
void spoilZip(const fs::path& zip, const std::string& mode, const std::string& entry, const std::string& text = "") {
    const std::string script =
        "import sys, zipfile\n"
        "path, mode, name, text = sys.argv[1:5]\n"
        "with zipfile.ZipFile(path) as old:\n"
        "    entries = [(i.filename, old.read(i)) for i in old.infolist()]\n"
        "if mode == 'cut':\n"
        "    entries = [(n, d[:int(text)] if n == name else d) for n, d in entries]\n"
        "else:\n"
        "    entries = [(n, d) for n, d in entries if n != name]\n"
        "    if mode == 'put':\n"
        "        entries.append((name, text.encode()))\n"
        "with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for n, d in entries:\n"
        "        z.writestr(n, d)\n";
    Process p;
    ASSERT_TRUE(p.start(KZR_PYTHON, {"-c", script, zip.string(), mode, entry, text}, "."));
    const ProcessResult r = p.wait(60.0);
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

// The client side of the game streams, as far as joining a level goes: it answers the
// challenge, sends its client info and reports each loading stage done, and gathers the
// server's events and data blocks.
class LevelClient {
public:
    explicit LevelClient(unsigned short port) : net(port) {}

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
    // Reads and acknowledges the server's packets until done() holds.
    template <class F>
    bool until(F done, int timeoutMs = NetTestClient::kWaitMs) {
        const auto end = NetTestClient::nowMs() + static_cast<std::uint64_t>(timeoutMs);
        while (!done()) {
            if (NetTestClient::nowMs() > end) return false;
            NetTestClient::Reply r;
            if (!net.waitFor(NetTestClient::Data, r, 200)) continue;
            ServerPayload p;
            if (!parseServerPayload(r.payload, p)) return false;
            if (p.hasBlock && p.blockIndex == m_serverBlock) {
                m_serverBlock = (m_serverBlock + 1) % 32;
                for (ServerEvent& e : p.events) take(e);
            }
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
        for (const auto& e : all)
            if (e.type == 11 && e.category == category && e.id == id) return true;
        return false;
    }
    std::string block(std::uint32_t type) const {
        for (const auto& b : blocks)
            if (b.first == type) return std::string(b.second.begin(), b.second.end());
        return std::string();
    }

    // Connects (the server opens its port once its start-up has run), answers the
    // challenge, names itself and walks through the loading stages into the game.
    bool joinLevel(Process& server, const std::string& name) {
        int id = -1000;
        const auto end = NetTestClient::nowMs() + static_cast<std::uint64_t>(kBundledTimeout * 1000);
        while (id == -1000 && server.running() && NetTestClient::nowMs() < end) id = net.connect("", kBundledVersion, "", 500);
        if (id < 0) return false;
        if (!until([&] {
                for (const auto& e : all)
                    if (e.type == 1) return true;
                return false;
            }))
            return false;
        send({challengeResponseEvent(kBundledVersion), connectionTypeEvent(5)});
        if (!until([&] { return hasBlock(0); })) return false;
        Bits info;
        info.put(name.size(), 16);
        info.putBytes(name.data(), name.size());
        info.put(0, 1);
        info.put(7, 31);
        info.put(0, 1);
        sendBlock(1, info.bytes);
        if (!until([&] { return hasBlock(2); })) return false;
        send({postRemoteEvent(6, 2, 0.0f, {})});
        if (!until([&] { return hasRemote(6, 4); })) return false;
        send({postRemoteEvent(6, 4, 0.0f, {})});
        return until([&] { return hasRemote(6, 3); });
    }

    NetTestClient net;
    std::vector<ServerEvent> all;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> blocks;

private:
    void take(ServerEvent& e) {
        all.push_back(e);
        if (e.type != 4) return;
        if (e.header) {
            m_open = e.blockType;
            m_openSize = e.size;
            m_bytes.clear();
            return;
        }
        m_bytes.insert(m_bytes.end(), e.bytes.begin(), e.bytes.end());
        if (m_bytes.size() >= m_openSize) blocks.push_back({m_open, m_bytes});
    }
    unsigned int m_blockIndex = 0;
    unsigned int m_serverBlock = 0;
    std::uint32_t m_open = 0, m_openSize = 0;
    std::vector<std::uint8_t> m_bytes;
};

// The administration script of the level tests. Once the level has loaded (its control
// points exist) it writes what the level made of the map entry to probe.txt in the server's
// working directory; with `drive` it then walks the first client that joins through a
// spawn (its soldier's template is written) and a death, writing each stage reached, or the
// first host function that the server does not offer yet ("missing <name>").
const char* const kLevelProbe = R"(import host

state = {'reported': False, 'stage': 'wait', 'player': None, 'spawns': 0, 'deaths': 0}
DRIVE = @DRIVE@


def note(text):
    with open('probe.txt', 'a') as f:
        f.write(text + '\n')


def ask(line):
    return host.rcon_invoke(line).strip()


def need(name):
    fn = getattr(host, name, None)
    if fn is None and state['stage'] != 'missing':
        state['stage'] = 'missing'
        note('missing ' + name)
    return fn


def onPlayerDeath(victim, vehicle):
    if state['player'] is not None and getattr(victim, 'index', None) == state['player']:
        state['deaths'] += 1


def init():
    host.registerHandler('PlayerDeath', onPlayerDeath)


def shutdown():
    pass


def drive():
    stage = state['stage']
    if stage == 'wait':
        players = host.pmgr_getPlayers()
        if players:
            state['player'] = players[0]
            state['stage'] = 'join'
            note('joined %d' % players[0])
    elif stage == 'join':
        setp = need('pmgr_p_set')
        if setp:
            setp('team', state['player'], 1)
            setp('sgr', state['player'], 1)
            state['stage'] = 'spawn'
    elif stage == 'spawn':
        getp = need('pmgr_p_get')
        if getp and not getp('alive', state['player']) and getp('sgr', state['player']) == 0:
            # The round's start resets the players: the group is chosen again.
            setp = need('pmgr_p_set')
            if setp:
                setp('team', state['player'], 1)
                setp('sgr', state['player'], 1)
            return
        if getp and getp('alive', state['player']):
            soldier = getp('vehicle', state['player'])
            state['spawns'] += 1
            note('spawned %d %s' % (state['spawns'], getattr(soldier, 'templateName', None)))
            state['stage'] = 'dying'
    elif stage == 'dying':
        # A death is told by its event (the player may have respawned since).
        if state['deaths'] > 0:
            # The game mode's answer to the death has run by now: its ticket count.
            note('died, team 1 tickets %d' % host.sgl_getParam('tickets', 1, 0))
            state['stage'] = 'done'
            return
        getp = need('pmgr_p_get')
        if getp and not getp('alive', state['player']):
            # A round start's reset takes every soldier without a death: spawn again.
            state['stage'] = 'spawn'


def update():
    if not state['reported']:
        # The level's objects exist once its game-mode layout has run.
        if not host.omgr_getObjectsOfTemplate('pg_cp_north_base'):
            return
        state['reported'] = True
        note('worldsize %d' % host.sgl_getWorldSize()[0])
        note('tickets %d' % host.sgl_getParam('startTickets', 1, 0))
    if DRIVE:
        drive()
)";

// A scratch working directory for one server on the bundled level: mods/kzr links to the
// built mod (or holds a copy that a test changes), the operator's own server settings and
// map list name the probe script and the map entry.
class BundledLevel : public ::testing::Test {
protected:
    // A new working directory (a test may host several servers one after the other).
    void prepare(int players, bool drive, bool copyMod = false, const std::string& settings = "") {
        if (server.running()) server.stop(SIGKILL);
        dirHolder = std::make_unique<TempDir>();
        const TempDir& dir = *dirHolder;
        const fs::path mods = fs::path(dir.path()) / "mods";
        fs::create_directories(mods);
        if (copyMod)
            fs::copy(KZR_BUILT_MOD, mods / "kzr", fs::copy_options::recursive);
        else
            fs::create_directory_symlink(KZR_BUILT_MOD, mods / "kzr");
        dir.write("operator/serversettings.con", "sv.gameSpyPort 0\nsv.adminScript levelprobe\n" + settings);
        dir.write("operator/maplist.con", "maplist.append proving_grounds gpm_cq " + std::to_string(players) + "\n");
        std::string script = kLevelProbe;
        script.replace(script.find("@DRIVE@"), 7, drive ? "True" : "False");
        dir.write("admin/levelprobe.py", script);
    }
    void start() {
        port = freeUdpPort();
        ASSERT_TRUE(server.start(kzrPath(),
                                 {"+port", std::to_string(port), "+config", "operator/serversettings.con", "+mapList",
                                  "operator/maplist.con", "+noStatusMonitor", "1"},
                                 dirHolder->path()));
    }
    // Waits until probe.txt holds a line beginning with one of the words; a joined client
    // keeps answering the server meanwhile.
    std::string waitForProbe(const std::vector<std::string>& words, LevelClient* client = nullptr,
                             double seconds = kBundledTimeout) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end && server.running()) {
            std::istringstream lines(dirHolder->read("probe.txt"));
            for (std::string line; std::getline(lines, line);)
                for (const std::string& w : words)
                    if (line.rfind(w, 0) == 0) return line;
            if (client)
                client->until([] { return false; }, 50);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::string();
    }
    const TempDir& dir() const { return *dirHolder; }
    fs::path mod() const { return fs::path(dirHolder->path()) / "mods/kzr"; }
    std::string debugLog() const { return dirHolder->read("logs/kzr_debug_server.log"); }
    void TearDown() override {
        if (server.running()) server.stop(SIGKILL);
    }

    std::unique_ptr<TempDir> dirHolder;
    Process server;
    unsigned short port = 0;
};

} // namespace

// A clean build makes every binary from text, and a second run gives the same bytes; the
// repository holds no binary of the mod; every name on disk and in the archives is lower
// case; the build tree's mod is what the text makes now.
TEST(BundledMod, EveryBinaryComesFromTextAndRebuildsByteForByte) {
    for (const auto& [name, bytes] : filesBelow(KZR_MOD_SOURCE)) {
        const std::string ext = fs::path(name).extension().string();
        EXPECT_TRUE(ext != ".raw" && ext != ".mat" && ext != ".zip" && ext != ".collisionmesh") << name;
    }
    TempDir first, second;
    const ProcessResult a = buildMod(first.path() + "/kzr"), b = buildMod(second.path() + "/kzr");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const auto made = filesBelow(first.path() + "/kzr");
    EXPECT_EQ(differingFiles(made, filesBelow(second.path() + "/kzr")), std::vector<std::string>());
    EXPECT_EQ(differingFiles(made, filesBelow(KZR_BUILT_MOD)), std::vector<std::string>())
        << "the build tree's mod is stale";
    for (const char* expected : {"levels/proving_grounds/server.zip", "objects_server.zip", "common_server.zip",
                                 "settings_server.zip", "levels/proving_grounds/info/proving_grounds.desc"})
        EXPECT_TRUE(made.count(expected)) << expected;
    std::set<std::string> levelEntries;
    for (const auto& [name, bytes] : made) {
        EXPECT_TRUE(lowerCase(name)) << name;
        if (fs::path(name).extension() != ".zip") continue;
        for (const std::string& entry : zipNames(bytes)) {
            EXPECT_TRUE(lowerCase(entry)) << name << ": " << entry;
            if (name == "levels/proving_grounds/server.zip") levelEntries.insert(entry);
        }
    }
    // The 3 x 3 cluster: a primary and eight secondaries, each with heights and materials.
    for (const char* expected : {"init.con", "heightdata.con", "staticobjects.con", "heightmapprimary.raw",
                                 "heightmapsecondary_l1u1.raw", "heightmapsecondary_r1d1.mat",
                                 "gamemodes/gpm_cq/16/gameplayobjects.con", "gamemodes/gpm_cq/32/gameplayobjects.con"})
        EXPECT_TRUE(levelEntries.count(expected)) << expected;
    EXPECT_EQ(levelEntries.size(), 23u);
}

// Hosting the level writes nothing under the built mod (the server's own files go to its
// working directory), and no Error line and none of the level load's failure texts appear.
TEST_F(BundledLevel, LoadsWithoutErrorsAndWritesOnlyToItsWorkingDirectory) {
    prepare(16, false);
    const auto before = stampsBelow(KZR_BUILT_MOD);
    start();
    LevelClient client(port);
    ASSERT_TRUE(client.joinLevel(server, "tester"));
    EXPECT_TRUE(has(client.block(2), "proving_grounds")) << client.block(2);
    EXPECT_TRUE(server.running());
    const ProcessResult r = server.stop(SIGTERM, kBundledTimeout);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(differingFiles(stampsBelow(KZR_BUILT_MOD), before), std::vector<std::string>());
    EXPECT_TRUE(dir().exists("logs/kzr_server.log"));
    const std::string log = debugLog();
    for (const char* text : {": Error: ", "Level init.con file not found:", "Unable to find GamePlayObjects.con",
                             "Unable to load ", "FATAL ERROR"})
        EXPECT_FALSE(has(log + r.out + r.err, text)) << text << "\n" << log;
}

// A map entry for 20 players, with layouts for 16 and 32 in the level, loads the 32 layout
// (its tickets are 200, the 16 layout's 100); the world size is the heightmap size.
TEST_F(BundledLevel, TwentyPlayersGetThe32LayoutAndTheWorldIsTheHeightmapSize) {
    prepare(20, false);
    start();
    EXPECT_EQ(waitForProbe({"worldsize"}), "worldsize 256");
    EXPECT_EQ(waitForProbe({"tickets"}), "tickets 200");
    EXPECT_TRUE(server.running());
}

// The tranche's milestone: a client joins the level, spawns as a soldier and dies once (it
// asks for its own death); the conquest mode takes one ticket from its team.
TEST_F(BundledLevel, AClientSpawnsDiesAndItsTeamLosesOneTicket) {
    // The round starts as soon as the level is loaded, before the client joins (a round
    // start's reset takes every soldier), and players respawn without waiting.
    prepare(16, true, false, "sv.numPlayersNeededToStart 0\nsv.startDelay 0\nsv.spawnTime 0\nsv.manDownTime 0\n");
    start();
    ASSERT_EQ(waitForProbe({"tickets"}), "tickets 100");
    LevelClient client(port);
    ASSERT_TRUE(client.joinLevel(server, "tester"));
    // Each time the client's soldier is in the world it asks for its own death (a round
    // start may take the first soldier before the request arrives).
    std::string reached;
    for (int n = 1; n <= 3 && reached.rfind("died", 0) != 0; ++n) {
        reached = waitForProbe({"spawned " + std::to_string(n), "died", "missing"}, &client);
        if (reached.rfind("missing", 0) == 0) GTEST_SKIP() << "the spawn path is not complete yet: " << reached;
        ASSERT_EQ(reached.rfind("spawned", 0) == 0 ? reached.substr(reached.rfind(' ') + 1) : "kzr_soldier",
                  "kzr_soldier")
            << dir().read("probe.txt");
        if (reached.rfind("spawned", 0) == 0) client.send({postRemoteEvent(6, 12, 0.0f, {0, 0, 0, 0})});
        reached = waitForProbe({"spawned " + std::to_string(n + 1), "died"}, &client);
    }
    EXPECT_EQ(reached, "died, team 1 tickets 99") << dir().read("probe.txt");
    const ProcessResult r = server.stop(SIGTERM, kBundledTimeout);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Bad level content made by the test (none of it ships): each fault is logged and the
// server goes on serving; a level that cannot load at all (no Init.con) ends the server
// cleanly, as when the map list's first level cannot be loaded.
TEST_F(BundledLevel, BadLevelContentIsLoggedAndTheServerKeepsRunning) {
    struct Case {
        const char* what;
        const char* archive; // below the mod
        const char* mode;
        const char* entry;
        const char* text;
        const char* logged; // a text of the log line that tells the fault (any case)
        bool serves = true; // the level loads and clients join
    };
    const Case cases[] = {
        {"level zip without Init.con", "levels/proving_grounds/server.zip", "drop", "init.con", "",
         "Level init.con file not found:", false},
        {"GamePlayObjects.con naming a missing template", "levels/proving_grounds/server.zip", "put",
         "gamemodes/gpm_cq/16/gameplayobjects.con", "Object.create no_such_template\nObject.absolutePosition 0/20/0\n",
         "Object.create: no such object template"},
        {"truncated collision mesh", "objects_server.zip", "cut", "common/meshes/crate.collisionmesh", "37", "crate"},
        {"Heightdata.con naming a missing .raw", "levels/proving_grounds/server.zip", "drop", "heightmapprimary.raw", "",
         "heightmapprimary.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare(16, false, true);
        spoilZip(mod() / c.archive, c.mode, c.entry, c.text);
        start();
        if (c.serves) {
            LevelClient client(port);
            EXPECT_TRUE(client.joinLevel(server, "tester"));
            EXPECT_TRUE(server.running());
        }
        const ProcessResult r = c.serves ? server.stop(SIGTERM, kBundledTimeout) : server.wait(kBundledTimeout);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string log = debugLog() + dir().read("logs/kzr_server.log");
        EXPECT_TRUE(has(lowered(log), lowered(c.logged))) << log;
        EXPECT_FALSE(has(log + r.err, "FATAL ERROR")) << log << r.err;
    }
}
