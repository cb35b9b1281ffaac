#include "Core/Mutex.h"

#include <pthread.h>

namespace kelo::ruv {

Mutex::Mutex(bool adaptive) {
    auto* m = new pthread_mutex_t;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
#ifdef PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP
    if (adaptive) pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
#else
    (void)adaptive;
#endif
    pthread_mutex_init(m, &attributes);
    pthread_mutexattr_destroy(&attributes);
    m_mutex = m;
}

Mutex::~Mutex() {
    if (!m_mutex) return;
    auto* m = static_cast<pthread_mutex_t*>(m_mutex);
    pthread_mutex_destroy(m);
    delete m;
}

int Mutex::lock() { return pthread_mutex_lock(static_cast<pthread_mutex_t*>(m_mutex)); }

int Mutex::unlock() { return pthread_mutex_unlock(static_cast<pthread_mutex_t*>(m_mutex)); }

} // namespace kelo::ruv
