// The "how to steer" hint before a drive starts: the screen dims and, for
// 3 s, a picture shows how this device steers, then the layer tells its
// delegate and removes itself. With a motion sensor a tablet swings to and
// fro; on a touch screen without one a finger moves up and down on it; on a
// desktop the arrow keys (and a gamepad, when one is connected) are pressed.
// Its motion stops while the game is paused.
#pragma once

#include "engine/core/accelerometer.h"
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
    // Chooses its picture by what gives the tilt now.
    static ShakeDeviceHintLayer* create();
    // The picture of one way of steering, whatever the device has.
    static ShakeDeviceHintLayer* createFor(engine::TiltSource source);
    bool init() override;

    void setDelegate(ShakeDeviceHintLayerDelegate* delegate) { m_pDelegate = delegate; }
    // Adds the layer to `node`; a layer already shown somewhere stays there.
    void showInNode(engine::Node* node, int zOrder = 3);

    engine::Sprite* getHintSprite() const { return m_pHint; }
    // The finger over the tablet; null unless a finger steers.
    engine::Sprite* getHandSprite() const { return m_pHand; }
    engine::TiltSource getSource() const { return m_eSource; }

    void enter() override;
    void enterTransitionFinished() override;
    void exit() override;
    const char* className() const override { return "ShakeDeviceHintLayer"; }

  private:
    ShakeDeviceHintLayer() = default;
    void _dismiss();

    engine::Sprite* m_pHint = nullptr;        // child
    engine::Sprite* m_pHand = nullptr;        // child of the hint, or null
    engine::ColorLayer* m_pDimmer = nullptr;  // child
    ShakeDeviceHintLayerDelegate* m_pDelegate = nullptr;
    bool m_bStarted = false;
    engine::TiltSource m_eSource = engine::TiltSource::Sensor;
};
