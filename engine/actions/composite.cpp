/*
 * Runs child actions on a clock of their own. The interval composites turn a fraction into seconds
 * in update() and pass it to seek(), which brings the children to that time; the endless repeat
 * gathers frame time in step() instead. startWithTarget() comes first, since it resets the
 * progress that later calls build on. Children are retained while the composite is built and
 * released in its destructor. A child may call back into code that stops the composite, so the
 * walks look at target_ between calls and leave as soon as it is null.
 */
#include "engine/actions/composite.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action_detail.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Takes one reference per entry kept, so an action listed twice is retained twice, and
// releaseAll() gives both back. The index counts nulls too: for {a, null, b} the log names entry 1
// and two actions come back.
template <class List>
std::vector<FiniteTimeAction*> retainAll(const List& actions, const char* who) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    std::size_t index = 0;
    for (FiniteTimeAction* a : actions) {
        if (a) {
            a->retain();
            out.push_back(a);
        } else {
            logWarning("%s: entry %zu is null, skipped", who, index);
        }
        ++index;
    }
    return out;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}

// A pass of a repeat whose action takes no time fires every pass at once;
// beyond this many that would hang the frame, so such repeats are cut short.
constexpr unsigned int kMaxInstantPasses = 10000;
// A frame may finish at most this many passes of an endless repeat; a longer
// frame (a debugger stop) drops the rest instead of freezing.
constexpr int kMaxPassesPerStep = 1000;

}  // namespace

// --- Delay ---

Delay* Delay::create(float duration) {
    return autoreleased(new Delay(duration));
}

Delay::Delay(float duration) {
    setDuration(duration, "Delay");
}

// --- Sequence ---

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Sequence(retainAll(actions, "Sequence::create")));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(retainAll(actions, "Sequence::create")));
}

// Takes over the references that `retained` already holds. Durations 1, 0, 2 give ends_ 1, 1, 3,
// so a child that takes no time has the same start and end.
Sequence::Sequence(std::vector<FiniteTimeAction*> retained) : children_(std::move(retained)) {
    ends_.reserve(children_.size());
    double sum = 0.0;
    for (FiniteTimeAction* a : children_) {
        sum += a->duration();
        ends_.push_back(sum);
    }
    setDuration(sum, "Sequence");
}

Sequence::~Sequence() {
    releaseAll(children_);
}

// No child is started here. seek() starts each one when its turn comes, so it reads the state the
// earlier children left on the node.
void Sequence::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    seek(t >= 1.0f ? duration_ : t * duration_);
}

// With durations 1, 0, 2, a first seek(1.5) starts child 0, seeks it to 1 and stops it, does the
// same with child 1 at time 0, then starts child 2 and seeks it to 0.5.
void Sequence::seek(double seconds) {
    const std::size_t n = children_.size();
    double now = std::clamp(seconds, 0.0, duration_);
    while (current_ < n) {
        FiniteTimeAction* child = children_[current_];
        if (!currentStarted_) {
            // Set before the call, so that a stop() made from inside the child's start still
            // reaches the child.
            currentStarted_ = true;
            child->startWithTarget(target_);
            // Every call out may stop this sequence (a callback that stops the
            // node's actions); then target_ is null and we must not go on.
            if (!target_) return;
        }
        const double start = startOf(current_);
        const double end = ends_[current_];
        if (!reached(now, end)) {
            // Before `start` only when an easing curve dips back into a child
            // already finished; that child is not undone.
            child->seek(std::max(0.0, now - start));
            return;
        }
        // The child is taken to the end of its slot before it is stopped, so its final state is
        // applied even when the frame jumps far past it.
        child->seek(end - start);
        if (!target_) return;
        child->stop();
        if (!target_) return;
        currentStarted_ = false;
        ++current_;
    }
}

// Only the child under way needs stopping, because seek() has already stopped the finished ones
// and the later ones never started.
void Sequence::stop() {
    if (currentStarted_ && current_ < children_.size()) {
        currentStarted_ = false;
        children_[current_]->stop();
    }
    IntervalAction::stop();
}

