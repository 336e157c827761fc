// The hose of the hydrant game. It lies at the right edge and the child
// drags it to the left onto the hydrant; it follows the finger at half speed
// and reports once when it is connected.
#pragma once

#include <string>

#include "Classes/Component/FingerDrag.h"
#include "Classes/Component/TouchRegistration.h"
#include "engine/core/geometry.h"
#include "engine/core/touch.h"
#include "engine/media/sprite.h"

class WaterPipeDelegate {
  public:
    virtual ~WaterPipeDelegate() = default;
    // The hose reached the hydrant; told once.
    virtual void onWaterPipeFinished() {}
};

class WaterPipe : public engine::Sprite, public engine::TouchHandler {
  public:
    static constexpr int kTouchPriority = 100;
    // The to-and-fro that shows the hose can be dragged.
    static constexpr int kHintTag = 100;
    // How far left of its start the hose is connected (and stops).
    static constexpr float kConnectOffset = 108;

    // Null when the picture cannot be loaded.
    static WaterPipe* create(const std::string& imageFile);

    void setStartPosition(engine::Vec2 point);
    engine::Vec2 getStartPosition() const { return m_tStartPosition; }
    // Cleared again once the delegate has been told.
    void setDelegate(WaterPipeDelegate* delegate) { m_pDelegate = delegate; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void enter() override;
    void exit() override;
    const char* className() const override { return "WaterPipe"; }

  private:
    void _release(engine::Touch* touch);

    engine::Vec2 m_tStartPosition;
    WaterPipeDelegate* m_pDelegate = nullptr;  // not owned
    // Sideways at half the finger's speed, one finger; others that land on
    // it are swallowed.
    FingerDrag m_tDrag{FingerDrag::Follow{0.5f, 0}};
    TouchRegistration m_tTouchRegistration;
};
