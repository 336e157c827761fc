// Turning and scaling. The "by" forms are relative to the node's value when
// the action starts; the "to" forms go to an absolute value.
#pragma once

#include "engine/actions/action.h"

namespace engine {

// Turns the node by `degrees` (positive clockwise) from its rotation at start.
class RotateBy : public IntervalAction {
  public:
    static RotateBy* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateBy(float duration, float degrees);

    float degrees_;
    float start_ = 0.0f;
};

// Turns the node to `degrees`, the shorter way round, and ends exactly there.
class RotateTo : public IntervalAction {
  public:
    static RotateTo* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    RotateTo(float duration, float degrees);

    float to_;
    float turn_ = 0.0f;
};

// Scales the node to absolute x and y factors.
class ScaleTo : public IntervalAction {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Both ends take the new placement's scale factors (a covering
    // background on a new shape).
    void screenChanged(const Replacement& change) override;

  protected:
    ScaleTo(float duration, float scaleX, float scaleY, const char* who);

    float endX_;
    float endY_;
    float startX_ = 1.0f;
    float startY_ = 1.0f;
};

// Multiplies the node's scale at start by the factors.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;

  private:
    ScaleBy(float duration, float factorX, float factorY);

    float factorX_;
    float factorY_;
};

}  // namespace engine
