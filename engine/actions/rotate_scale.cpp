/*
 * Turns and scales a node over time. Each action is built with its goal, reads the node's present
 * rotation or scale in startWithTarget(), and from then on computes the value for t from those
 * stored numbers, not from the last frame's value. ScaleBy only works out its goal at the start
 * and leaves the stepping to ScaleTo.
 */
#include "engine/actions/rotate_scale.h"

#include <cmath>

#include "engine/actions/action_detail.h"
#include "engine/nodes/node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

RotateBy::RotateBy(float duration, float degrees) : degrees_(degrees) {
    setDuration(duration, "RotateBy");
}

void RotateBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->rotation();
}

void RotateBy::update(float t) {
    // The angle is not folded, so 720 degrees makes two full turns.
    if (target_) target_->setRotation(start_ + degrees_ * t);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

RotateTo::RotateTo(float duration, float degrees) : to_(degrees) {
    setDuration(duration, "RotateTo");
}

void RotateTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The turn left to do, folded into [-180, 180).
    float turn = std::fmod(to_ - target->rotation(), 360.0f);
    // fmod keeps the sign of the difference and stays within one turn, so a single correction is
    // enough. From 350 to 10 the remainder is -340, which becomes a turn of 20; exactly 180
    // becomes -180.
    if (turn >= 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    turn_ = turn;
}

void RotateTo::update(float t) {
    // Counted back from the target so that the last step lands on it exactly;
    // the first step may show the start angle plus or minus whole turns.
    if (target_) target_->setRotation(to_ - turn_ * (1.0f - t));
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale, "ScaleTo"));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY, "ScaleTo"));
}

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY, const char* who)
    : endX_(scaleX), endY_(scaleY) {
    setDuration(duration, who);
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScale(std::lerp(startX_, endX_, t), std::lerp(startY_, endY_, t));
}

void ScaleTo::screenChanged(const Replacement& change) {
    // Scaling both ends by the same factor scales every step between them alike, so the action
    // carries on without a jump relative to the new placement.
    startX_ *= change.scaleX;
    startY_ *= change.scaleY;
    endX_ *= change.scaleX;
    endY_ *= change.scaleY;
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return autoreleased(new ScaleBy(duration, factor, factor));
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

ScaleBy::ScaleBy(float duration, float factorX, float factorY)
    : ScaleTo(duration, factorX, factorY, "ScaleBy"), factorX_(factorX), factorY_(factorY) {}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the ends given to the constructor. The factors are kept apart because the ends are
    // overwritten here: a factor of 3 on a node at scale 2 ends at 6.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

}  // namespace engine
