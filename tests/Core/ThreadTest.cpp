#include <gtest/gtest.h>

#include <atomic>

#include "Core/Mutex.h"
#include "Core/Thread.h"

using namespace kelo::ruv;

namespace {
// Adds to a shared counter under a lock, many times.
class Adder : public Thread {
public:
    Adder(Mutex& m, int& counter, int times) : m_mutex(m), m_counter(counter), m_times(times) {}
    std::atomic<bool> ran{false};

protected:
    void run() override {
        for (int i = 0; i < m_times; ++i) {
            MutexLock lock(m_mutex);
            ++m_counter;
        }
        ran = true;
    }

private:
    Mutex& m_mutex;
    int& m_counter;
    int m_times;
};
} // namespace

TEST(Thread, StartRunsAndStopJoins) {
    Mutex m;
    int counter = 0;
    Adder a(m, counter, 20000), b(m, counter, 20000);
    EXPECT_FALSE(a.isRunning());
    EXPECT_FALSE(a.stop()); // nothing to join yet
    ASSERT_TRUE(a.start("A", Thread::PriorityNormal));
    ASSERT_TRUE(b.start(nullptr, Thread::PriorityHigh)); // a null name is fine
    EXPECT_FALSE(a.start("A", Thread::PriorityNormal));  // still unjoined: refused
    EXPECT_TRUE(a.stop());
    EXPECT_TRUE(b.stop());
    EXPECT_TRUE(a.ran);
    EXPECT_FALSE(a.isRunning());
    EXPECT_EQ(counter, 40000);
    EXPECT_FALSE(a.stop()); // already joined

    // A joined thread object can run again.
    ASSERT_TRUE(a.start("again", Thread::PriorityLow));
    EXPECT_TRUE(a.stop());
    EXPECT_EQ(counter, 60000);
}

TEST(Mutex, LockUnlockCodes) {
    Mutex m;
    EXPECT_EQ(m.lock(), 0);
    EXPECT_EQ(m.unlock(), 0);
    { MutexLock l(m); }
    EXPECT_EQ(m.lock(), 0); // the guard released it
    EXPECT_EQ(m.unlock(), 0);
}
