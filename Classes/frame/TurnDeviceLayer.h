// Over the scene on stage while a device that turns (a phone, a browser on
// a phone or tablet) is held upright: a wordless picture asks for it to be
// turned, the game holds as under a dialog, and every touch stops here.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Sprite;
}

class TurnDeviceLayer : public engine::ColorLayer {
  public:
    // Its tag on the scene it covers.
    static constexpr int kTag = 23023;

    static TurnDeviceLayer* create();
    bool init() override;

    // Puts the sign on `scene` when `upright` and it is not there yet, or
    // takes it off when not; nothing without a scene.
    static void showOn(engine::Node* scene, bool upright);

    // "Notify_Pause" on the way in, the "Notify_Resume" it owes on the way out.
    void enter() override;
    void exit() override;
    bool touchBegan(engine::Touch* touch) override;
    // Covers the new visible area, the picture in its middle.
    void screenChanged() override;

    const char* className() const override { return "TurnDeviceLayer"; }

  private:
    TurnDeviceLayer() = default;
    void _fit();

    engine::Sprite* m_pPicture = nullptr;  // owned by the layer
    bool m_bPaused = false;
};
