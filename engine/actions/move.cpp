/*
 * Places a node along a line or a hopping path as progress runs from 0 to 1. The "by" actions
 * compare the node's position with the one they last set and carry any difference into their start
 * point, while the "to" actions hold absolute points, overwrite the position on each update and
 * are moved through shiftBy().
 */
#include "engine/actions/move.h"

#include <cmath>

#include "engine/actions/action_detail.h"
#include "engine/core/log.h"
#include "engine/nodes/node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

MoveBy::MoveBy(float duration, Vec2 delta) : delta_(delta) {
    setDuration(duration, "MoveBy");
}

MoveBy* MoveBy::create(float duration, std::function<Vec2()> delta) {
    // The function is asked for the first distance before it is moved into deltaFor_; an empty one
    // gives a distance of zero.
    MoveBy* move = autoreleased(new MoveBy(duration, delta ? delta() : Vec2{0, 0}));
    move->deltaFor_ = std::move(delta);
    return move;
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->position();
    reached_ = 0.0f;
}

void MoveBy::screenChanged(const Replacement& /*change*/) {
    if (!deltaFor_) return;
    delta_ = deltaFor_();
    // Not under way (still to come in a sequence): it starts from wherever
    // the node is then.
    if (!target_) return;
    const Vec2 now = target_->position();
    // Picks the start that puts the present point on the new line at the same progress. Halfway
    // through a move of 100 from 0 the node is at 50; if the distance becomes 200, the start
    // becomes -50 and the end 150.
    start_ = Vec2{now.x - delta_.x * reached_, now.y - delta_.y * reached_};
    previous_ = now;
}

// If a move of 100 from 0 has set x to 50 and the node is then put at 10, the start becomes -40,
// and progress 0.6 gives 20.
void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last step is kept: shift our line.
    Vec2 now = target_->position();
    start_.x += now.x - previous_.x;
    start_.y += now.y - previous_.y;
    Vec2 p{start_.x + delta_.x * t, start_.y + delta_.y * t};
    target_->setPosition(p);
    previous_ = p;
    reached_ = t;
}

MoveTo* MoveTo::create(float duration, Vec2 to) {
    return autoreleased(new MoveTo(duration, to));
}

MoveTo::MoveTo(float duration, Vec2 to) : to_(to) {
    setDuration(duration, "MoveTo");
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = target->position();
}

void MoveTo::update(float t) {
    if (!target_) return;
    // std::lerp gives exactly `to` at t = 1, so no rounding error is left at the end.
    target_->setPosition(Vec2{std::lerp(start_.x, to_.x, t), std::lerp(start_.y, to_.y, t)});
}

// Both points shift, so the rest of the path keeps its shape. Before the start only to_ matters,
// as start_ is read anew then.
void MoveTo::shiftBy(Vec2 delta) {
    to_ += delta;
    start_ += delta;
}

JumpBy* JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

JumpBy::JumpBy(float duration, Vec2 delta, float height, int jumps, const char* who)
    : delta_(delta), height_(height), jumps_(jumps) {
    setDuration(duration, who);
    if (jumps_ < 0) {
        reportMisuse("%s: negative jump count %d, using 0", who, jumps_);
        jumps_ = 0;
    }
}

// With 2 jumps of height 40, t = 0.25 is half of the first hop: f = 0.5 and the arc is at its full
// 40. At t = 1, f is 0, so the path ends on `delta` with no arc left.
Vec2 JumpBy::offsetAt(float t, Vec2 delta, float height, int jumps) {
    double hops = static_cast<double>(t) * jumps;
    double f = hops - std::floor(hops);
    double y = height * 4.0 * f * (1.0 - f) + static_cast<double>(delta.y) * t;
    return Vec2{delta.x * t, static_cast<float>(y)};
}

void JumpBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    start_ = previous_ = target->position();
}

void JumpBy::update(float t) {
    if (!target_) return;
    Vec2 now = target_->position();
    // The same carrying over as in MoveBy::update(): a node placed elsewhere between steps goes on
    // hopping from there.
    start_.x += now.x - previous_.x;
    start_.y += now.y - previous_.y;
    Vec2 off = offsetAt(t, delta_, height_, jumps_);
    Vec2 p{start_.x + off.x, start_.y + off.y};
    target_->setPosition(p);
    previous_ = p;
}

JumpTo* JumpTo::create(float duration, Vec2 to, float height, int jumps) {
    return autoreleased(new JumpTo(duration, to, height, jumps));
}

JumpTo::JumpTo(float duration, Vec2 to, float height, int jumps)
    : JumpBy(duration, Vec2{0, 0}, height, jumps, "JumpTo"), to_(to) {}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = Vec2{to_.x - start_.x, to_.y - start_.y};
}

void JumpTo::shiftBy(Vec2 delta) {
    to_ += delta;
    start_ += delta;
}

// Takes only the arc from offsetAt(), by passing a zero delta. The position is set from absolute
// points, so outside changes to it are not kept as they are in JumpBy.
void JumpTo::update(float t) {
    if (!target_) return;
    // Along the straight line by interpolation, so the end is `to` exactly.
    float arc = offsetAt(t, Vec2{0, 0}, height_, jumps_).y;
    target_->setPosition(Vec2{std::lerp(start_.x, to_.x, t), std::lerp(start_.y, to_.y, t) + arc});
}

}  // namespace engine
