// The hose of the hydrant game. It lies at the right edge and the child
// drags it to the left onto the hydrant; it follows the finger at half speed
// and reports once when it is connected.
#pragma once

#include <string>

#include "Classes/Component/TouchablePiece.h"
#include "engine/core/geometry.h"

class WaterPipeDelegate {
  public:
    virtual ~WaterPipeDelegate() = default;
    // The hose reached the hydrant; told once.
    virtual void onWaterPipeFinished() {}
};

class WaterPipe : public TouchablePiece {
  public:
    // The to-and-fro that shows the hose can be dragged.
    static constexpr int kHintTag = 100;
    // How far left of its start the hose is connected (and stops).
    static constexpr float kConnectOffset = 108;

    // Null when the picture cannot be loaded.
    static WaterPipe* create(const std::string& imageFile);

    void setStartPosition(engine::Vec2 point) override;
    // Cleared again once the delegate has been told.
    void setDelegate(WaterPipeDelegate* delegate) { m_pDelegate = delegate; }

    const char* className() const override { return "WaterPipe"; }

  private:
    // Sideways at half the finger's speed, one finger; a second finger is
    // kept from the scene below but drags nothing: two fingers would pull
    // the hose at twice the speed. The hose stays wherever it was let go.
    WaterPipe() : TouchablePiece({.follow = FingerDrag::Follow{0.5f, 0}}) {}

    void _touchTaken(engine::Touch& touch) override;
    void _touchDragged(engine::Touch& touch) override;

    WaterPipeDelegate* m_pDelegate = nullptr;  // not owned
};
