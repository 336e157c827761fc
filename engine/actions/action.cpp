/*
 * Turns elapsed time into progress for timed and one-shot actions. An interval action sums frame
 * times in step(), and seek() converts the sum into the progress given to update().
 * startWithTarget() has to come first, as it resets the clock or the fired flag.
 */
#include "engine/actions/action.h"

#include <algorithm>

#include "engine/actions/action_detail.h"
#include "engine/core/log.h"

namespace engine {

void FiniteTimeAction::seek(double seconds) {
    if (duration_ <= 0.0) {
        update(1.0f);
        return;
    }
    update(progressAt(seconds, duration_));
}

void FiniteTimeAction::setDuration(double seconds, const char* who) {
    // Negated so that NaN, which fails the comparison, also becomes 0.
    if (!(seconds >= 0.0)) {
        reportMisuse("%s: negative duration %g, using 0", who, seconds);
        seconds = 0.0;
    }
    duration_ = seconds;
}

bool IntervalAction::isDone() const {
    return started_ && reached(elapsed_, duration_);
}

void IntervalAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
    started_ = true;
}

void IntervalAction::step(float dt) {
    if (!started_) return;
    elapsed_ += std::max(0.0f, dt);
    seek(elapsed_);
}

void InstantAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
    fired_ = false;
}

void InstantAction::step(float dt) {
    (void)dt;
    update(1.0f);
}

void InstantAction::update(float t) {
    (void)t;
    done_ = true;
    if (fired_ || !target_) return;
    // Set before fire(), so an effect that leads back into update() cannot fire twice.
    fired_ = true;
    fire();
}

}  // namespace engine
