#include "Game/Main/CheckServerAliveThread.h"

#include <csignal>
#include <cstdlib>
#include <pthread.h>

#include "Core/System.h"
#include "Game/Main/KZREngine.h"

namespace kelo::ruv {

namespace {
constexpr int SliceMs = 250;
}

CheckServerAliveThread::CheckServerAliveThread(KZREngine* engine, int intervalMs)
    : m_engine(engine), m_intervalMs(intervalMs) {}

bool CheckServerAliveThread::check() {
    const int count = m_engine->readTouchedServerCount();
    const bool stalled = !m_firstCheck && count == m_lastCount;
    m_lastCount = count;
    m_firstCheck = false;
    return stalled;
}

bool CheckServerAliveThread::sleepInterval() {
    int left = m_intervalMs;
    while (left > 0) {
        if (m_engine->isWatchdogStopRequested()) return false;
        const int step = left < SliceMs ? left : SliceMs;
        if (g_system) g_system->sleep(step);
        else {
            struct timespec ts{step / 1000, (step % 1000) * 1000000L};
            nanosleep(&ts, nullptr);
        }
        left -= step;
    }
    return true;
}

void CheckServerAliveThread::run() {
    for (;;) {
        if (m_engine->isWatchdogStopRequested()) return;
        if (check()) crashWithCoreDump();
        if (!sleepInterval()) return;
    }
}

void crashWithCoreDump() {
    // The default action of SIGSEGV ends the whole process and writes a core dump.
    std::signal(SIGSEGV, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGSEGV);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(SIGSEGV);
    std::abort();
}

} // namespace kelo::ruv
