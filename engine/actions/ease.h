// Easing: wraps an interval action and reshapes its progress curve. The
// curves are also available as plain functions of t in [0, 1].
#pragma once

#include "engine/actions/action.h"

namespace engine {

namespace easing {
// Fast start, slow end: 1 - 2^(-10 t), exactly 1 at t = 1.
float exponentialOut(float t);
// Slow start: 1 - cos(t * pi / 2).
float sineIn(float t);
// Slow end: sin(t * pi / 2).
float sineOut(float t);
// Lands and bounces three times, each lower (it dips below 1 in between).
float bounceOut(float t);
}  // namespace easing

// The shared part: runs `inner` with an eased t.
class EaseAction : public IntervalAction {
  public:
    ~EaseAction() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    void shiftBy(Vec2 delta) override;
    void screenChanged(const Replacement& change) override;

    IntervalAction* inner() const { return inner_; }

  protected:
    explicit EaseAction(IntervalAction* inner);

    virtual float ease(float t) const = 0;

    // null (with a misuse line) when `inner` is null.
    template <typename T>
    static T* make(IntervalAction* inner, const char* who);

  private:
    IntervalAction* inner_;  // retained
};

class EaseExponentialOut : public EaseAction {
  public:
    static EaseExponentialOut* create(IntervalAction* inner);

  protected:
    float ease(float t) const override { return easing::exponentialOut(t); }

  private:
    using EaseAction::EaseAction;
    friend class EaseAction;
};

class EaseSineIn : public EaseAction {
  public:
    static EaseSineIn* create(IntervalAction* inner);

  protected:
    float ease(float t) const override { return easing::sineIn(t); }

  private:
    using EaseAction::EaseAction;
    friend class EaseAction;
};

class EaseSineOut : public EaseAction {
  public:
    static EaseSineOut* create(IntervalAction* inner);

  protected:
    float ease(float t) const override { return easing::sineOut(t); }

  private:
    using EaseAction::EaseAction;
    friend class EaseAction;
};

class EaseBounceOut : public EaseAction {
  public:
    static EaseBounceOut* create(IntervalAction* inner);

  protected:
    float ease(float t) const override { return easing::bounceOut(t); }

  private:
    using EaseAction::EaseAction;
    friend class EaseAction;
};

}  // namespace engine
