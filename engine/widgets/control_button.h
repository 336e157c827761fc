// A push button on a stretchable (nine-slice) background, with an optional
// title. It reports a tap that is released inside it ("touch up inside").
#pragma once

#include <functional>
#include <string>

#include "engine/core/touch.h"
#include "engine/media/label.h"
#include "engine/media/nine_slice_sprite.h"
#include "engine/nodes/node.h"

namespace engine {

enum class ControlEvent { TouchDown, TouchUpInside, TouchUpOutside, TouchCancel };

// After the scroll views (-128, which do not swallow) so a button inside one
// sees the tap too, and before the game's own pieces.
constexpr int kControlButtonTouchPriority = 0;

// Registers with the director's touch dispatcher while on stage and touch
// enabled, swallowing what it claims. A touch counts as inside when it is in
// the button's box and, for a button inside a scroll view, in the view's
// visible rectangle.
class ControlButton : public Node, public TouchHandler {
  public:
    using Callback = std::function<void(Ref* sender, ControlEvent event)>;

    // Null when `background` is null. The content size is the background's;
    // anchor (0.5, 0.5).
    static ControlButton* create(NineSliceSprite* background, Label* title = nullptr);
    using Node::init;
    bool init(NineSliceSprite* background, Label* title);

    // Called on touch up inside.
    template <class T>
    void setTouchUpInside(T* target, void (T::*method)(Ref*, ControlEvent)) {
        onUpInside_ =
            target && method
                ? Callback([target, method](Ref* s, ControlEvent e) { (target->*method)(s, e); })
                : Callback();
    }
    template <class T>
    void setTouchUpInside(T* target, void (T::*method)(Ref*)) {
        onUpInside_ =
            target && method
                ? Callback([target, method](Ref* s, ControlEvent) { (target->*method)(s); })
                : Callback();
    }
    void setTouchUpInside(Callback callback) { onUpInside_ = std::move(callback); }

    NineSliceSprite* background() const { return background_; }
    Label* titleLabel() const { return title_; }
    // Resizes the background (and the button) in points.
    void setPreferredSize(Size size);
    Size preferredSize() const;

    bool isTouchEnabled() const { return touchEnabled_; }
    bool acceptsTouches() const override { return touchEnabled_ && enabled_; }
    void setTouchEnabled(bool enabled);
    int touchPriority() const { return priority_; }
    void setTouchPriority(int priority);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // True while a finger that began on the button is over it.
    bool isHighlighted() const { return highlighted_; }

    // Apply to the background and the title only, not to other children.
    void setOpacity(uint8_t opacity) override;
    void setColor(Color3 color) override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    // Out of reach while switched off or held by another finger.
    float touchReach(Vec2 world) const override;

    void enter() override;
    void exit() override;
    const char* className() const override { return "ControlButton"; }
    std::string imageFile() const override;
    std::string text() const override;

  private:
    bool isInside(Vec2 world) const;
    bool shownOnScreen() const;
    void layout();
    void updateRegistration();

    NineSliceSprite* background_ = nullptr;  // children
    Label* title_ = nullptr;
    Callback onUpInside_;
    bool touchEnabled_ = true;
    bool registered_ = false;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
    int touchId_ = 0;
    int priority_ = kControlButtonTouchPriority;
};

}  // namespace engine
