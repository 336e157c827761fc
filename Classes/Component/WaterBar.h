// The hydrant's valve. Once the hose is connected the child opens it with
// rightward swipes: each touch can turn it once.
#pragma once

#include <string>

#include "Classes/Component/FingerDrag.h"
#include "Classes/Component/TouchRegistration.h"
#include "engine/core/geometry.h"
#include "engine/core/touch.h"
#include "engine/media/sprite.h"

namespace engine {
class Animation;
}

class WaterBarDelegate {
  public:
    virtual ~WaterBarDelegate() = default;
    // One swipe turned the valve.
    virtual void onWaterBarTurned() {}
};

class WaterBar : public engine::Sprite, public engine::TouchHandler {
  public:
    static constexpr int kTouchPriority = 100;
    // A swipe must go further right than this (points) to turn the valve.
    static constexpr float kSwipeDistance = 10;
    static constexpr int kTurnRepeats = 3;

    // Null when the picture cannot be loaded.
    static WaterBar* create(const std::string& imageFile);
    ~WaterBar() override;

    void setDelegate(WaterBarDelegate* delegate) { m_pDelegate = delegate; }
    void setTouchEnable(bool enable) { m_bTouchEnabled = enable; }
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    bool acceptsTouches() const override { return m_bTouchEnabled; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void enter() override;
    void exit() override;
    const char* className() const override { return "WaterBar"; }

  private:
    bool _initAnimation();
    void _release(engine::Touch* touch);

    bool m_bTurned = false;
    WaterBarDelegate* m_pDelegate = nullptr;  // not owned
    bool m_bTouchEnabled = false;
    engine::Animation* m_pTurnAnimation = nullptr;  // retained
    // The valve does not move; the drag measures the swipe of the one finger
    // that turns it (others that land on it are swallowed).
    FingerDrag m_tDrag;
    TouchRegistration m_tTouchRegistration;
};
