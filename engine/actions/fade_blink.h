// Opacity fades and visibility blinks.
#pragma once

#include <cstdint>

#include "engine/actions/action.h"

namespace engine {

// Fades the node's opacity from its value at start to `opacity` (0-255).
class FadeTo : public IntervalAction {
  public:
    static FadeTo* create(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float duration, uint8_t opacity, const char* who);

    uint8_t to_;
    uint8_t from_ = 255;
};

// Fades from the current opacity up to fully opaque. Set the opacity to 0
// first for a fade from nothing.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);

  private:
    explicit FadeIn(float duration);
};

// Fades from the current opacity down to fully transparent.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);

  private:
    explicit FadeOut(float duration);
};

// Hides and shows the node `times` times over `duration`, each blink hidden
// for its first half. The node's visibility at start comes back when the
// blink ends or is stopped.
class Blink : public IntervalAction {
  public:
    static Blink* create(float duration, int times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    Blink(float duration, int times);

    int times_;
    bool originalVisible_ = true;
};

}  // namespace engine