// Children still waiting are told as well: a MoveBy with a distance function has to renew its
// distance before its turn.
void Sequence::screenChanged(const Replacement& change) {
    for (FiniteTimeAction* child : children_) child->screenChanged(change);
}

// --- Spawn ---

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return autoreleased(new Spawn(actions));
}

// Durations 1, 3, 2 give 3; with no children the length is 0.
Spawn::Spawn(std::initializer_list<FiniteTimeAction*> actions)
    : children_(retainAll(actions, "Spawn::create")) {
    double longest = 0.0;
    for (FiniteTimeAction* a : children_)
        longest = std::max(longest, static_cast<double>(a->duration()));
    setDuration(longest, "Spawn");
}

Spawn::~Spawn() {
    releaseAll(children_);
}

void Spawn::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Below zero on purpose: with 0 here, a child that takes no time would count as already
    // resting at its end and never get its seek.
    last_ = -1.0;
    running_ = true;
    for (FiniteTimeAction* child : children_) {
        child->startWithTarget(target);
        if (!target_) return;
    }
}

void Spawn::update(float t) {
    seek(t >= 1.0f ? duration_ : t * duration_);
}

void Spawn::seek(double seconds) {
    if (!running_) return;
    double now = std::clamp(seconds, 0.0, duration_);
    // Snaps a time within the tolerance of the end to the end itself, so the longest children
    // finish exactly.
    if (reached(now, duration_)) now = duration_;
    for (FiniteTimeAction* child : children_) {
        // With children of 1 and 3 seconds, seek(2) rests the first at 1 and seek(2.5) skips it.
        // If a curve then dips to 0.5, the first child is sought again and moves back, unlike in a
        // sequence.
        const double d = child->duration();
        // A child that already rests at its end is left alone.
        if (last_ >= d && now >= d) continue;
        child->seek(std::min(now, d));
        if (!target_) return;
    }
    last_ = now;
}

// seek() stops no child, so all of them are stopped here, the resting ones included. Clearing
// running_ first keeps a nested stop() from going through them again.
void Spawn::stop() {
    if (running_) {
        running_ = false;
        for (FiniteTimeAction* child : children_) child->stop();
    }
    IntervalAction::stop();
}

void Spawn::screenChanged(const Replacement& change) {
    for (FiniteTimeAction* child : children_) child->screenChanged(change);
}

// --- Repeat ---

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        reportMisuse("Repeat::create: null action");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

// The inner duration is read once, so the total and the pass borders rest on the same figure: 3
// passes of 2 seconds last 6.
Repeat::Repeat(FiniteTimeAction* action, unsigned int times)
    : inner_(action), innerDuration_(action->duration()), times_(times) {
    inner_->retain();
    if (innerDuration_ <= 0.0 && times_ > kMaxInstantPasses) {
        logWarning("Repeat: %u passes of an action that takes no time, cut to %u", times_,
                   kMaxInstantPasses);
        times_ = kMaxInstantPasses;
    }
    setDuration(innerDuration_ * times_, "Repeat");
}

Repeat::~Repeat() {
    inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    done_ = 0;
    innerStarted_ = false;
}

// Opens a pass unless one is already open. False means the start got this repeat stopped, and the
// caller must return without touching the inner action.
bool Repeat::startInner() {
    if (!innerStarted_) {
        innerStarted_ = true;
        inner_->startWithTarget(target_);
    }
    return target_ != nullptr;
}

void Repeat::update(float t) {
    seek(t >= 1.0f ? duration_ : t * duration_);
}

