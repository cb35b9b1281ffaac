// Script timers: firing on the engine clock, re-arming, removal, broken timers.
#include "HostFixture.h"

namespace pytest {

namespace {

const char* const TimerClass =
    "import host, sys\n"
    "class T:\n"
    "    def __init__(self, time, interval, always=None, action=None):\n"
    "        self.time = time\n"
    "        self.interval = interval\n"
    "        self.fired = 0\n"
    "        self.action = action\n"
    "        if always is not None:\n"
    "            self.alwaysTrigger = always\n"
    "    def onTrigger(self):\n"
    "        self.fired += 1\n"
    "        if self.action == 'raise': raise ValueError('timer fails')\n"
    "        if self.action == 'exit': sys.exit(2)\n"
    "        if self.action == 'destroy': host.timer_destroy(self)\n"
    "        if self.action == 'spawn': host.timer_created(T(0.0, 0.0, 1))\n"
    "def registered(t): return t in host.timer_getTimers()\n";

} // namespace

TEST_F(HostTest, TimersFireOnceWhenDueAndAreReArmedFromNow) {
    start();
    exec(TimerClass);
    logic.setRunning(true);
    exec("once = T(10, 0)\nrepeat = T(3, 2)\nlater = T(20, 1)\n"
         "for t in (once, repeat, later): host.timer_created(t)\n"
         "host.timer_created(once)\n");
    EXPECT_EQ(eval("len(host.timer_getTimers())"), "3"); // registered once
    clock.now = 12.5;
    host().update();
    EXPECT_EQ(eval("(once.fired, registered(once))"), "(1, False)");
    EXPECT_EQ(eval("(repeat.fired, repeat.time, registered(repeat))"), "(1, 14.5, True)");
    EXPECT_EQ(eval("(later.fired, later.time)"), "(0, 20)");
    EXPECT_EQ(eval("host.timer_getWallTime()"), "12.5");
}

TEST_F(HostTest, DueTimersOutsideTheRoundAreDroppedOrReArmedWithoutFiring) {
    start();
    exec(TimerClass);
    exec("once = T(1, 0)\nrepeat = T(1, 5)\nalways = T(1, 0, 1)\n"
         "for t in (once, repeat, always): host.timer_created(t)\n");
    clock.now = 2.0;
    host().update(); // pre-game
    EXPECT_EQ(eval("(once.fired, registered(once))"), "(0, False)");
    EXPECT_EQ(eval("(repeat.fired, repeat.time, registered(repeat))"), "(0, 7.0, True)");
    EXPECT_EQ(eval("(always.fired, registered(always))"), "(1, False)");
}

TEST_F(HostTest, BrokenAndFailingTimersRemoveOnlyThemselves) {
    start();
    exec(TimerClass);
    logic.setRunning(true);
    exec("raising = T(0, 1, action='raise')\n"
         "exiting = T(0, 1, action='exit')\n"
         "good = T(0, 1)\n"
         "noTime = T(0, 1)\ndel noTime.time\n"
         "badInterval = T(0, 'soon')\n"
         "class NoTrigger:\n"
         "    time = 0.0\n"
         "    interval = 1.0\n"
         "noTrigger = NoTrigger()\n"
         "class Frozen(T):\n"
         "    def __setattr__(self, name, value):\n"
         "        if name == 'time' and hasattr(self, 'time'): raise AttributeError('frozen')\n"
         "        object.__setattr__(self, name, value)\n"
         "frozen = Frozen(0, 1)\n"
         "odd = 42\n"
         "for t in (raising, exiting, good, noTime, badInterval, noTrigger, frozen, odd):\n"
         "    host.timer_created(t)\n");
    host().update();
    EXPECT_EQ(eval("host.timer_getTimers() == (good,)"), "True");
    EXPECT_EQ(eval("(raising.fired, exiting.fired, good.fired, frozen.fired)"), "(1, 1, 1, 1)");
    EXPECT_EQ(eval("1"), "1");
}

TEST_F(HostTest, TimerChangesDuringAPass) {
    start();
    exec(TimerClass);
    logic.setRunning(true);
    exec("selfDestroying = T(0, 1, action='destroy')\n"
         "spawning = T(0, 0, action='spawn')\n"
         "host.timer_created(selfDestroying)\nhost.timer_created(spawning)\n"
         "host.timer_destroy(T(0, 0))\n"); // not registered: harmless
    clock.now = 4.0;
    host().update();
    // Re-armed first, then removed at the end of the pass.
    EXPECT_EQ(eval("(selfDestroying.fired, selfDestroying.time, registered(selfDestroying))"), "(1, 5.0, False)");
    // The spawned one-shot fires in this pass or the next, and only once.
    host().update();
    EXPECT_EQ(eval("len(host.timer_getTimers())"), "0");
}

TEST_F(HostTest, PausedTimersCatchUpOnceAfterThePause) {
    start();
    exec(TimerClass);
    logic.setRunning(true);
    exec("t = T(1, 1)\nhost.timer_created(t)\n");
    int paused = kelo::ruv::GSPaused, playing = kelo::ruv::GSPlaying;
    host().handleEvent(kelo::ruv::EC_GameLogic, 1, nullptr, &paused);
    for (double now : {1.0, 2.0, 3.0, 4.0}) {
        clock.now = now;
        host().update();
    }
    EXPECT_EQ(eval("t.fired"), "0");
    host().handleEvent(kelo::ruv::EC_GameLogic, 1, nullptr, &playing);
    clock.now = 6.25;
    host().update();
    EXPECT_EQ(eval("(t.fired, t.time)"), "(1, 7.25)");
}

} // namespace pytest
