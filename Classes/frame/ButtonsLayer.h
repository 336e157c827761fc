// The row of buttons along the top of every game scene: home (start over?),
// more games, reset or photo, and the next arrow at the right edge. Each
// press bounces, plays its sound and is reported to the scene.
#pragma once

#include "Classes/frame/DialogCallback.h"
#include "engine/nodes/layer.h"

namespace engine {
class MenuItemImage;
class Node;
class Ref;
}  // namespace engine

class ButtonsDelegate {
  public:
    virtual ~ButtonsDelegate() = default;
    // `node` is the pressed item; its tag tells which button it was.
    virtual void onButtonClicked(engine::Node* node) = 0;
};

class ButtonsLayer : public engine::Layer, public DialogCallback {
  public:
    // The buttons' tags.
    static constexpr int kHomeTag = 2;
    static constexpr int kPhotoTag = 4;
    static constexpr int kMoreGamesTag = 5;
    static constexpr int kResetTag = 7;
    static constexpr int kNextTag = 8;
    // The breathing pulse that hints at the next button.
    static constexpr int kPulseTag = 79971;

    static ButtonsLayer* create();
    bool init() override;

    void setDelegate(ButtonsDelegate* delegate) { m_pDelegate = delegate; }
    void setNextHidden();
    void setResetVisible(bool visible);
    void setShareVisible();
    // Does nothing at all while the next button is pulsing; otherwise shows
    // or hides it and, with `pulse`, starts the pulse from its scale now.
    void setNextVisible(bool visible, bool pulse);

    void onPositiveClick(void* data) override;
    void onNegativeClick(void* data) override;

    const char* className() const override { return "ButtonsLayer"; }
    // The bar hugs the edges of the new shape.
    void screenChanged() override;

  private:
    ButtonsLayer() = default;

    void _onButtonClicked(engine::Ref* sender);
    void _placeButtons();

    ButtonsDelegate* m_pDelegate = nullptr;
    engine::MenuItemImage* m_pPhotoItem = nullptr;  // all owned by the bar's menu
    engine::MenuItemImage* m_pHomeItem = nullptr;
    engine::MenuItemImage* m_pMoreGamesItem = nullptr;
    engine::MenuItemImage* m_pNextItem = nullptr;
    engine::MenuItemImage* m_pResetItem = nullptr;
    bool m_bNextPressed = false;
};
