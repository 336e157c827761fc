// A layer of MenuItems that turns touches into presses: an item lights up
// while a finger is down on it and runs its callback when the finger is
// lifted over it.
#pragma once

#include <vector>

#include "engine/nodes/layer.h"
#include "engine/widgets/menu_item.h"

namespace engine {

constexpr int kMenuTouchPriority = -128;

// Touch enabled at kMenuTouchPriority, swallowing the touches it claims; it
// claims only a touch that begins on an enabled, visible item of an enabled,
// visible menu. Position (0, 0) by default, so items are placed in the
// parent's coordinates. One finger at a time.
class Menu : public Layer {
  public:
    static Menu* create();
    // Null items are skipped.
    static Menu* create(const std::vector<MenuItem*>& items);
    using Layer::init;
    bool init() override;
    bool init(const std::vector<MenuItem*>& items);

    // Turning touches off drops the press in progress (the dispatcher stops
    // telling this menu about it).
    void setTouchEnabled(bool enabled);

    bool isEnabled() const { return enabled_; }
    // Disabling drops the press in progress without activating it.
    void setEnabled(bool enabled);

    // Lays the items out in a row (or a column) centred on the menu's origin,
    // `padding` points apart.
    void alignItemsHorizontally(float padding = 5);
    void alignItemsVertically(float padding = 5);

    // The item being pressed, or null.
    MenuItem* selectedItem() const { return selected_.get(); }

    // Public so that an overlay that swallows touches can forward them here.
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    // The nearest enabled, shown item's reach (engine/nodes/touch_area.h);
    // out of reach while disabled, hidden or held by another finger.
    float touchReach(Vec2 world) const override;

    void exit() override;
    const char* className() const override { return "Menu"; }

  private:
    // The topmost enabled, visible item under the world point; else the one
    // whose picture lies nearest, if the point is in its touch area; or null.
    MenuItem* itemAt(Vec2 world) const;
    bool shownOnScreen() const;
    void dropPress();

    bool enabled_ = true;
    bool tracking_ = false;
    int touchId_ = 0;
    RefPtr<MenuItem> selected_;
};

}  // namespace engine
