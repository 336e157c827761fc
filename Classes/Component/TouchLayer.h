// An invisible full-screen layer that catches every touch nothing else has
// taken and hands its position and the finger's movement to a delegate (the
// plane rescue's fire plane steers by it).
#pragma once

#include "engine/core/geometry.h"
#include "engine/nodes/layer.h"

// Receiver of the caught touches. Both reports do nothing unless overridden.
class TouchLayerDelegate {
  public:
    virtual ~TouchLayerDelegate() = default;
    // `point`: where the touch began, in the space of the catcher's parent.
    virtual void onCaughtTouchBegan(engine::Vec2 /*point*/) {}
    // `point`: how far the finger moved since the previous event (a delta,
    // in the space of the catcher's parent).
    virtual void onCaughtTouchMoved(engine::Vec2 /*point*/) {}
};

class TouchLayer : public engine::Layer {
  public:
    // A new, empty layer; null only if the layer cannot be set up.
    static TouchLayer* create();
    bool init() override;

    // Not owned; null (the default) still claims touches, reporting nothing.
    void setTouchDelegate(TouchLayerDelegate* delegate) { m_pTouchDelegate = delegate; }
    TouchLayerDelegate* getTouchDelegate() const { return m_pTouchDelegate; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    const char* className() const override { return "TouchLayer"; }

  private:
    TouchLayer() = default;

    TouchLayerDelegate* m_pTouchDelegate = nullptr;
};
