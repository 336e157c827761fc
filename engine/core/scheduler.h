// The clock: per-frame updates and interval timers for any target, ticked
// once per frame by the director, or by another scheduler for a nested clock
// with its own time scale.
//
// Timing rules:
//  - tick(dt) scales dt by timeScale(), runs the per-frame updates (lower
//    priority first, equal priorities in order of scheduling), then the timers.
//  - An interval timer fires at most once per tick and never catches up: it
//    adds the tick's time to its elapsed time and fires when that reaches the
//    interval (or the first delay); the callback gets the elapsed time and the
//    remainder is dropped (elapsed starts again at 0). With an interval of
//    0.05 s and a 0.2 s tick it fires once, and once again on the next tick.
//  - repeat R means R + 1 calls; kRepeatForever never stops.
//  - Something scheduled during a tick first runs on the next tick.
//  - Unscheduling (also from inside the callback being run) takes effect at
//    once; the entry is freed after the tick.
// Targets are opaque keys and are not retained.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

using TimerCallback = std::function<void(float dt)>;

// Names one timer of a target: a member function pointer or a number.
struct TimerKey {
    std::array<unsigned char, 16> bytes{};

    template <class T, class R, class... A>
    static TimerKey of(R (T::*method)(A...)) {
        static_assert(sizeof(method) <= sizeof(TimerKey::bytes));
        TimerKey key;
        std::memcpy(key.bytes.data(), &method, sizeof(method));
        return key;
    }
    static TimerKey of(std::uintptr_t id) {
        TimerKey key;
        std::memcpy(key.bytes.data(), &id, sizeof(id));
        key.bytes[15] = 0xA5;  // never equal to a member pointer of the same bits
        return key;
    }
    bool operator==(const TimerKey&) const = default;
};

class Scheduler : public Ref {
  public:
    static Scheduler* create();
    Scheduler();
    ~Scheduler() override;
    bool init() { return true; }

    // dt in seconds; negative dt is treated as 0.
    void tick(float dt);
    float timeScale() const { return timeScale_; }
    // Negative scales are clamped to 0.
    void setTimeScale(float scale);

    // One per-frame callback per target; scheduling again replaces it.
    void scheduleUpdate(const void* target, int priority, bool paused, TimerCallback fn);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Interval in seconds (0 = every tick), delay before the first call.
    // Scheduling a key that is already scheduled replaces its callback and
    // timing and keeps its elapsed time.
    void schedule(const void* target, TimerKey key, TimerCallback fn, float interval,
                  unsigned repeat, float delay, bool paused);
    void scheduleOnce(const void* target, TimerKey key, TimerCallback fn, float delay, bool paused);
    // Unscheduling a key the target never scheduled is reported as misuse; a
    // timer that already ran out is quietly ignored.
    void unschedule(const void* target, TimerKey key);
    bool isScheduled(const void* target, TimerKey key) const;
    // Updates and timers of the target.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    // Paused targets keep their entries and elapsed time. A target paused here
    // also starts new entries paused.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Hands the target's updates and timers (with their elapsed time and
    // paused state) over to another scheduler.
    void moveTarget(const void* target, Scheduler& to);

    // Counts of live entries, for tests and the runner.
    int updateCount() const;
    int timerCount() const;

  private:
    struct Update {
        const void* target;
        int priority;
        bool paused;
        bool dead;
        TimerCallback fn;
    };
    struct Timer {
        const void* target;
        TimerKey key;
        TimerCallback fn;
        float interval;
        float delay;
        float elapsed;
        unsigned repeat;
        unsigned timesFired;
        bool useDelay;
        bool paused;
        bool dead;
    };
    struct Retired {
        const void* target;
        TimerKey key;
    };

    Update* findUpdate(const void* target) const;
    Timer* findTimer(const void* target, TimerKey key) const;
    void fire(Timer& t);
    void compact();
    void retire(const void* target, TimerKey key);
    void forgetRetired(const void* target);

    float timeScale_ = 1.0f;
    int tickDepth_ = 0;
    bool needsCompact_ = false;
    std::vector<std::unique_ptr<Update>> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<Update*> updateWalk_;
    std::vector<Timer*> timerWalk_;
    std::vector<Retired> retired_;
    std::unordered_set<const void*> pausedTargets_;
};

}  // namespace engine
