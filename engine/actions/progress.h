// Drives anything that shows a percentage (a progress bar) from one value to
// another.
#pragma once

#include "engine/actions/action.h"

namespace engine {

// Implemented by nodes that show a percentage, 0 to 100.
class ProgressTarget {
  public:
    virtual void setPercentage(float percent) = 0;

  protected:
    ~ProgressTarget() = default;
};

// Moves the node's percentage from `from` to `to` over `duration` seconds. On
// a node that is not a ProgressTarget it logs once and does nothing.
class ProgressFromTo : public IntervalAction {
  public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

  private:
    ProgressFromTo(float duration, float fromPercent, float toPercent);

    float from_;
    float to_;
    ProgressTarget* bar_ = nullptr;
};

}  // namespace engine
