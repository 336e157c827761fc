// Layers are the nodes scenes are built from: a full-screen container that
// can take touches and tilt; ColorLayer fills itself with one colour; Scene is
// the root the director runs.
#pragma once

#include "engine/core/accelerometer.h"
#include "engine/core/touch.h"
#include "engine/nodes/node.h"

namespace engine {

class Layer : public Node, public TouchHandler, public AccelerationHandler {
  public:
    static Layer* create();
    Layer();
    ~Layer() override;
    // Content size = the director's win size (the design resolution from
    // (0, 0), which covers the visible area); anchor (0.5, 0.5), ignored for
    // position.
    bool init() override;

    // Registers with the director's touch dispatcher while on stage. Lower
    // priority is asked first.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchPriority(int priority);
    int touchPriority() const { return touchPriority_; }
    // A swallowing layer keeps the touches it claims from the handlers after it.
    void setSwallowsTouches(bool swallows);
    bool swallowsTouches() const { return swallowsTouches_; }

    // Return true to claim the touch (and get its moves and end).
    bool touchBegan(Touch* /*touch*/) override { return false; }
    void touchMoved(Touch* /*touch*/) override {}
    void touchEnded(Touch* /*touch*/) override {}
    void touchCancelled(Touch* /*touch*/) override {}

    // Registers with the director's accelerometer while on stage.
    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    void accelerated(const Acceleration& /*a*/) override {}

    void enter() override;
    void exit() override;
    const char* className() const override { return "Layer"; }

  protected:
    // A layer as big as the old win size (a full-screen layer, a dim) takes
    // the new one; one of its own size keeps it.
    void fitToWinSize(Size oldWinSize, Size newWinSize) override;

  private:
    void registerTouch();
    void unregisterTouch();
    void registerAccelerometer();
    void unregisterAccelerometer();

    bool touchEnabled_ = false;
    bool touchRegistered_ = false;
    bool swallowsTouches_ = true;
    int touchPriority_ = 0;
    bool accelerometerEnabled_ = false;
    bool accelerometerRegistered_ = false;
};

// A layer filled with one colour; the colour's alpha is the layer's opacity.
class ColorLayer : public Layer {
  public:
    static ColorLayer* create(Color4 color);
    static ColorLayer* create(Color4 color, float width, float height);
    bool init() override;
    bool init(Color4 color);
    bool init(Color4 color, float width, float height);

    BlendMode blendMode() const { return blend_; }
    void setBlendMode(BlendMode blend) { blend_ = blend; }

    void draw(DrawContext& ctx) override;
    const char* className() const override { return "ColorLayer"; }

  private:
    BlendMode blend_ = BlendMode::Alpha;
};

// The root of what is on screen. Content size = the win size, as layers.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
    const char* className() const override { return "Scene"; }

  protected:
    void fitToWinSize(Size oldWinSize, Size newWinSize) override;
};

}  // namespace engine
