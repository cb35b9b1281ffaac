#include "KzrProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kzrtest {

namespace fs = std::filesystem;

std::string binDir() {
    const char* d = std::getenv("KZR_BIN_DIR");
    return d ? d : "";
}

std::string kzrPath() { return binDir() + "/kzr"; }

TempDir::TempDir() {
    std::string tmpl = "/tmp/kzrtest-XXXXXX";
    // mkdtemp draws mixed-case letters; retry until the name is all lower case.
    for (int i = 0; i < 1000; ++i) {
        std::string t = tmpl;
        char* made = mkdtemp(t.data());
        if (!made) break;
        std::string p = made;
        if (std::none_of(p.begin(), p.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
            m_path = p;
            return;
        }
        rmdir(made);
    }
    m_path = "/tmp/kzrtest-fallback-" + std::to_string(getpid());
    fs::create_directories(m_path);
}

unsigned short freeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    close(fd);
    return ok ? ntohs(a.sin_port) : 0;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
}

void TempDir::write(const std::string& relative, const std::string& content) const {
    const fs::path p = fs::path(m_path) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << content;
}

void writeOneLevelMod(const std::string& root, const std::string& serverSettings) {
    auto put = [&root](const std::string& relative, const std::string& content) {
        const fs::path p = fs::path(root) / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
    };
    put("mods/kzr/mod.desc", "<?xml version=\"1.0\"?>\n<mod><title>t</title><version>1.0</version></mod>\n");
    put("mods/kzr/levels/testmap/info/testmap.desc",
        "<?xml version=\"1.0\"?>\n<map><modes><mode type=\"gpm_cq\"><maptype players=\"16\">Small</maptype>"
        "</mode></modes></map>\n");
    put("mods/kzr/settings/serversettings.con", serverSettings);
    // The level's own init script: without one the game logic refuses the level.
    put("mods/kzr/levels/testmap/init.con", "rem the test level holds nothing\n");
}

std::string TempDir::read(const std::string& relative) const {
    std::ifstream f(fs::path(m_path) / relative, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool TempDir::exists(const std::string& relative) const { return fs::exists(fs::path(m_path) / relative); }

Process::~Process() {
    if (m_pid > 0 && !m_done) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_outFd >= 0) close(m_outFd);
    if (m_errFd >= 0) close(m_errFd);
}

bool Process::start(const std::string& program, const std::vector<std::string>& args, const std::string& workDir) {
    // A process object may run one program after another: the last one's state goes.
    if (m_pid > 0 && !m_done) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    for (int* fd : {&m_outFd, &m_errFd})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    m_pid = -1;
    m_done = false;
    m_status = 0;
    m_out.clear();
    m_err.clear();
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0) return false;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return false;
    }
    std::vector<std::string> argStore;
    argStore.push_back(program);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    m_pid = pid;
    m_outFd = outPipe[0];
    m_errFd = errPipe[0];
    fcntl(m_outFd, F_SETFL, O_NONBLOCK);
    fcntl(m_errFd, F_SETFL, O_NONBLOCK);
    return true;
}

void Process::drain(bool block) {
    pollfd fds[2] = {{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}};
    if (poll(fds, 2, block ? 20 : 0) <= 0) return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
        int fd = i == 0 ? m_outFd : m_errFd;
        if (fd < 0) continue;
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            (i == 0 ? m_out : m_err).append(buf, static_cast<std::size_t>(n));
        }
    }
}

bool Process::running() {
    if (m_pid <= 0 || m_done) return false;
    int status = 0;
    pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_done = true;
        m_status = status;
        return false;
    }
    return true;
}

ProcessResult Process::finish(int status) {
    // Collect what is left in the pipes.
    for (int i = 0; i < 5; ++i) drain(false);
    ProcessResult r;
    r.out = m_out;
    r.err = m_err;
    if (WIFEXITED(status)) {
        r.exited = true;
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signaled = true;
        r.signal = WTERMSIG(status);
    }
    return r;
}

ProcessResult Process::wait(double timeoutSeconds) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        drain(true);
        if (!running()) return finish(m_status);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double elapsed = static_cast<double>(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) * 1e-9;
        if (elapsed > timeoutSeconds) {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_done = true;
            ProcessResult r = finish(status);
            r.timedOut = true;
            return r;
        }
    }
}

ProcessResult Process::stop(int sig, double timeoutSeconds) {
    if (running()) kill(m_pid, sig);
    return wait(timeoutSeconds);
}

ProcessResult runKzr(const std::vector<std::string>& args, const std::string& workDir, double timeoutSeconds) {
    Process p;
    if (!p.start(kzrPath(), args, workDir)) return {};
    return p.wait(timeoutSeconds);
}

} // namespace kzrtest
