// A full-screen colour layer that swallows every touch while it is on stage
// and lets only its own menu react: the base of modal overlays.
#pragma once

#include "engine/nodes/layer.h"

namespace engine {
class Menu;
}

class ExtensionLayer : public engine::ColorLayer {
  public:
    // Transparent by default; `color` tints the whole screen behind the menu.
    bool init() override;
    bool init(engine::Color4 color);

    // The menu that gets the touches the overlay forwards (not owned; null
    // for none).
    void setMenu(engine::Menu* menu) { m_pMenu = menu; }
    engine::Menu* getMenu() const { return m_pMenu; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    void enter() override;
    void exit() override;
    const char* className() const override { return "ExtensionLayer"; }

  protected:
    engine::Menu* m_pMenu = nullptr;
    bool m_bMenuTouched = false;

  private:
    void _finishTouch(engine::Touch* touch);

    int m_iMenuTouchId = 0;          // the finger the menu took
    static bool s_bTouchInProgress;  // shared by every overlay: one finger at a time
};
