/*
 * Joins a nine-slice background and an optional title into a button pressed by one touch at a
 * time. It is listed with the touch dispatcher only while touch is enabled and the node is on
 * stage; registered_ remembers which of the two states holds. A press starts in touchBegan, which
 * stores the touch's id, and ends in touchEnded, which runs the callback if the finger is still
 * inside. Disabling the button, taking it off the stage or cancelling the touch drops the press
 * without a callback.
 */
#include "engine/widgets/control_button.h"

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/nodes/touch_area.h"
#include "engine/widgets/scroll_view.h"

namespace engine {

ControlButton* ControlButton::create(NineSliceSprite* background, Label* title) {
    if (!background) {
        logWarning("ControlButton::create: no background");
        return nullptr;
    }
    ControlButton* b = new ControlButton();
    if (!b->init(background, title)) {
        b->release();
        return nullptr;
    }
    b->autorelease();
    return b;
}

// Fails on a background that already has a parent; a title that has one is merely left out.
bool ControlButton::init(NineSliceSprite* background, Label* title) {
    if (!background || background->parent()) return false;
    background_ = background;
    addChild(background, 0);
    if (title && !title->parent()) {
        title_ = title;
        addChild(title, 1);
    }
    setAnchor({0.5f, 0.5f});
    setContentSize(background->contentSize());
    // Needs the content size set first: at 200 x 60 both children are centred on (100, 30).
    layout();
    return true;
}

void ControlButton::layout() {
    Size s = contentSize();
    background_->setAnchor({0.5f, 0.5f});
    background_->setPosition(s.width / 2, s.height / 2);
    if (title_) {
        title_->setAnchor({0.5f, 0.5f});
        title_->setPosition(s.width / 2, s.height / 2);
    }
}

void ControlButton::setPreferredSize(Size size) {
    background_->setPreferredSize(size);
    setContentSize(size);
    layout();
}

Size ControlButton::preferredSize() const {
    return background_->preferredSize();
}

void ControlButton::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    background_->setOpacity(opacity);
    if (title_) title_->setOpacity(opacity);
}

void ControlButton::setColor(Color3 color) {
    Node::setColor(color);
    background_->setColor(color);
    if (title_) title_->setColor(color);
}

// The button stays registered when disabled. A finger already down is forgotten, so enabling again
// before it lifts does not revive the press.
void ControlButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        tracking_ = false;
        highlighted_ = false;
    }
}

void ControlButton::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) {
        tracking_ = false;
        highlighted_ = false;
    }
    updateRegistration();
}

void ControlButton::setTouchPriority(int priority) {
    if (priority == priority_) return;
    priority_ = priority;
    // The dispatcher is given the priority only in addHandler, so a change means removing and
    // adding again.
    if (registered_) {
        Director::shared().touchDispatcher()->removeHandler(this);
        registered_ = false;
    }
    updateRegistration();
}

void ControlButton::updateRegistration() {
    bool want = touchEnabled_ && isOnStage();
    TouchDispatcher* d = Director::shared().touchDispatcher();
    if (want && !registered_) {
        d->addHandler(this, priority_, true);
        registered_ = true;
    } else if (!want && registered_) {
        d->removeHandler(this);
        registered_ = false;
    }
}

void ControlButton::enter() {
    Node::enter();
    updateRegistration();
}

void ControlButton::exit() {
    tracking_ = false;
    highlighted_ = false;
    // Removed without asking isOnStage(), because Node::exit has yet to run.
    if (registered_) {
        Director::shared().touchDispatcher()->removeHandler(this);
        registered_ = false;
    }
    Node::exit();
}

bool ControlButton::shownOnScreen() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->visible()) return false;
    return true;
}

// With nested scroll views the point must lie within every one of them.
bool ControlButton::isInside(Vec2 world) const {
    if (!touchAreaContains(*this, world)) return false;
    // A button scrolled out of sight cannot be pressed through the clip.
    for (Node* n = parent(); n; n = n->parent())
        if (auto* view = dynamic_cast<ScrollView*>(n); view && !view->viewRectContains(world))
            return false;
    return true;
}

float ControlButton::touchReach(Vec2 world) const {
    if (tracking_ || !touchEnabled_ || !enabled_ || !isInside(world)) return kOutOfReach;
    // Qualified because this method's own name hides the free function.
    return engine::touchReach(*this, world);
}

bool ControlButton::touchBegan(Touch* touch) {
    if (!touch || tracking_ || !touchEnabled_ || !enabled_ || !shownOnScreen() ||
        !isInside(touch->location()))
        return false;
    // From here a second finger is refused until this one ends, so touchId_ cannot be overwritten
    // mid-press.
    tracking_ = true;
    touchId_ = touch->id();
    highlighted_ = true;
    return true;
}

void ControlButton::touchMoved(Touch* touch) {
    if (!touch || !tracking_ || touch->id() != touchId_) return;
    // Sliding off only clears the highlight; tracking goes on, so sliding back lights it again.
    highlighted_ = isInside(touch->location());
}

void ControlButton::touchEnded(Touch* touch) {
    if (!touch || !tracking_ || touch->id() != touchId_) return;
    // Cleared before the callback, which therefore finds the button ready for a new press.
    tracking_ = false;
    highlighted_ = false;
    if (!enabled_ || !isInside(touch->location()) || !onUpInside_) return;
    // The callback may remove the button.
    RefPtr<ControlButton> keep(this);
    // A copy runs, so the callback may replace onUpInside_ meanwhile.
    Callback cb = onUpInside_;
    cb(this, ControlEvent::TouchUpInside);
}

void ControlButton::touchCancelled(Touch* touch) {
    if (!touch || !tracking_ || touch->id() != touchId_) return;
    tracking_ = false;
    highlighted_ = false;
}

std::string ControlButton::imageFile() const {
    return background_->imageFile();
}
std::string ControlButton::text() const {
    return title_ ? title_->text() : std::string();
}

}  // namespace engine
