#pragma once
// A worker thread: subclasses put the thread's body in run(); start() runs it on a new
// POSIX thread and stop() waits for it to end. stop() does not ask run() to return: the
// owner makes it return by its own means first (a flag guarded by a Mutex).
namespace kelo::ruv {

class Thread {
public:
    // Accepted by start() and not used.
    enum Priority {
        PriorityIdle = 0,
        PriorityLow = 1,
        PriorityNormal = 2,
        PriorityHigh = 3,
        PriorityCritical = 4,
    };

    Thread();
    // Neither stops nor joins: owners call stop() first.
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts run() on a new thread; false when the thread cannot be created or this
    // object's thread is still running (not yet joined). The name is not used.
    bool start(const char* name, Priority priority);
    // Waits until the thread has ended; false when there is nothing to join or the join fails.
    bool stop();
    bool isRunning() const;

protected:
    virtual void run() = 0;

private:
    struct Impl;
    Impl* m_impl;
    static void* entry(void* self);
};

} // namespace kelo::ruv
