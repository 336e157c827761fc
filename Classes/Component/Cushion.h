// The rescue cushion of the car rescue scene: once inflated it sways at the
// foot of the house and the child drags it sideways under the people who
// wait to jump. Every release is reported, so the scene can check who jumps.
#pragma once

#include <string>

#include "Classes/Component/FingerDrag.h"
#include "Classes/Component/TouchRegistration.h"
#include "engine/core/geometry.h"
#include "engine/core/touch.h"
#include "engine/media/sprite.h"

class CushionDelegate {
  public:
    virtual ~CushionDelegate() = default;
    // A finger that held the cushion let go (also when it was cancelled).
    virtual void onCushionTouchEnded() {}
};

class Cushion : public engine::Sprite, public engine::TouchHandler {
  public:
    static constexpr int kTouchPriority = 100;

    // Null when the picture cannot be loaded.
    static Cushion* create(const std::string& imageFile);

    void setStartPosition(engine::Vec2 point);
    engine::Vec2 getStartPosition() const { return m_tStartPosition; }
    // An explicit choice wins over tempDisableTouch: it also cancels a
    // re-enable that is still pending, so false here is for good.
    void setTouchEnable(bool enable);
    bool isTouchable() const { return m_bTouchEnabled; }
    bool acceptsTouches() const override { return m_bTouchEnabled; }
    void setDelegate(CushionDelegate* delegate) { m_pDelegate = delegate; }
    // Off now, back on by itself after 1 s.
    void tempDisableTouch();

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void enter() override;
    void exit() override;
    const char* className() const override { return "Cushion"; }

  private:
    void _enableTouch(float dt);
    void _touchEnded(engine::Touch* touch);

    engine::Vec2 m_tStartPosition;
    bool m_bTouchEnabled = false;
    CushionDelegate* m_pDelegate = nullptr;  // not owned
    // Sideways only, one finger; others that land on it are swallowed.
    FingerDrag m_tDrag{FingerDrag::kSideways};
    TouchRegistration m_tTouchRegistration;
};
