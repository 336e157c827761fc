// Moves and jumps. The "by" moves work on deltas: each step adds its share to
// the node's current position, so the node may be placed elsewhere while they
// run (a scrolling road tile wraps around) and the move goes on from there.
#pragma once

#include <functional>

#include "engine/actions/action.h"
#include "engine/core/geometry.h"

namespace engine {

// Moves the node by `delta` points over `duration` seconds.
class MoveBy : public IntervalAction {
  public:
    static MoveBy* create(float duration, Vec2 delta);
    // By a distance the layout gives (a trip to the screen's edge, half the
    // layer's height): `delta()` is asked now and again on every change of
    // screen shape. The move keeps the point and the progress it has
    // reached, so that whatever places the node again as far along its new
    // trip as it was along the old one (a rule, a scene's own hook, before or
    // after this) sees it end where the new shape wants it.
    static MoveBy* create(float duration, std::function<Vec2()> delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void screenChanged(const Replacement& change) override;

  protected:
    MoveBy(float duration, Vec2 delta);

    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
    float reached_ = 0.0f;  // the progress of the last update
    std::function<Vec2()> deltaFor_;
};

// Moves the node from where it is at the start to `to` (absolute).
class MoveTo : public IntervalAction {
  public:
    static MoveTo* create(float duration, Vec2 to);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void shiftBy(Vec2 delta) override;

  private:
    MoveTo(float duration, Vec2 to);

    Vec2 to_;
    Vec2 start_;
};

// Moves by `delta` while hopping `jumps` times, each hop `height` points
// above the straight line: y offset = height * 4 * f * (1 - f) for the
// fraction f of the current hop. Delta based, like MoveBy.
class JumpBy : public IntervalAction {
  public:
    static JumpBy* create(float duration, Vec2 delta, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The offset from the start at progress t (0..1), without the node.
    static Vec2 offsetAt(float t, Vec2 delta, float height, int jumps);

  protected:
    JumpBy(float duration, Vec2 delta, float height, int jumps, const char* who = "JumpBy");

    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
    Vec2 previous_;
};

// Jumps from where the node is at the start to the absolute point `to`.
class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, Vec2 to, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void shiftBy(Vec2 delta) override;

  private:
    JumpTo(float duration, Vec2 to, float height, int jumps);

    Vec2 to_;
};

}  // namespace engine
