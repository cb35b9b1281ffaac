#pragma once
// A non-recursive lock over a POSIX mutex. lock() and unlock() return the POSIX result
// code (0 on success).
namespace kelo::ruv {

class Mutex {
public:
    Mutex() : Mutex(false) {}
    // An adaptive mutex spins briefly before it sleeps: for locks held for a few hundred
    // nanoseconds at a time, where a sleep and a wake-up would cost far more than the wait.
    explicit Mutex(bool adaptive);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    int lock();
    int unlock();

private:
    void* m_mutex; // pthread_mutex_t, kept out of the header
};

// Holds a Mutex for the lifetime of a scope.
class MutexLock {
public:
    explicit MutexLock(Mutex& m) : m_mutex(m) { m_mutex.lock(); }
    ~MutexLock() { m_mutex.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_mutex;
};

} // namespace kelo::ruv
