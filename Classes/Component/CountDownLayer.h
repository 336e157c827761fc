// The time bar along the top of a drive: it empties from the right over the
// given time and then tells its delegate that the time is up.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class ProgressBar;
class Sprite;
}  // namespace engine

class CountDownLayerDelegate {
  public:
    virtual ~CountDownLayerDelegate() = default;
    virtual void onTimesUp() {}
    // Part of the interface for the owners; the bar itself never reports it.
    virtual void onGameComplete() {}
};

class CountDownLayer : public engine::Layer {
  public:
    static constexpr int kFrameTag = 100;
    static constexpr int kOverlayTag = 102;

    // Null when the layer cannot be built.
    static CountDownLayer* create();
    bool init() override;
    void initUI();

    // Refills the bar and lets it run down over `seconds` (negative counts
    // as 0, which reports at the next frame).
    void start(float seconds);
    void timesUp();
    // Both stop the bar where it is; nothing is reported afterwards.
    void stopTimer();
    void resetTimer();
    // The layer's and the bar's timers and actions.
    void pause();
    void resume();

    float getTime() const { return m_fTotalTime; }
    void setTime(float seconds) { m_fTotalTime = seconds; }
    void setDelegate(CountDownLayerDelegate* delegate) { m_pDelegate = delegate; }

    engine::ProgressBar* getTimeBar() const { return m_pTimeBar; }
    engine::Sprite* getFrame() const { return m_pFrame; }

    const char* className() const override { return "CountDownLayer"; }

  private:
    CountDownLayer() = default;

    engine::ProgressBar* m_pTimeBar = nullptr;  // child of the frame
    float m_fTotalTime = 0;
    CountDownLayerDelegate* m_pDelegate = nullptr;
    engine::Sprite* m_pFrame = nullptr;  // child
};
