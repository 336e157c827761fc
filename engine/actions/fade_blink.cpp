/*
 * Changes a node's opacity or visibility as a function of progress. Each action records the node's
 * state in startWithTarget() and works from that record in update(), so the start must come first.
 */
#include "engine/actions/fade_blink.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action_detail.h"
#include "engine/core/log.h"
#include "engine/nodes/node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity, "FadeTo"));
}

FadeTo::FadeTo(float duration, uint8_t opacity, const char* who) : to_(opacity) {
    setDuration(duration, who);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Read at the start, not at creation, so a fade inside a sequence goes on from the opacity
    // left by earlier actions.
    from_ = target->opacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float value = std::lerp(static_cast<float>(from_), static_cast<float>(to_), t);
    // Halfway from 255 to 0 the value 127.5 rounds to 128. The clamp comes before the cast, which
    // could not hold a value outside 0-255.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}

FadeIn::FadeIn(float duration) : FadeTo(duration, 255, "FadeIn") {}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

FadeOut::FadeOut(float duration) : FadeTo(duration, 0, "FadeOut") {}

Blink* Blink::create(float duration, int times) {
    return autoreleased(new Blink(duration, times));
}

Blink::Blink(float duration, int times) : times_(times) {
    setDuration(duration, "Blink");
    if (times_ < 0) {
        reportMisuse("Blink: negative blink count %d, using 0", times_);
        times_ = 0;
    }
}

void Blink::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    originalVisible_ = target->visible();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.0f || times_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // With 2 blinks, t = 0.1 gives phase 0.2, hidden, and t = 0.3 gives 0.6, shown.
    double phase = static_cast<double>(t) * times_;
    target_->setVisible(phase - std::floor(phase) >= 0.5);
}

void Blink::stop() {
    // Must run before the base stop, while the target is still set.
    if (target_) target_->setVisible(originalVisible_);
    IntervalAction::stop();
}

}  // namespace engine
