// The "tilt the device" hint before a drive starts: the screen dims and a
// tablet swings to and fro for 3 s, then the layer tells its delegate and
// removes itself. Its swing stops while the game is paused.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Sprite;
}

class ShakeDeviceHintLayerDelegate {
  public:
    virtual ~ShakeDeviceHintLayerDelegate() = default;
    virtual void onShakeDeviceHintLayerDismissed() {}
};

class ShakeDeviceHintLayer : public engine::Layer {
  public:
    static ShakeDeviceHintLayer* create();
    bool init() override;

    void setDelegate(ShakeDeviceHintLayerDelegate* delegate) { m_pDelegate = delegate; }
    // Adds the layer to `node`; a layer already shown somewhere stays there.
    void showInNode(engine::Node* node, int zOrder = 3);

    engine::Sprite* getHintSprite() const { return m_pHint; }

    void enter() override;
    void enterTransitionFinished() override;
    void exit() override;
    const char* className() const override { return "ShakeDeviceHintLayer"; }

  private:
    ShakeDeviceHintLayer() = default;
    void _dismiss();

    engine::Sprite* m_pHint = nullptr;        // child
    engine::ColorLayer* m_pDimmer = nullptr;  // child
    ShakeDeviceHintLayerDelegate* m_pDelegate = nullptr;
    bool m_bStarted = false;
};
