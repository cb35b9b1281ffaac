// The soak: the release server on the bundled level, a lossy loopback proxy in front of it
// and N scripted clients, for a given time. It reports once a minute and at the end, and
// fails (exit code 1, with the reason) when the server's memory grows by more than 10 %
// after the first minute, a reliable event is lost, repeated or out of order at a client,
// a data block arrives incomplete, a client stays out of the game for 90 s, a client in the
// game has not spawned after 90 s (unless --no-spawn), or the server ends. Run it through
// scripts/run-soak.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LossyProxy.h"
#include "SoakClient.h"
#include "support/KzrProcess.h"

extern char** environ;

namespace kzrsoak {
namespace {

namespace fs = std::filesystem;

struct Options {
    std::string kzr, mod;
    double seconds = 300;
    int clients = 32;
    ProxySettings proxy;
    bool keep = false;
    bool spawn = true;
};

void usage() {
    std::fprintf(stderr,
                 "usage: kzr_soak --kzr <program> --mod <built mod directory> [--seconds N] [--clients N]\n"
                 "                [--loss P] [--duplicate P] [--min-delay MS] [--max-delay MS] [--seed N] [--keep]\n"
                 "                [--spawn | --no-spawn]\n");
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--keep") {
            o.keep = true;
            continue;
        }
        if (a == "--spawn" || a == "--no-spawn") {
            o.spawn = a == "--spawn";
            continue;
        }
        if (!(v = next())) return false;
        if (a == "--kzr") o.kzr = v;
        else if (a == "--mod") o.mod = v;
        else if (a == "--seconds") o.seconds = std::atof(v);
        else if (a == "--clients") o.clients = std::atoi(v);
        else if (a == "--loss") o.proxy.loss = std::atof(v);
        else if (a == "--duplicate") o.proxy.duplicate = std::atof(v);
        else if (a == "--min-delay") o.proxy.minDelayMs = std::atoi(v);
        else if (a == "--max-delay") o.proxy.maxDelayMs = std::atoi(v);
        else if (a == "--seed") o.proxy.seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
        else return false;
    }
    return !o.kzr.empty() && !o.mod.empty() && o.clients > 0 && o.clients <= 64 && o.seconds > 0 &&
           o.proxy.minDelayMs >= 0 && o.proxy.maxDelayMs >= o.proxy.minDelayMs;
}

// The server's resident memory (kB) and CPU time (ms); false once it is gone.
bool sampleServer(pid_t pid, long& rssKb, double& cpuMs) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    rssKb = -1;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) rssKb = std::atol(line.c_str() + 6);
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = all.rfind(')');
    if (rssKb < 0 || close == std::string::npos) return false;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    cpuMs = static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    return true;
}

