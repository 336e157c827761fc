// A flickering flame in the burning room. It grows a little every tenth of a
// second and shrinks while the right tool sprays it; it tells its delegate
// when it has gone out or has grown out of control.
#pragma once

#include "engine/core/geometry.h"
#include "engine/media/sprite.h"

namespace engine {
class ColorLayer;
}

// Held as an int, so a colour read from elsewhere that is neither of these
// is a value the piece can refuse rather than undefined.
enum FireColor : int {
    kFireColorRed = 0,     // put out by the hose
    kFireColorPurple = 1,  // put out by the extinguisher
};

class FireDelegate {
  public:
    virtual ~FireDelegate() = default;
    virtual void onFirePutDown() {}
    virtual void onFireOutOfControl() {}
};

class Fire : public engine::Sprite {
  public:
    // Null when the colour's first picture cannot be loaded (or the colour is
    // not one of the two).
    static Fire* create(FireColor color);
    // The colour's flickering pictures and the bump box.
    bool init() override;

    // Ticks every 0.1 s from now on. A fire that has already finished (out or
    // out of control) stays finished, so it can never report twice.
    void start();
    void stop();
    // The fire can still shrink, but never grows again.
    void stopScaleUp();

    void setPutDown(bool putDown) { m_bPutDown = putDown; }
    bool getPutDown() const { return m_bPutDown; }
    FireColor getFireColor() const { return m_eColor; }
    void setDelegate(FireDelegate* delegate) { m_pDelegate = delegate; }
    // 0 small, 1 large, 3 finished.
    int getStage() const { return m_iStage; }
    bool isStarted() const;

    // World rect of the flames: the sprite's bottom-left corner and its
    // content size times its own scale.
    engine::Rect getBumpRect() const;

    void enter() override;
    void exit() override;
    const char* className() const override { return "Fire"; }

    // Points of scale added per tick, by stage.
    static constexpr float kGrowthRate[2] = {0.6f, 0.625f};
    static constexpr float kShrinkRate[2] = {1.5f, 1.0f};
    static constexpr int kFlickerTag = 200;

  private:
    explicit Fire(FireColor color) : m_eColor(color) {}
    void _updateFire(float dt);

    FireDelegate* m_pDelegate = nullptr;
    FireColor m_eColor;
    int m_iStage = 0;
    engine::ColorLayer* m_pBumpLayer = nullptr;  // child
    float m_fRate = 0.6f;
    bool m_bPutDown = false;
    bool m_bStopScaleUp = false;
};
