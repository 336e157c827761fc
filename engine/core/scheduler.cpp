/*
 * Runs per-frame callbacks and interval timers, filed under opaque target pointers. tick() walks
 * snapshots of raw pointers, so a callback may add, replace or remove entries while the walk goes
 * on. Removing only marks an entry dead; compact() frees it once tickDepth_ is back to 0, because
 * a snapshot may still point at it. Lookups skip the dead ones, so to callers an entry is gone at
 * once.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {
// Float sums of frame times land a hair below the interval (6 x 1/60 < 0.1);
// without a little slack a 0.1 s timer at 60 fps would fire every 7th frame.
constexpr float kSlack = 1e-5f;
}  // namespace

Scheduler* Scheduler::create() {
    return createAutoreleased<Scheduler>();
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// At scale 0 callbacks still run: updates get a dt of 0, and a running timer with interval 0 and
// no delay pending still fires.
void Scheduler::setTimeScale(float scale) {
    timeScale_ = scale < 0 ? 0 : scale;
}

Scheduler::Update* Scheduler::findUpdate(const void* target) const {
    for (auto& u : updates_)
        if (!u->dead && u->target == target) return u.get();
    return nullptr;
}

Scheduler::Timer* Scheduler::findTimer(const void* target, TimerKey key) const {
    for (auto& t : timers_)
        if (!t->dead && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, TimerCallback fn) {
    if (!target || !fn) {
        reportMisuse("Scheduler::scheduleUpdate: null target or callback");
        return;
    }
    // The old entry dies in place, as its callback may be the one running now.
    if (Update* old = findUpdate(target)) {
        old->dead = true;
        needsCompact_ = true;
    }
    paused = paused || pausedTargets_.count(target) > 0;
    auto entry = std::make_unique<Update>(Update{target, priority, paused, false, std::move(fn)});
    // After every entry of the same or lower priority: ties keep arrival order.
    auto pos =
        std::upper_bound(updates_.begin(), updates_.end(), priority,
                         [](int p, const std::unique_ptr<Update>& u) { return p < u->priority; });
    // The search needs updates_ sorted by priority; dead entries keep their place, so it stays
    // sorted. With priorities 0, 5, 5, 10 a new 5 goes in just before the 10.
    updates_.insert(pos, std::move(entry));
    if (tickDepth_ == 0) compact();
}

void Scheduler::unscheduleUpdate(const void* target) {
    if (Update* u = findUpdate(target)) {
        u->dead = true;
        needsCompact_ = true;
        if (tickDepth_ == 0) compact();
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    return findUpdate(target) != nullptr;
}

void Scheduler::schedule(const void* target, TimerKey key, TimerCallback fn, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!target || !fn) {
        reportMisuse("Scheduler::schedule: null target or callback");
        return;
    }
    if (interval < 0 || delay < 0) {
        reportMisuse("Scheduler::schedule: negative interval %g or delay %g", interval, delay);
        interval = std::max(interval, 0.0f);
        delay = std::max(delay, 0.0f);
    }
    float elapsed = 0;
    // The time already waited counts towards the new timing: 0.3 s into a timer, a replacement
    // with interval 0.4 and no delay is due 0.1 s later.
    if (Timer* old = findTimer(target, key)) {
        // Replace rather than edit: the old callback may be the one running
        // right now, and it must outlive its own call.
        elapsed = old->elapsed;
        // A paused timer stays paused when replaced, even if the caller passes false.
        paused = paused || old->paused;
        old->dead = true;
        needsCompact_ = true;
    }
    paused = paused || pausedTargets_.count(target) > 0;
    // The count of calls starts at 0 again. A delay of 0 leaves useDelay off, so the first call
    // waits one full interval.
    timers_.push_back(
        std::make_unique<Timer>(Timer{target, key, std::move(fn), interval, delay, elapsed, repeat,
                                      0u, delay > 0, paused, false}));
    if (tickDepth_ == 0) compact();
}

// Repeat 0 means a single call, and with interval 0 a delay of 0 is due at the next timer pass
// that sees it.
void Scheduler::scheduleOnce(const void* target, TimerKey key, TimerCallback fn, float delay,
                             bool paused) {
    schedule(target, key, std::move(fn), 0, 0, delay, paused);
}

void Scheduler::unschedule(const void* target, TimerKey key) {
    if (Timer* t = findTimer(target, key)) {
        t->dead = true;
        retire(target, key);
        needsCompact_ = true;
        if (tickDepth_ == 0) compact();
        return;
    }
    // A key that ran out or was unscheduled before is accepted quietly, which lets callers
    // unschedule twice.
    for (const Retired& r : retired_)
        if (r.target == target && r.key == key) return;
    reportMisuse("Scheduler::unschedule: timer was never scheduled for target %p", target);
}

bool Scheduler::isScheduled(const void* target, TimerKey key) const {
    return findTimer(target, key) != nullptr;
}

// Remembers a finished key once, for unschedule() to look up. It stays until all of the target's
// entries, or all entries, are unscheduled.
void Scheduler::retire(const void* target, TimerKey key) {
    for (const Retired& r : retired_)
        if (r.target == target && r.key == key) return;
    retired_.push_back({target, key});
}

void Scheduler::forgetRetired(const void* target) {
    std::erase_if(retired_, [target](const Retired& r) { return r.target == target; });
}

// Also drops the target's pause and finished keys, so that a later object at the same address
// inherits neither.
void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& u : updates_)
        if (u->target == target) u->dead = true;
    for (auto& t : timers_)
        if (t->target == target) t->dead = true;
    forgetRetired(target);
    pausedTargets_.erase(target);
    needsCompact_ = true;
    if (tickDepth_ == 0) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& u : updates_) u->dead = true;
    for (auto& t : timers_) t->dead = true;
    retired_.clear();
    pausedTargets_.clear();
    needsCompact_ = true;
    if (tickDepth_ == 0) compact();
}

void Scheduler::pauseTarget(const void* target) {
    if (!target) return;
    pausedTargets_.insert(target);
    for (auto& u : updates_)
        if (u->target == target) u->paused = true;
    for (auto& t : timers_)
        if (t->target == target) t->paused = true;
}

// Also starts entries that were scheduled with paused set, not just those stopped by
// pauseTarget().
void Scheduler::resumeTarget(const void* target) {
    if (!target) return;
    pausedTargets_.erase(target);
    for (auto& u : updates_)
        if (u->target == target) u->paused = false;
    for (auto& t : timers_)
        if (t->target == target) t->paused = false;
}

// Tells only of pauseTarget(); entries scheduled as paused do not count.
bool Scheduler::isTargetPaused(const void* target) const {
    return pausedTargets_.count(target) > 0;
}

void Scheduler::moveTarget(const void* target, Scheduler& to) {
    if (&to == this || !target) return;
    // Read now, since unscheduleAllForTarget() below erases it.
    bool paused = isTargetPaused(target);
    for (auto& u : updates_) {
        if (u->dead || u->target != target) continue;
        // The callback is copied, not moved out, because it may be running at this moment.
        to.scheduleUpdate(target, u->priority, u->paused, u->fn);
        u->dead = true;
    }
    for (auto& t : timers_) {
        if (t->dead || t->target != target) continue;
        to.schedule(target, t->key, t->fn, t->interval, t->repeat, t->delay, t->paused);
        // schedule() starts a timer afresh, so its progress is put back here. With repeat 4 and 2
        // calls made, 3 remain, and a first delay already served is not waited for again.
        if (Timer* moved = to.findTimer(target, t->key)) {
            moved->elapsed = t->elapsed;
            moved->timesFired = t->timesFired;
            moved->useDelay = t->useDelay;
        }
        t->dead = true;
    }
    unscheduleAllForTarget(target);
    if (paused) to.pausedTargets_.insert(target);
}

// The list's size would be too high during a tick, when dead entries linger.
int Scheduler::updateCount() const {
    int n = 0;
    for (auto& u : updates_) n += u->dead ? 0 : 1;
    return n;
}

int Scheduler::timerCount() const {
    int n = 0;
    for (auto& t : timers_) n += t->dead ? 0 : 1;
    return n;
}

void Scheduler::fire(Timer& t) {
    float elapsed = t.elapsed;
    // Cleared before the call, so a callback that reschedules its own key passes on 0 and not the
    // time just used up.
    t.elapsed = 0;
    t.useDelay = false;
    ++t.timesFired;
    // With repeat 2, the counts 1 and 2 are not above it and 3 is, so the third call is the last.
    bool last = t.repeat != kRepeatForever && t.timesFired > t.repeat;
    if (last) {
        // Marked before the call so the callback sees it unscheduled and may
        // schedule the same key afresh.
        t.dead = true;
        retire(t.target, t.key);
        needsCompact_ = true;
    }
    // Entries live until compact(), after the tick, so the callback may
    // unschedule or reschedule itself while it runs.
    t.fn(elapsed);
}

void Scheduler::tick(float dt) {
    if (dt < 0) dt = 0;
    dt *= timeScale_;
    ++tickDepth_;

    // Walk snapshots (buffers keep their capacity, so a steady frame does not
    // allocate). Entries are only freed in compact(), never during the walk.
    size_t updateBase = updateWalk_.size();
    for (auto& u : updates_) updateWalk_.push_back(u.get());
    size_t updateEnd = updateWalk_.size();
    // Goes by index between fixed bounds: a nested tick() of this scheduler appends its own
    // snapshot behind this one, which may move the buffer, and cuts it off again.
    for (size_t i = updateBase; i < updateEnd; ++i) {
        Update* u = updateWalk_[i];
        // Checked at the moment of the call, so an earlier callback can stop or pause a later one
        // within the same tick.
        if (!u->dead && !u->paused) u->fn(dt);
    }
    updateWalk_.resize(updateBase);

    size_t timerBase = timerWalk_.size();
    for (auto& t : timers_) timerWalk_.push_back(t.get());
    size_t timerEnd = timerWalk_.size();
    for (size_t i = timerBase; i < timerEnd; ++i) {
        Timer* t = timerWalk_[i];
        if (t->dead || t->paused) continue;
        t->elapsed += dt;
        // The delay holds until the first call: delay 1 and interval 0.5 make a timer due after 1
        // s and then every 0.5 s.
        float due = t->useDelay ? t->delay : t->interval;
        if (t->elapsed + kSlack >= due) fire(*t);
    }
    timerWalk_.resize(timerBase);

    --tickDepth_;
    if (tickDepth_ == 0 && needsCompact_) compact();
}

// Must not run during a walk. Erasing keeps the order of the rest, which scheduleUpdate() relies
// on.
void Scheduler::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase_if(updates_, [](const std::unique_ptr<Update>& u) { return u->dead; });
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
}

}  // namespace engine
