#pragma once
// The watchdog: every interval it compares the engine's liveness counter with the value
// seen at its previous check and, when the counter has not moved, ends the process with a
// segmentation fault (and so a core dump). It reads only the engine's guarded counter,
// stop flag and atomic round state, never objects that the main thread frees.
#include "Core/Thread.h"

namespace kelo::ruv {

class KZREngine;

class CheckServerAliveThread : public Thread {
public:
    static constexpr int DefaultIntervalMs = 30000;

    explicit CheckServerAliveThread(KZREngine* engine, int intervalMs = DefaultIntervalMs);

    // One check: reads the counter through the engine; true when it has not moved since
    // the previous check (never on the first check).
    bool check();

protected:
    void run() override;

private:
    // Sleeps one interval in short slices, returning early when a stop is asked for.
    bool sleepInterval();

    KZREngine* m_engine;
    int m_lastCount = 0;
    bool m_firstCheck = true;
    int m_intervalMs;
};

// Ends the process at once by a segmentation fault, without cleanup.
[[noreturn]] void crashWithCoreDump();

} // namespace kelo::ruv
