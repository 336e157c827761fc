// The hydrant's valve. Once the hose is connected the child opens it with
// rightward swipes: each touch can turn it once.
#pragma once

#include <string>

#include "Classes/Component/TouchablePiece.h"
#include "engine/core/geometry.h"

namespace engine {
class Animation;
}

class WaterBarDelegate {
  public:
    virtual ~WaterBarDelegate() = default;
    // One swipe turned the valve.
    virtual void onWaterBarTurned() {}
};

class WaterBar : public TouchablePiece {
  public:
    // A swipe must go further right than this (points) to turn the valve.
    static constexpr float kSwipeDistance = 10;
    static constexpr int kTurnRepeats = 3;

    // Null when the picture cannot be loaded.
    static WaterBar* create(const std::string& imageFile);
    ~WaterBar() override;
    // The picture and the turn's frames.
    bool init(const std::string& imageFile);

    void setDelegate(WaterBarDelegate* delegate) { m_pDelegate = delegate; }

    void exit() override;
    const char* className() const override { return "WaterBar"; }

  private:
    // Off until the hose is connected. The valve does not move; the drag
    // measures the swipe of the one finger that turns it (a second finger
    // is kept from the scene below but turns nothing).
    WaterBar() : TouchablePiece({.startsEnabled = false}) {}

    bool _initAnimation();
    void _touchTaken(engine::Touch& touch) override;
    void _touchDragged(engine::Touch& touch) override;
    void _touchReleased(engine::Touch& touch) override;

    bool m_bTurned = false;
    WaterBarDelegate* m_pDelegate = nullptr;        // not owned
    engine::Animation* m_pTurnAnimation = nullptr;  // retained
};
