/*
 * Exercises the Scheduler by ticking it by hand and counting or logging the callbacks. Entries
 * belong to a target address, and timers also to a key, through which they are paused, moved,
 * replaced or removed. Much of the testing concerns changes made from inside a running callback,
 * and time that must be kept, dropped or scaled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace {

using engine::kRepeatForever;
using engine::RefPtr;
using engine::Scheduler;
using engine::TimerKey;

class SchedulerTest : public ::testing::Test {
  protected:
    void SetUp() override { s = new Scheduler(); }
    void TearDown() override { s->release(); }

    void tickTimes(int n, float dt) {
        for (int i = 0; i < n; ++i) s->tick(dt);
    }

    Scheduler* s = nullptr;
    int a = 0, b = 0, c = 0;  // targets: only their addresses matter
    std::vector<std::string> calls;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenOrderOfScheduling) {
    s->scheduleUpdate(&a, 0, false, [&](float) { calls.push_back("a0"); });
    s->scheduleUpdate(&b, -5, false, [&](float) { calls.push_back("b-5"); });
    s->scheduleUpdate(&c, 0, false, [&](float) { calls.push_back("c0"); });
    s->tick(0.1f);
    // The lowest number runs first; a and c share priority 0 and keep the order in which they were
    // scheduled.
    EXPECT_EQ(calls, (std::vector<std::string>{"b-5", "a0", "c0"}));
}

TEST_F(SchedulerTest, UpdatesRunBeforeTimers) {
    s->schedule(
        &a, TimerKey::of(1), [&](float) { calls.push_back("timer"); }, 0, kRepeatForever, 0, false);
    // Neither the late priority of 100 nor being scheduled after the timer moves the update behind
    // it.
    s->scheduleUpdate(&b, 100, false, [&](float) { calls.push_back("update"); });
    s->tick(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "timer"}));
}

struct IntervalCase {
    float interval;
    float tick;
    int ticks;
    int expectedFires;
};

// Each case is a separate test with its own SetUp, so it starts on a fresh scheduler with no time
// carried over.
class IntervalTimer : public SchedulerTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalTimer, FiresAtMostOncePerTickAndNeverCatchesUp) {
    const IntervalCase& k = GetParam();
    int fires = 0;
    s->schedule(
        &a, TimerKey::of(1), [&](float) { ++fires; }, k.interval, kRepeatForever, 0, false);
    tickTimes(k.ticks, k.tick);
    EXPECT_EQ(fires, k.expectedFires) << "interval " << k.interval << " tick " << k.tick;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntervalTimer,
    ::testing::Values(IntervalCase{0.05f, 0.2f, 1, 1},        // once, not four times
                      IntervalCase{0.05f, 0.2f, 3, 3},        // and once per later tick
                      IntervalCase{0.1f, 1.0f / 60, 60, 10},  // 6 frames of 1/60 reach 0.1
                      IntervalCase{0.25f, 0.1f, 10, 3},       // remainder dropped: every 3rd tick
                      IntervalCase{0.0f, 0.3f, 5, 5}));       // interval 0: every tick

TEST_F(SchedulerTest, CallbackGetsTheElapsedTimeSinceItsLastCall) {
    std::vector<float> dts;
    s->schedule(
        &a, TimerKey::of(1), [&](float dt) { dts.push_back(dt); }, 0.25f, kRepeatForever, 0, false);
    tickTimes(6, 0.1f);
    ASSERT_EQ(dts.size(), 2u);
    // The ticks reach 0.1, 0.2 and 0.3, so the third is the first past 0.25, and the callback gets
    // the full 0.3 rather than the interval. The extra 0.05 is not carried over, so the next call
    // comes three ticks later, at the sixth.
    EXPECT_NEAR(dts[0], 0.3f, 1e-5f);
    EXPECT_NEAR(dts[1], 0.3f, 1e-5f);
}

TEST_F(SchedulerTest, RepeatRMeansRPlusOneCalls) {
    int fires = 0;
    s->schedule(
        &a, TimerKey::of(1), [&](float) { ++fires; }, 0.1f, 2, 0, false);
    // Ten ticks leave room for ten calls, so it is the repeat count of 2 that ends the timer,
    // after the first call and two repeats.
    tickTimes(10, 0.1f);
    EXPECT_EQ(fires, 3);
    EXPECT_FALSE(s->isScheduled(&a, TimerKey::of(1)));
}

TEST_F(SchedulerTest, FirstDelayThenInterval) {
    std::vector<int> fireTicks;
    int tickNo = 0;
    s->schedule(
        &a, TimerKey::of(1), [&](float) { fireTicks.push_back(tickNo); }, 0.2f, kRepeatForever,
        0.5f, false);
    for (tickNo = 1; tickNo <= 10; ++tickNo) s->tick(0.1f);
    // The delay of 0.5 ends on tick 5. From then on the 0.2 interval takes two ticks each time,
    // giving 7 and 9.
    EXPECT_EQ(fireTicks, (std::vector<int>{5, 7, 9}));
}

TEST_F(SchedulerTest, OneShotFiresOnceAfterItsDelay) {
    int fires = 0;
    s->scheduleOnce(
        &a, TimerKey::of(1), [&](float) { ++fires; }, 0.3f, false);
    // Only 0.2 of the 0.3 delay has passed. The ten ticks that follow would show a second call if
    // the timer were not removed after its first.
    tickTimes(2, 0.1f);
    EXPECT_EQ(fires, 0);
    tickTimes(10, 0.1f);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(s->timerCount(), 0);
}

TEST_F(SchedulerTest, UnscheduleFromInsideTheRunningCallback) {
    int fires = 0;
    TimerKey key = TimerKey::of(1);
    s->schedule(
        &a, key,
        [&](float) {
            ++fires;
            // Removes the entry whose callback is executing, so the scheduler must cope with the
            // entry ending under its own walk.
            s->unschedule(&a, key);
        },
        0, kRepeatForever, 0, false);
    int updates = 0;
    s->scheduleUpdate(&b, 0, false, [&](float) {
        ++updates;
        s->unscheduleUpdate(&b);
    });
    tickTimes(3, 0.1f);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(s->timerCount(), 0);
    EXPECT_EQ(s->updateCount(), 0);
}

TEST_F(SchedulerTest, CallbackMayUnscheduleAnotherTargetDueInTheSameTick) {
    int bFires = 0;
    s->schedule(
        &a, TimerKey::of(1), [&](float) { s->unscheduleAllForTarget(&b); }, 0, kRepeatForever, 0,
        false);
    s->schedule(
        &b, TimerKey::of(1), [&](float) { ++bFires; }, 0, kRepeatForever, 0, false);
    // Both timers are due, and a's, scheduled first, runs first. The removal has to count at once,
    // not from the next tick.
    s->tick(0.1f);
    EXPECT_EQ(bFires, 0);
}

TEST_F(SchedulerTest, CallbackMayRescheduleItselfWithANewInterval) {
    int fires = 0;
    TimerKey key = TimerKey::of(1);
    // The function refers to itself by reference in order to schedule itself again, so it must
    // outlive the ticks below.
    std::function<void(float)> fn = [&](float) {
        ++fires;
        s->schedule(&a, key, fn, 0.3f, kRepeatForever, 0, false);  // replaces the running entry
    };
    s->schedule(&a, key, fn, 0.1f, kRepeatForever, 0, false);
    tickTimes(7, 0.1f);
    // The first call comes after 0.1; the replacement then waits 0.3, or three ticks, each time.
    EXPECT_EQ(fires, 3);  // ticks 1, 4, 7
    EXPECT_EQ(s->timerCount(), 1);
}

TEST_F(SchedulerTest, WhatIsScheduledDuringATickFirstRunsOnTheNext) {
    int late = 0;
    s->scheduleUpdate(&a, 0, false, [&](float) {
        // Priority -10 would place b ahead of a, yet b must still wait for the next tick. The
        // check keeps a from scheduling it again on the second tick.
        if (!s->isUpdateScheduled(&b)) s->scheduleUpdate(&b, -10, false, [&](float) { ++late; });
    });
    s->tick(0.1f);
    EXPECT_EQ(late, 0);
    s->tick(0.1f);
    EXPECT_EQ(late, 1);
}

TEST_F(SchedulerTest, PausedTargetKeepsItsTimeAndMissesNothingAfterResume) {
    int fires = 0;
    int updates = 0;
    s->schedule(
        &a, TimerKey::of(1), [&](float) { ++fires; }, 0.3f, kRepeatForever, 0, false);
    s->scheduleUpdate(&a, 0, false, [&](float) { ++updates; });
    tickTimes(2, 0.1f);  // 0.2 elapsed
    s->pauseTarget(&a);
    EXPECT_TRUE(s->isTargetPaused(&a));
    // A whole second passes while paused and must not count towards the interval.
    tickTimes(10, 0.1f);
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(updates, 2);
    s->resumeTarget(&a);
    s->tick(0.1f);
    // The 0.2 gathered before the pause plus this 0.1 reaches 0.3. Had the pause cleared the
    // elapsed time, two more ticks would be needed.
    EXPECT_EQ(fires, 1);
}

TEST_F(SchedulerTest, NewEntriesOfAPausedTargetStartPaused) {
    int fires = 0;
    // The target has no entries yet, so the pause has to be remembered for the target itself and
    // applied to whatever is scheduled later.
    s->pauseTarget(&a);
    s->schedule(
        &a, TimerKey::of(1), [&](float) { ++fires; }, 0, kRepeatForever, 0, false);
    s->tick(0.1f);
    EXPECT_EQ(fires, 0);
    s->resumeTarget(&a);
    s->tick(0.1f);
    EXPECT_EQ(fires, 1);
}

TEST_F(SchedulerTest, TimeScaleStretchesTime) {
    std::vector<float> dts;
    s->scheduleUpdate(&a, 0, false, [&](float dt) { dts.push_back(dt); });
    s->setTimeScale(0.5f);
    s->tick(0.2f);
    s->setTimeScale(-3);  // clamped
    // A negative scale acts as zero: the update is still called, with a step of 0, and time never
    // runs backwards.
    s->tick(0.2f);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_FLOAT_EQ(dts[0], 0.1f);
    EXPECT_FLOAT_EQ(dts[1], 0.0f);
}

TEST_F(SchedulerTest, NestedSchedulerRunsOnItsOwnTimeScale) {
    // The lambda below captures only a raw pointer, so this RefPtr is what keeps the inner
    // scheduler alive.
    RefPtr<Scheduler> inner(Scheduler::create());
    inner->setTimeScale(1.3f);
    Scheduler* raw = inner.get();
    s->scheduleUpdate(raw, 0, false, [raw](float dt) { raw->tick(dt); });
    float innerTime = 0;
    float outerTime = 0;
    inner->scheduleUpdate(&a, 0, false, [&](float dt) { innerTime += dt; });
    s->scheduleUpdate(&b, 0, false, [&](float dt) { outerTime += dt; });
    tickTimes(10, 0.1f);
    EXPECT_NEAR(outerTime, 1.0f, 1e-5f);
    // Ten ticks of 0.1 at scale 1.3 give 1.3, while the outer scheduler's own update sees 1.0.
    EXPECT_NEAR(innerTime, 1.3f, 1e-5f);
    // The outer scheduler lives until TearDown but inner is released at the end of this test, so
    // the entry holding the raw pointer is removed first.
    s->unscheduleAll();
}

TEST_F(SchedulerTest, MoveTargetCarriesElapsedTime) {
    RefPtr<Scheduler> other(Scheduler::create());
    int fires = 0;
    s->schedule(
        &a, TimerKey::of(1), [&](float) { ++fires; }, 0.3f, kRepeatForever, 0, false);
    tickTimes(2, 0.1f);
    s->moveTarget(&a, *other);
    EXPECT_EQ(s->timerCount(), 0);
    // The timer arrives with 0.2 already elapsed, so a single tick of 0.1 on the new scheduler
    // reaches its 0.3.
    other->tick(0.1f);
    EXPECT_EQ(fires, 1);
}

TEST_F(SchedulerTest, UnscheduleOfANeverScheduledKeyIsMisuseButARunOutTimerIsNot) {
    // These log and assert settings are not part of the scheduler, so they are put back at the end
    // for the tests that follow.
    engine::setMisuseAsserts(false);
    engine::setLogToStderr(false);
    std::vector<std::string> lines;
    int id = engine::addLogListener([&](const std::string& l) { lines.push_back(l); });

    s->scheduleOnce(
        &a, TimerKey::of(1), [](float) {}, 0, false);
    s->tick(0.1f);
    s->unschedule(&a, TimerKey::of(1));  // ran out: quiet
    EXPECT_TRUE(lines.empty());
    s->unschedule(&a, TimerKey::of(2));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("never scheduled"), std::string::npos);

    engine::removeLogListener(id);
    engine::setLogToStderr(true);
    engine::setMisuseAsserts(true);
}

TEST_F(SchedulerTest, SteadyTicksDoNotGrowTheEntryLists) {
    // Finished one-shots must be freed, or a game scheduling one per tap
    // would grow the walk every frame.
    for (int i = 0; i < 100; ++i) {
        // Every pass uses a new key, so an unfreed timer would add to the count instead of being
        // replaced by the next one.
        s->scheduleOnce(
            &a, TimerKey::of(static_cast<std::uintptr_t>(i)), [](float) {}, 0, false);
        s->tick(0.1f);
    }
    EXPECT_EQ(s->timerCount(), 0);
}

}  // namespace
