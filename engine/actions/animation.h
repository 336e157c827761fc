// Frame animation: a list of pictures shown one after another on a node.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/ref.h"

namespace engine {

// One picture of an animation: the picture's file name and whatever the media
// layer keeps for it (its sprite frame). An empty file name and a null payload
// mean "no picture".
struct AnimationFrame {
    std::string file;
    RefPtr<Ref> payload;
};

// Frames, the time each one shows (seconds) and how many passes to play.
class Animation : public Ref {
  public:
    static Animation* create();
    static Animation* create(std::vector<AnimationFrame> frames, float delayPerFrame,
                             unsigned int loops = 1);

    void addFrame(AnimationFrame frame) { frames_.push_back(std::move(frame)); }
    // A frame known only by its picture file; the node resolves the file.
    void addFrameWithFile(const std::string& file) {
        frames_.push_back(AnimationFrame{file, nullptr});
    }
    const std::vector<AnimationFrame>& frames() const { return frames_; }

    float delayPerFrame() const { return delay_; }
    // Negative delays count as 0.
    void setDelayPerFrame(float seconds);

    unsigned int loops() const { return loops_; }
    void setLoops(unsigned int loops) { loops_ = loops; }

    // Whether the node shows its picture from before the animation once the
    // animation ends or is stopped.
    bool restoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }

    // frames × delay × loops.
    double totalDuration() const;

  private:
    Animation() = default;

    std::vector<AnimationFrame> frames_;
    float delay_ = 0.0f;
    unsigned int loops_ = 1;
    bool restore_ = false;
};

// Plays an Animation on its node through Node::showFrame(); with "restore"
// set it reads Node::currentFrame() at start and shows it again at the end.
// An animation without frames lasts no time and shows nothing.
class Animate : public IntervalAction {
  public:
    // null (with a misuse line) for a null animation.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* animation() const { return animation_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void seek(double seconds) override;
    void stop() override;

  private:
    explicit Animate(Animation* animation);

    void show(std::size_t index);

    Animation* animation_;  // retained
    AnimationFrame original_;
    // The animation's frames as the target resolved them (Node::prepareFrame).
    std::vector<AnimationFrame> prepared_;
    const Node* preparedFor_ = nullptr;
    long shown_ = -1;
    bool restorePending_ = false;
};

}  // namespace engine
