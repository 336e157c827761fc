/*
 * Bends the progress of an interval action. The wrapper takes over the inner action's duration,
 * sends each t through ease() and hands the result to the inner update(), so only the pace
 * changes, not the length. The inner action is retained for the wrapper's lifetime and is started
 * and stopped along with it.
 */
#include "engine/actions/ease.h"

#include <cmath>
#include <numbers>

#include "engine/actions/action_detail.h"
#include "engine/core/log.h"

namespace engine {

namespace easing {

float exponentialOut(float t) {
    // The formula alone would end at 1 - 2^-10, about 0.999, and leave the inner action just short
    // of its goal.
    if (t >= 1.0f) return 1.0f;
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

float sineIn(float t) {
    if (t >= 1.0f) return 1.0f;
    return 1.0f - std::cos(t * std::numbers::pi_v<float> * 0.5f);
}

float sineOut(float t) {
    if (t >= 1.0f) return 1.0f;
    return std::sin(t * std::numbers::pi_v<float> * 0.5f);
}

// Four pieces of one parabola, each shifted to its own low point. As k is 2.75 squared, the first
// piece reaches 1 at t = 1 / 2.75. At t = 0.5 the second gives 7.5625 * 0.04545^2 + 0.75, about
// 0.766.
float bounceOut(float t) {
    if (t >= 1.0f) return 1.0f;
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

}  // namespace easing

EaseAction::EaseAction(IntervalAction* inner) : inner_(inner) {
    inner_->retain();
    duration_ = inner_->duration();
}

EaseAction::~EaseAction() {
    inner_->release();
}

template <typename T>
T* EaseAction::make(IntervalAction* inner, const char* who) {
    if (!inner) {
        reportMisuse("%s::create: null action", who);
        return nullptr;
    }
    return autoreleased(new T(inner));
}

void EaseAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

// A stopped wrapper has no target and leaves the inner action alone.
void EaseAction::update(float t) {
    if (target_) inner_->update(ease(t));
}

void EaseAction::stop() {
    inner_->stop();
    IntervalAction::stop();
}

void EaseAction::screenChanged(const Replacement& change) {
    inner_->screenChanged(change);
}

EaseExponentialOut* EaseExponentialOut::create(IntervalAction* inner) {
    return make<EaseExponentialOut>(inner, "EaseExponentialOut");
}

EaseSineIn* EaseSineIn::create(IntervalAction* inner) {
    return make<EaseSineIn>(inner, "EaseSineIn");
}

EaseSineOut* EaseSineOut::create(IntervalAction* inner) {
    return make<EaseSineOut>(inner, "EaseSineOut");
}

EaseBounceOut* EaseBounceOut::create(IntervalAction* inner) {
    return make<EaseBounceOut>(inner, "EaseBounceOut");
}

}  // namespace engine

namespace engine {

// Passed on so that a wrapped MoveTo shifts its absolute points.
void EaseAction::shiftBy(Vec2 delta) {
    if (inner_) inner_->shiftBy(delta);
}

}  // namespace engine
