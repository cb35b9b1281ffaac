#include <ncurses.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "Core/System.h"
#include "Game/Main/StatusMonitorImpl.h"
#include "IO/Console/Console.h"

namespace kelo::ruv {

namespace {

double wallClock() {
    if (g_system) return g_system->getWallClockTime();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The terminal screen, drawn with ncurses on standard output.
class StatusMonitorImpl_posix : public StatusMonitorImpl {
public:
    StatusMonitorImpl_posix(std::FILE* out, std::FILE* in);
    ~StatusMonitorImpl_posix() override;
    bool valid() const { return m_window != nullptr; }

    bool shouldUpdate(bool loading) override;
    void clearScreen() override;
    void getDimensions(int& columns, int& rows) override;
    void outputString(int column, int row, const std::string& text) override;
    void flushToScreen() override;

private:
    int m_flushCounter = 0;
    RedrawPacer m_pacer;
    SCREEN* m_screen = nullptr;
    WINDOW* m_window = nullptr;
};

StatusMonitorImpl_posix* posix_impl = nullptr;

void atexit_cleanup_statusmonitor() {
    // Restores the terminal when the process ends without destroying the engine.
    delete posix_impl;
}

StatusMonitorImpl_posix::StatusMonitorImpl_posix(std::FILE* out, std::FILE* in) {
    // newterm, unlike initscr, reports a terminal it cannot use instead of ending the process.
    m_screen = newterm(nullptr, out, in);
    if (!m_screen) return;
    set_term(m_screen);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    m_window = newwin(0, 0, 0, 0);
    if (m_window) {
        nodelay(m_window, TRUE);
        keypad(m_window, TRUE);
    }
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        std::atexit(&atexit_cleanup_statusmonitor);
    }
    posix_impl = this;
}

StatusMonitorImpl_posix::~StatusMonitorImpl_posix() {
    if (m_window) delwin(m_window);
    if (m_screen) {
        endwin();
        delscreen(m_screen);
    }
    if (posix_impl == this) posix_impl = nullptr;
}

bool StatusMonitorImpl_posix::shouldUpdate(bool loading) {
    if (!m_window) return false;
    const double now = wallClock();
    // While a level loads no key is read: the main loop takes it later.
    const int key = loading ? ERR : wgetch(m_window);
    if (key == ERR) return m_pacer.due(now);
    if (key == KEY_RESIZE) wresize(m_window, LINES, COLS);
    const int console = translateStatusKey(key);
    if (console >= 0 && io::mainConsole) io::mainConsole->updateAsciiKey(static_cast<char>(console));
    m_pacer.force(now);
    return true;
}

void StatusMonitorImpl_posix::clearScreen() {
    if (m_window) werase(m_window);
}

void StatusMonitorImpl_posix::getDimensions(int& columns, int& rows) {
    if (!m_window) {
        columns = rows = -1;
        return;
    }
    columns = getmaxx(m_window);
    rows = getmaxy(m_window);
}

void StatusMonitorImpl_posix::outputString(int column, int row, const std::string& text) {
    if (!m_window || wmove(m_window, row, column) == ERR) return;
    // Cut at the right edge: a wrapped text would overwrite the rows below.
    const int room = getmaxx(m_window) - column;
    if (room > 0) waddnstr(m_window, text.c_str(), room);
}

void StatusMonitorImpl_posix::flushToScreen() {
    if (!m_window) return;
    if (++m_flushCounter > 9) {
        m_flushCounter = 0;
        wtouchln(m_window, 0, getmaxy(m_window), 1);
        wrefresh(curscr);
    } else {
        wrefresh(m_window);
    }
}

// Bytes that would steer the terminal are shown as '?'.
void appendPrintable(std::string& out, const std::string& line) {
    for (char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 && c != '\t') || u == 0x7F ? '?' : c;
    }
    out += '\n';
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return; // a closed or full output loses the lines, never the server
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

int translateStatusKey(int code) {
    switch (code) {
    case KEY_RESIZE:
    case 0: return -1;
    case 8:
    case 127:
    case KEY_BACKSPACE: return 8;
    case 10:
    case 13:
    case KEY_ENTER: return 13;
    case KEY_DOWN: return 14;
    case KEY_UP: return 16;
    case KEY_NPAGE: return 6;
    case KEY_PPAGE: return 2;
    default: {
        const int low = code & 0xFF;
        return low == 0 ? -1 : low;
    }
    }
}

bool RedrawPacer::due(double now) {
    if (!(now - m_last > 0.5)) return false;
    m_last = now;
    return true;
}

namespace {

StatusMonitorImpl_plain* plain_impl = nullptr;

// The lines of a command typed just before the process ends still reach the output.
void atexit_flush_plain() {
    if (plain_impl) plain_impl->flushOutput();
}

} // namespace

StatusMonitorImpl_plain::StatusMonitorImpl_plain(int inFd, int outFd) : m_in(inFd), m_out(outFd) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        std::atexit(&atexit_flush_plain);
    }
    plain_impl = this;
}

StatusMonitorImpl_plain::~StatusMonitorImpl_plain() {
    flushOutput();
    if (plain_impl == this) plain_impl = nullptr;
}

void StatusMonitorImpl_plain::flushOutput() {
    if (!io::mainConsole) return;
    std::string line;
    std::vector<std::string> newLines;
    io::mainConsole->update(0, line, newLines);
    m_scratch.clear();
    for (const std::string& l : newLines) appendPrintable(m_scratch, l);
    if (!m_scratch.empty()) writeAll(m_out, m_scratch);
}

bool StatusMonitorImpl_plain::shouldUpdate(bool) {
    if (!io::mainConsole) return false;
    // What waits on the input, a bounded amount per frame, typed into the console.
    if (m_inOpen) {
        pollfd p{m_in, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
            char buf[4096];
            const ssize_t n = read(m_in, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                m_inOpen = false;
            } else {
                for (ssize_t i = 0; i < n; ++i) {
                    const char c = buf[i];
                    if (c == '\n') io::mainConsole->updateAsciiKey(13);
                    else if (c != '\r' && c != '\0') io::mainConsole->updateAsciiKey(c);
                }
            }
        }
    }
    flushOutput();
    return false;
}

StatusMonitorImpl* createTerminalScreen(std::FILE* out, std::FILE* in) {
    const char* term = std::getenv("TERM");
    if (!out || !in || !isatty(fileno(out)) || !term || !*term) return nullptr;
    auto* screen = new StatusMonitorImpl_posix(out, in);
    if (screen->valid()) return screen;
    delete screen;
    return nullptr;
}

StatusMonitorImpl* StatusMonitorImpl::createInstance() {
    if (StatusMonitorImpl* screen = createTerminalScreen(stdout, stdin)) return screen;
    return new StatusMonitorImpl_plain();
}

} // namespace kelo::ruv
