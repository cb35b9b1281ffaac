// The status screen on a 200x60 pseudo terminal: an update with no redraw due, and a
// whole redraw with a full console.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "Game/Main/StatusMonitor.h"
#include "Game/Main/StatusMonitorImpl.h"
#include "IO/Console/Console.h"

using namespace kelo::ruv;

namespace {

// A pseudo terminal whose output a thread keeps reading away.
struct Pty {
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        winsize ws{60, 200, 0, 0};
        ioctl(slave, TIOCSWINSZ, &ws);
        out = fdopen(slave, "w");
        in = fdopen(dup(slave), "r");
        reader = std::thread([this] {
            char buf[65536];
            while (!stop.load() && read(master, buf, sizeof buf) > 0) {
            }
        });
    }
    ~Pty() {
        stop = true;
        std::fclose(out);
        std::fclose(in);
        close(master);
        reader.join();
    }
    int master = -1;
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    std::atomic<bool> stop{false};
    std::thread reader;
};

void fillConsole() {
    for (int i = 0; i < 80; ++i)
        io::mainConsole->output("console line " + std::to_string(i) + " with some text to fill the row width of it");
}

void BM_StatusUpdateNoRedrawDue(benchmark::State& state) {
    setenv("TERM", "xterm", 1);
    Pty pty;
    StatusMonitorImpl* screen = createTerminalScreen(pty.out, pty.in);
    if (!screen) {
        state.SkipWithError("no terminal");
        return;
    }
    StatusMonitor m(screen);
    m.update(false); // the first update draws; the next ones are within 0.5 s
    for (auto _ : state) m.update(false);
}
BENCHMARK(BM_StatusUpdateNoRedrawDue);

void BM_StatusRedraw200x60(benchmark::State& state) {
    setenv("TERM", "xterm", 1);
    Pty pty;
    StatusMonitorImpl* screen = createTerminalScreen(pty.out, pty.in);
    if (!screen) {
        state.SkipWithError("no terminal");
        return;
    }
    fillConsole();
    StatusMonitor m(screen);
    int columns = 0, rows = 0;
    screen->getDimensions(columns, rows);
    for (auto _ : state) m.draw();
    state.counters["columns"] = columns;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_StatusRedraw200x60)->Unit(benchmark::kMicrosecond);

} // namespace
