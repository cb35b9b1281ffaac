#pragma once
// Back ends of the status screen: the terminal screen (ncurses) and plain mode.
#include <cstdio>
#include <string>

namespace kelo::ruv {

class StatusMonitorImpl {
public:
    virtual ~StatusMonitorImpl() = default;
    // True when the screen is to be drawn now; takes at most one typed key.
    virtual bool shouldUpdate(bool loading) = 0;
    virtual void clearScreen() = 0;
    // -1 for both without a screen.
    virtual void getDimensions(int& columns, int& rows) = 0;
    // Skipped when the place lies outside the screen; cut at the screen's right edge.
    virtual void outputString(int column, int row, const std::string& text) = 0;
    virtual void flushToScreen() = 0;

    // The terminal screen when standard output is a terminal of a known type, else
    // plain mode.
    static StatusMonitorImpl* createInstance();
};

// The terminal screen on the given streams; null when the terminal (TERM) cannot be used.
StatusMonitorImpl* createTerminalScreen(std::FILE* out, std::FILE* in);

// The console key of a terminal key code: 8 for the erase keys, 13 for the enter keys,
// 14 and 16 for cursor down and up, 6 and 2 for page down and up, else the low 8 bits;
// -1 for a code that is not passed on (resize, 0 and a low byte of 0).
int translateStatusKey(int code);

// Redraws are at most every 0.5 s; a key redraws at once.
class RedrawPacer {
public:
    // A redraw is due (and its time stored) when more than 0.5 s have passed.
    bool due(double now);
    void force(double now) { m_last = now; }

private:
    double m_last = -1000.0;
};

// Plain mode: no screen. Each call of shouldUpdate writes the console's new lines to
// `out` and types the lines waiting on `in` into the console; it never asks for a
// redraw.
class StatusMonitorImpl_plain : public StatusMonitorImpl {
public:
    StatusMonitorImpl_plain(int inFd = 0, int outFd = 1);
    ~StatusMonitorImpl_plain() override;
    // Writes the console's new lines (also at process exit).
    void flushOutput();
    bool shouldUpdate(bool loading) override;
    void clearScreen() override {}
    void getDimensions(int& columns, int& rows) override { columns = rows = -1; }
    void outputString(int, int, const std::string&) override {}
    void flushToScreen() override {}

private:
    int m_in;
    int m_out;
    bool m_inOpen = true;
    std::string m_scratch;
};

} // namespace kelo::ruv
