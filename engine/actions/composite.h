// Actions built from other actions: waits, sequences, actions side by side,
// and repeats.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/actions/action.h"

namespace engine {

// Does nothing for `duration` seconds (a pause inside a sequence).
class Delay : public IntervalAction {
  public:
    static Delay* create(float duration);

  private:
    explicit Delay(float duration);
};

// Runs its actions one after another. Instant actions fire exactly once and
// in order, even when one frame's time spans several of them. Time only goes
// forward from child to child: an easing curve that dips back does not undo
// (or fire again) a finished child. Null entries are skipped with a log line.
class Sequence : public IntervalAction {
  public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    // The same from a list built at run time.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void seek(double seconds) override;
    void stop() override;
    void shiftBy(Vec2 delta) override;
    void screenChanged(const Replacement& change) override;

    std::size_t size() const { return children_.size(); }

  private:
    explicit Sequence(std::vector<FiniteTimeAction*> retained);

    double startOf(std::size_t i) const { return i == 0 ? 0.0 : ends_[i - 1]; }

    std::vector<FiniteTimeAction*> children_;  // retained
    std::vector<double> ends_;                 // running sums of the durations
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions side by side; it lasts as long as the longest, the shorter
// ones rest at their end. Null entries are skipped with a log line.
class Spawn : public IntervalAction {
  public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void seek(double seconds) override;
    void stop() override;
    void shiftBy(Vec2 delta) override;
    void screenChanged(const Replacement& change) override;

  private:
    explicit Spawn(std::initializer_list<FiniteTimeAction*> actions);

    std::vector<FiniteTimeAction*> children_;  // retained
    double last_ = -1.0;
    bool running_ = false;
};

// Runs `action` `times` times, restarting it for each pass (a "by" action goes
// on from where the last pass ended, a "to" action reads its start again).
// Counts up to 4294967295 work; such a repeat is endless in practice.
class Repeat : public IntervalAction {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void seek(double seconds) override;
    void stop() override;
    void shiftBy(Vec2 delta) override;
    void screenChanged(const Replacement& change) override;

    unsigned int times() const { return times_; }
    // Passes finished since the start.
    unsigned int passesDone() const { return done_; }

  private:
    Repeat(FiniteTimeAction* action, unsigned int times);

    bool startInner();

    FiniteTimeAction* inner_;  // retained
    double innerDuration_;
    unsigned int times_;
    unsigned int done_ = 0;
    bool innerStarted_ = false;
};

// Runs `action` again and again until stopped.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    void shiftBy(Vec2 delta) override;
    void screenChanged(const Replacement& change) override;

  private:
    explicit RepeatForever(FiniteTimeAction* action);

    FiniteTimeAction* inner_;  // retained
    double elapsed_ = 0.0;     // into the current pass
    bool innerStarted_ = false;
};

}  // namespace engine
