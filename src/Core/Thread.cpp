#include "Core/Thread.h"

#include <pthread.h>

namespace kelo::ruv {

struct Thread::Impl {
    pthread_t handle{};
    bool running = false;
};

Thread::Thread() : m_impl(new Impl) {}

Thread::~Thread() { delete m_impl; }

void* Thread::entry(void* self) {
    static_cast<Thread*>(self)->run();
    return nullptr;
}

bool Thread::start(const char*, Priority) {
    // A second start while the first thread is unjoined would lose its handle.
    if (m_impl->running) return false;
    if (pthread_create(&m_impl->handle, nullptr, &Thread::entry, this) != 0) return false;
    m_impl->running = true;
    return true;
}

bool Thread::stop() {
    if (!m_impl->running) return false;
    if (pthread_join(m_impl->handle, nullptr) != 0) return false;
    m_impl->running = false;
    return true;
}

bool Thread::isRunning() const { return m_impl->running; }

} // namespace kelo::ruv
