// Timed changes of a node (move, fade, scale...). An action runs on one node at
// a time through an ActionManager, which steps it every frame until it is done.
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace engine {

class Node;

// How a change of screen shape placed an action's node again, besides moving
// it (Action::shiftBy): its scale was multiplied by the factors.
struct Replacement {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// The base of every action. An action is single-use while it runs: running it
// on a second node before it finished is refused by the manager.
class Action : public Ref {
  public:
    static constexpr int kNoTag = -1;

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The node the action runs on; null before start and after stop.
    Node* target() const { return target_; }

    virtual bool isDone() const { return true; }

    // Called once when the action starts on `target` (again for each pass of
    // a repeat). Reads the node's starting values.
    virtual void startWithTarget(Node* target) { target_ = target; }

    // Advances the action by `dt` seconds of its clock.
    virtual void step(float dt) { (void)dt; }

    // Sets the action's state at progress `t`, from 0 (start) to 1 (end).
    virtual void update(float t) { (void)t; }

    // Ends the action early or after its last step; the action lets go of its
    // node. Actions that change something temporary (a blink) put it back.
    virtual void stop() { target_ = nullptr; }

    // The node was moved by `delta` (in its parent's space) from outside,
    // while this action runs on it or waits its turn in a sequence: the screen
    // changed shape and the node was placed again. An action that heads for
    // fixed points heads that much further along, so it ends where it would
    // have relative to the node's new place; one that moves by an amount
    // (MoveBy) follows the node anyway. Composites pass it on.
    virtual void shiftBy(Vec2 delta) { (void)delta; }

    // The screen changed shape while the action runs or waits its turn (after
    // shiftBy, when the node was moved). A zoom to a fixed scale takes the
    // factors the node's placement scaled it by, so it ends at the new
    // placement's scale; a move aimed by the layout asks again where it
    // goes. Composites pass it on.
    virtual void screenChanged(const Replacement& change) { (void)change; }

  protected:
    Action() = default;

    Node* target_ = nullptr;

  private:
    int tag_ = kNoTag;
};

// An action with a known duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
  public:
    float duration() const { return static_cast<float>(duration_); }

    // Puts the action at `seconds` since its start (clamped to the duration).
    // Composite actions drive their children through this so that long
    // repeats keep full precision; the default maps it onto update(t).
    virtual void seek(double seconds);

  protected:
    // A negative (or NaN) duration is a misuse and counts as 0.
    void setDuration(double seconds, const char* who);

    double duration_ = 0.0;
};

// An action spread over its duration. step() accumulates the elapsed time and
// calls update(t); a zero duration completes on the first step with update(1).
class IntervalAction : public FiniteTimeAction {
  public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    double elapsed() const { return elapsed_; }

  protected:
    double elapsed_ = 0.0;
    bool started_ = false;
};

// An action that happens at once, on its first step. It fires at most once per
// start, however often a parent action asks it to update.
class InstantAction : public FiniteTimeAction {
  public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;

  protected:
    // The one-off effect. target_ is set.
    virtual void fire() = 0;

  private:
    bool done_ = false;
    bool fired_ = false;
};

}  // namespace engine