std::uint32_t percentile(std::vector<std::uint32_t> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

pid_t startServer(const Options& o, const std::string& dir, unsigned short port) {
    const std::string out = dir + "/kzr.stdout";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string portText = std::to_string(port);
    std::vector<std::string> args = {o.kzr, "+port", portText, "+config", "operator/serversettings.con", "+mapList",
                                     "operator/maplist.con", "+noStatusMonitor", "1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, o.kzr.c_str(), &actions, nullptr, argv.data(), environ);
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int run(const Options& o) {
    kzrtest::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "mods");
    fs::create_directory_symlink(fs::absolute(o.mod), root / "mods/kzr");
    // One player is enough to start the round, so that a few clients spawn too.
    dir.write("operator/serversettings.con",
              "sv.gameSpyPort 0\nsv.maxPlayers 64\nsv.adminScript soakecho\nsv.numPlayersNeededToStart 1\n");
    // Echoes each client's remote-console line back to it as feedback, and tells a player
    // each time it comes alive. A player that leaves is forgotten, so that a newcomer with
    // its id is told of its own spawn.
    dir.write("admin/soakecho.py", "import host\n"
                                   "alive = {}\n"
                                   "def onRemote(sender, text):\n"
                                   "    host.rcon_feedback(sender, 'remote %d %s' % (sender, text))\n"
                                   "def init():\n"
                                   "    host.registerHandler('RemoteCommand', onRemote, 1)\n"
                                   "def update():\n"
                                   "    players = host.pmgr_getPlayers()\n"
                                   "    for p in list(alive):\n"
                                   "        if p not in players:\n"
                                   "            del alive[p]\n"
                                   "    for p in players:\n"
                                   "        now = bool(host.pmgr_p_get('alive', p))\n"
                                   "        if now and not alive.get(p):\n"
                                   "            host.rcon_feedback(p, 'spawned %d' % p)\n"
                                   "        alive[p] = now\n"
                                   "def shutdown():\n    pass\n");
    dir.write("operator/maplist.con", "maplist.append proving_grounds gpm_cq 32\n");
    const unsigned short port = kzrtest::freeUdpPort();
    const pid_t server = startServer(o, dir.path(), port);
    if (server <= 0) {
        std::printf("FAIL: the server did not start\n");
        return 1;
    }
    LossyProxy proxy(port, o.proxy);
    if (!proxy.start()) {
        std::printf("FAIL: the proxy found no port\n");
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        return 1;
    }
    std::printf("soak: server pid %d on UDP %u, proxy on %u (loss %.0f %%, duplicates %.0f %%, delay %d-%d ms), "
                "%d clients, %.0f s; working directory %s\n",
                static_cast<int>(server), port, proxy.port(), o.proxy.loss * 100, o.proxy.duplicate * 100,
                o.proxy.minDelayMs, o.proxy.maxDelayMs, o.clients, o.seconds, dir.path().c_str());
    std::fflush(stdout);

    SoakFault fault;
    std::vector<std::unique_ptr<SoakClient>> clients;
    for (int i = 0; i < o.clients; ++i)
        clients.push_back(
            std::make_unique<SoakClient>(i, proxy.port(), o.proxy.seed * 1000u + static_cast<std::uint32_t>(i), fault, o.spawn));

    using kzrtest::NetTestClient;
    const std::uint64_t start = NetTestClient::nowMs();
    const std::uint64_t end = start + static_cast<std::uint64_t>(o.seconds * 1000);
    std::uint64_t nextCheck = start + 1000, nextReport = start + 60000;
    long baselineKb = -1, peakKb = 0;
    double lastCpu = 0;
    std::uint64_t lastCpuAt = start;
    sampleServer(server, peakKb, lastCpu);
    std::vector<std::uint32_t> pings, allPings;
    int minute = 0;
    bool serverGone = false;

    auto report = [&](std::uint64_t now, bool last) {
        long rss = -1;
        double cpu = 0;
        if (!sampleServer(server, rss, cpu)) {
            serverGone = true;
            return;
        }
        peakKb = std::max(peakKb, rss);
        const double seconds = static_cast<double>(now - lastCpuAt) / 1000.0;
        const double perFrame = seconds > 0 ? (cpu - lastCpu) / (seconds * 30.0) : 0.0;
        lastCpu = cpu;
        lastCpuAt = now;
        int inGame = 0, alive = 0;
        ClientCounters sum;
        for (auto& c : clients) {
            c->takePings(pings);
            inGame += c->inGame() ? 1 : 0;
            alive += c->inGame() && c->spawned() ? 1 : 0;
            const ClientCounters& k = c->counters();
            sum.commandsSent += k.commandsSent;
            sum.commandsAnswered += k.commandsAnswered;
            sum.blocksWhole += k.blocksWhole;
            sum.reconnects += k.reconnects;
            sum.vanished += k.vanished;
            sum.joins += k.joins;
            sum.actionsSent += k.actionsSent;
            sum.acceptsAgain += k.acceptsAgain;
            sum.spawns += k.spawns;
        }
        allPings.insert(allPings.end(), pings.begin(), pings.end());
        const double n = static_cast<double>(clients.size());
        std::printf("%s %6.1f min: server %ld kB resident, %.2f ms CPU per frame (30/s); %d/%zu clients in the game, %d "
                    "spawned (%llu spawns); "
                    "ping p50 %u ms p99 %u ms (%zu samples); reliable events per client: %.0f sent, %.0f received; "
                    "data blocks whole %llu; joins %llu (accepts sent again %llu), reconnects %llu (%llu vanished); "
                    "actions sent %llu; "
                    "proxy up %llu in/%llu dropped/%llu duplicated, down %llu/%llu/%llu\n",
                    last ? "end " : "soak", static_cast<double>(now - start) / 60000.0, rss, perFrame, inGame,
                    clients.size(), alive, static_cast<unsigned long long>(sum.spawns), percentile(pings, 0.5),
                    percentile(pings, 0.99), pings.size(),
                    static_cast<double>(sum.commandsSent) / n, static_cast<double>(sum.commandsAnswered) / n,
                    static_cast<unsigned long long>(sum.blocksWhole), static_cast<unsigned long long>(sum.joins),
                    static_cast<unsigned long long>(sum.acceptsAgain),
                    static_cast<unsigned long long>(sum.reconnects), static_cast<unsigned long long>(sum.vanished),
                    static_cast<unsigned long long>(sum.actionsSent),
                    static_cast<unsigned long long>(proxy.up.in.load()), static_cast<unsigned long long>(proxy.up.dropped.load()),
                    static_cast<unsigned long long>(proxy.up.duplicated.load()),
                    static_cast<unsigned long long>(proxy.down.in.load()),
                    static_cast<unsigned long long>(proxy.down.dropped.load()),
                    static_cast<unsigned long long>(proxy.down.duplicated.load()));
        std::fflush(stdout);
        pings.clear();
        // Memory: the first minute's figure is the baseline.
        if (minute == 1) baselineKb = rss;
        if (baselineKb > 0 && rss > baselineKb + baselineKb / 10)
            fault.raise("the server's resident memory grew from " + std::to_string(baselineKb) + " kB after the first minute to " +
                        std::to_string(rss) + " kB (more than 10 %)");
    };

    while (!fault.set) {
        const std::uint64_t now = NetTestClient::nowMs();
        if (now >= end) break;
        for (auto& c : clients) c->step(now);
        if (now >= nextCheck) {
            nextCheck += 1000;
            int status = 0;
            if (waitpid(server, &status, WNOHANG) == server) {
                serverGone = true;
                fault.raise("the server ended (status " + std::to_string(status) + ")");
                break;
            }
            for (std::size_t i = 0; i < clients.size(); ++i) {
                if (clients[i]->waitingMs(now) > 90000)
                    fault.raise("client " + std::to_string(i) + " has not been in the game for 90 s");
                if (clients[i]->waitingForSpawnMs(now) > 90000)
                    fault.raise("client " + std::to_string(i) + " has been in the game for 90 s without spawning");
            }
        }
        if (now >= nextReport) {
            nextReport += 60000;
            ++minute;
            report(now, false);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!serverGone) report(NetTestClient::nowMs(), true);
    rusage self {};
    getrusage(RUSAGE_SELF, &self);
    const double ownCpu = static_cast<double>(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
                          static_cast<double>(self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
    const double ranFor = static_cast<double>(NetTestClient::nowMs() - start) / 1000.0;
    std::printf("pings over the whole run: p50 %u ms, p99 %u ms (%zu samples); server's peak resident memory %ld kB; "
                "the soak program's own CPU: %.1f s in %.0f s (%.0f %% of one core, proxy included)\n",
                percentile(allPings, 0.5), percentile(allPings, 0.99), allPings.size(), peakKb, ownCpu, ranFor,
                ranFor > 0 ? 100.0 * ownCpu / ranFor : 0.0);
    proxy.stop();
    if (!serverGone) {
        kill(server, SIGTERM);
        for (int i = 0; i < 100 && waitpid(server, nullptr, WNOHANG) != server; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
    }
    if (o.keep) {
        const std::string kept = "soak-" + std::to_string(getpid());
        std::error_code ec;
        fs::copy(root, kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        std::printf("soak: the server's working directory is kept in %s\n", kept.c_str());
    }
    if (fault.set) {
        std::printf("FAIL: %s\n", fault.text.c_str());
        return 1;
    }
    std::printf("PASS\n");
    return 0;
}

} // namespace
} // namespace kzrsoak

int main(int argc, char** argv) {
    kzrsoak::Options o;
    if (!kzrsoak::parse(argc, argv, o)) {
        kzrsoak::usage();
        return 2;
    }
    return kzrsoak::run(o);
}