// For 3 passes of 2 seconds, a first seek(5) gives pass 2 and local 1: two passes run to their
// end, then the third starts and is sought to 1.
void Repeat::seek(double seconds) {
    if (!target_ || times_ == 0) return;
    double now = std::clamp(seconds, 0.0, duration_);
    // The pass `now` falls in, counted in whole passes so that huge counts
    // keep their precision.
    unsigned int pass = times_;
    // Together with pass = times_ this finishes every pass. It stands at the end of the repeat and
    // for an action that takes no time, where the division below would be by zero.
    double local = innerDuration_;
    if (innerDuration_ > 0.0 && !reached(now, duration_)) {
        double passes = std::floor((now + kActionTimeTolerance) / innerDuration_);
        // The limit is applied while the value is still a double, since converting one too large
        // for unsigned int is undefined.
        pass = static_cast<unsigned int>(std::min(passes, static_cast<double>(times_)));
        // The tolerance can put `now` a hair before the start of its pass; the max keeps local
        // from going negative.
        local = std::max(0.0, now - pass * innerDuration_);
    }
    if (pass < done_) {
        // An easing curve dipping back: finished passes stay finished.
        pass = done_;
        local = 0.0;
    }
    while (done_ < pass) {
        if (!startInner()) return;
        inner_->seek(innerDuration_);
        if (!target_) return;
        // Cleared before the call, so that a stop() of this repeat from inside it does not stop
        // the inner action twice.
        innerStarted_ = false;
        inner_->stop();
        if (!target_) return;
        ++done_;
    }
    // The next pass opens in the same call, so the rest of the frame's time is not lost. After the
    // last pass nothing is started.
    if (done_ < times_) {
        if (!startInner()) return;
        inner_->seek(local);
    }
}

void Repeat::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    IntervalAction::stop();
}

void Repeat::screenChanged(const Replacement& change) {
    inner_->screenChanged(change);
}

// --- RepeatForever ---

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        reportMisuse("RepeatForever::create: null action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action) {
    inner_->retain();
}

RepeatForever::~RepeatForever() {
    inner_->release();
}

// The first pass opens at once, so step() can rely on a started inner action.
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    innerStarted_ = true;
    inner_->startWithTarget(target);
}

// A negative dt counts as zero. With a 0.5 second action at 0.4, a step of 0.7 makes 1.1: two
// passes finish and the third is sought to about 0.1.
void RepeatForever::step(float dt) {
    if (!target_) return;
    elapsed_ += std::max(0.0f, dt);
    const double d = inner_->duration();
    int passes = 0;
    // An action that takes no time runs once per frame.
    while (reached(elapsed_, d)) {
        inner_->seek(d);
        if (!target_) return;
        innerStarted_ = false;
        inner_->stop();
        if (!target_) return;
        elapsed_ = d > 0.0 ? elapsed_ - d : 0.0;
        // With a 0.001 second action and a 5 second frame, about 4 seconds remain after 1000
        // passes; fmod drops the whole passes among them and keeps the remainder.
        if (++passes >= kMaxPassesPerStep) elapsed_ = d > 0.0 ? std::fmod(elapsed_, d) : 0.0;
        innerStarted_ = true;
        inner_->startWithTarget(target_);
        if (!target_) return;
        // Time 0 always counts as reached for an action that takes no time, so without this return
        // the loop would not end.
        if (d <= 0.0) return;
    }
    inner_->seek(elapsed_);
}

void RepeatForever::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::screenChanged(const Replacement& change) {
    inner_->screenChanged(change);
}

}  // namespace engine

namespace engine {

// Children yet to start are shifted too, because a waiting MoveTo already holds an absolute end
// point.
void Sequence::shiftBy(Vec2 delta) {
    for (FiniteTimeAction* child : children_) child->shiftBy(delta);
}

void Spawn::shiftBy(Vec2 delta) {
    for (FiniteTimeAction* child : children_) child->shiftBy(delta);
}

void Repeat::shiftBy(Vec2 delta) {
    if (inner_) inner_->shiftBy(delta);
}

void RepeatForever::shiftBy(Vec2 delta) {
    if (inner_) inner_->shiftBy(delta);
}

}  // namespace engine
