/*
 * Shows an Animation's pictures on a node according to elapsed time. startWithTarget() saves the
 * old picture if asked and has the node resolve the frames; each seek() then works out an index,
 * which show() passes to the node only when it changed. stop() puts the saved picture back. The
 * Node defaults at the end report no picture and hand frames back unresolved.
 */
#include "engine/actions/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action_detail.h"
#include "engine/core/log.h"
#include "engine/nodes/node.h"

namespace engine {

Animation* Animation::create() {
    return autoreleased(new Animation());
}

Animation* Animation::create(std::vector<AnimationFrame> frames, float delayPerFrame,
                             unsigned int loops) {
    Animation* a = create();
    a->frames_ = std::move(frames);
    a->setDelayPerFrame(delayPerFrame);
    a->loops_ = loops;
    return a;
}

void Animation::setDelayPerFrame(float seconds) {
    if (!(seconds >= 0.0f)) {
        reportMisuse("Animation::setDelayPerFrame: negative delay %g, using 0",
                     static_cast<double>(seconds));
        seconds = 0.0f;
    }
    delay_ = seconds;
}

double Animation::totalDuration() const {
    return static_cast<double>(frames_.size()) * delay_ * loops_;
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        reportMisuse("Animate::create: null animation");
        return nullptr;
    }
    return autoreleased(new Animate(animation));
}

Animate::Animate(Animation* animation) : animation_(animation) {
    animation_->retain();
    // Taken once: later changes to the Animation's frames, delay or loops leave this duration as
    // it is.
    setDuration(animation_->totalDuration(), "Animate");
}

Animate::~Animate() {
    animation_->release();
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Matches no index, so a new pass sends its first picture even if that one was shown last.
    shown_ = -1;
    restorePending_ = animation_->restoreOriginalFrame() && !animation_->frames().empty();
    if (restorePending_) original_ = target->currentFrame();
    // Resolved once per node: a repeat starts the animation again each pass.
    if (preparedFor_ != target || prepared_.size() != animation_->frames().size()) {
        // An Animation's frames can only be appended to, so a differing count is enough to spot an
        // outdated list.
        prepared_.clear();
        for (const AnimationFrame& frame : animation_->frames())
            prepared_.push_back(target->prepareFrame(frame));
        preparedFor_ = target;
    }
}

void Animate::show(std::size_t index) {
    if (static_cast<long>(index) == shown_) return;
    shown_ = static_cast<long>(index);
    // Frames appended during the run have no resolved entry and go to the node as they are.
    target_->showFrame(index < prepared_.size() ? prepared_[index] : animation_->frames()[index]);
}

void Animate::update(float t) {
    seek(t >= 1.0f ? duration_ : t * duration_);
}

void Animate::seek(double seconds) {
    if (!target_) return;
    const auto& frames = animation_->frames();
    if (frames.empty() || animation_->loops() == 0) return;
    const std::size_t count = frames.size();
    const double delay = animation_->delayPerFrame();
    // A zero delay would divide by zero below, and at the end the modulo would wrap round to the
    // first picture; both show the last one instead.
    if (delay <= 0.0 || reached(seconds, duration_)) {
        show(count - 1);
        return;
    }
    // Counted in whole frames so that long loops keep their precision.
    double frame = std::floor((std::max(0.0, seconds) + kActionTimeTolerance) / delay);
    // With 3 frames of 0.1 s and 2 loops, 0.45 s gives frame 4, and 4 mod 3 shows index 1.
    show(static_cast<std::size_t>(std::fmod(frame, static_cast<double>(count))));
}

void Animate::stop() {
    if (target_ && restorePending_) {
        restorePending_ = false;
        target_->showFrame(original_);
    }
    original_ = AnimationFrame{};
    IntervalAction::stop();
}

}  // namespace engine

namespace engine {

// Nodes that show pictures (sprites) override these.
AnimationFrame Node::currentFrame() const {
    return {};
}
AnimationFrame Node::prepareFrame(const AnimationFrame& frame) const {
    return frame;
}

}  // namespace engine
