/*
 * Carries one finger's press through a menu and lays its items out in a row or a column.
 * touchBegan picks an item and remembers the finger's id; later events with another id are
 * ignored. The pressed item then follows the finger until a release activates it or dropPress
 * abandons it. Hit testing looks for an item's box under the point first and falls back to the
 * nearest touch area. tracking_ says that a finger is held, which can be so while selected_ is
 * empty.
 */
#include "engine/widgets/menu.h"

#include <algorithm>

#include "engine/nodes/touch_area.h"

namespace engine {

Menu* Menu::create() {
    return createAutoreleased<Menu>();
}

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    return createAutoreleased<Menu>(items);
}

bool Menu::init() {
    return init(std::vector<MenuItem*>{});
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setPosition(0, 0);
    setTouchPriority(kMenuTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    for (MenuItem* item : items)
        if (item) addChild(item);
    return true;
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) dropPress();
}

void Menu::setTouchEnabled(bool enabled) {
    if (!enabled) dropPress();
    Layer::setTouchEnabled(enabled);
}

void Menu::alignItemsHorizontally(float padding) {
    std::vector<Node*> items(children().begin(), children().end());
    // Starts one padding below zero because the loop adds a padding per item, one more than there
    // are gaps. Items 40 and 60 wide with padding 5 give 105, so the row starts at -52.5, and
    // centred anchors land at x = -32.5 and 22.5.
    float width = -padding;
    for (Node* n : items) width += n->contentSize().width * n->scaleX() + padding;
    float x = -width / 2;
    for (Node* n : items) {
        float w = n->contentSize().width * n->scaleX();
        // Place by the item's anchor, so any anchor lines up the boxes.
        n->setPosition(x + w * n->anchor().x, 0);
        x += w + padding;
    }
}

void Menu::alignItemsVertically(float padding) {
    std::vector<Node*> items(children().begin(), children().end());
    float height = -padding;
    for (Node* n : items) height += n->contentSize().height * n->scaleY() + padding;
    // The column is filled from its top edge downwards, so the first item is the highest; 1 -
    // anchor.y is the share of a box that lies above its anchor.
    float y = height / 2;
    for (Node* n : items) {
        float h = n->contentSize().height * n->scaleY();
        n->setPosition(0, y - h * (1 - n->anchor().y));
        y -= h + padding;
    }
}

bool Menu::shownOnScreen() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->visible()) return false;
    return true;
}

MenuItem* Menu::itemAt(Vec2 world) const {
    Vec2 local = toNodeSpace(world);
    const auto& kids = children();
    // Later children are drawn on top, so they are hit first.
    for (size_t i = kids.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(kids[i]);
        if (item && item->visible() && item->isEnabled() && item->rect().contains(local))
            return item;
    }
    // No box holds the point. A reach must be below kOutOfReach to count, and the strict
    // comparison lets the upper of two equally near items win.
    MenuItem* nearest = nullptr;
    float best = kOutOfReach;
    for (size_t i = kids.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(kids[i]);
        if (!item || !item->isEnabled()) continue;
        if (float reach = engine::touchReach(*item, world); reach < best) {
            best = reach;
            nearest = item;
        }
    }
    return nearest;
}

float Menu::touchReach(Vec2 world) const {
    if (tracking_ || !enabled_ || !shownOnScreen()) return kOutOfReach;
    float best = kOutOfReach;
    for (Node* kid : children()) {
        auto* item = dynamic_cast<MenuItem*>(kid);
        if (item && item->isEnabled()) best = std::min(best, engine::touchReach(*item, world));
    }
    return best;
}

bool Menu::touchBegan(Touch* touch) {
    if (!touch || tracking_ || !enabled_ || !shownOnScreen()) return false;
    MenuItem* item = itemAt(touch->location());
    if (!item) return false;
    tracking_ = true;
    touchId_ = touch->id();
    selected_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!touch || !tracking_ || touch->id() != touchId_) return;
    MenuItem* item = itemAt(touch->location());
    if (item == selected_.get()) return;
    if (selected_) selected_->unselected();
    // Null once the finger slides off the items. tracking_ stays set, so sliding back on presses
    // an item again.
    selected_ = item;
    if (item) item->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!touch || !tracking_ || touch->id() != touchId_) return;
    tracking_ = false;
    RefPtr<MenuItem> item = selected_;
    // Cleared before the callback runs, so a callback that disables the menu finds no press left
    // to drop.
    selected_.reset();
    if (!item) return;
    item->unselected();
    // The item may have been taken out of the menu while it was held.
    if (item->parent() == this && enabled_ && item->isEnabled() &&
        touchAreaContains(*item, touch->location())) {
        // The callback may take the menu out of the tree; this reference keeps it alive until
        // activate returns.
        RefPtr<Menu> keep(this);
        item->activate();
    }
}

void Menu::touchCancelled(Touch* touch) {
    if (!touch || !tracking_ || touch->id() != touchId_) return;
    dropPress();
}

// Ends the press without a callback. With tracking_ off, the remaining events of that touch are
// ignored.
void Menu::dropPress() {
    tracking_ = false;
    if (selected_) selected_->unselected();
    selected_.reset();
}

void Menu::exit() {
    dropPress();
    Layer::exit();
}

}  // namespace engine
