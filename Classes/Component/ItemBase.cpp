/*
 * Decides whether a touch lands on the sprite and passes its phases to the listeners. While on
 * stage the item is registered with the dispatcher at its stored priority. touchBegan alone tests
 * the position; the later phases go straight to the listeners, so a finger may wander off the
 * picture.
 */
#include "Classes/Component/ItemBase.h"

#include <algorithm>

#include "engine/nodes/touch_area.h"

using namespace engine;

Polygon ItemBase::getPolygon() const {
    const Size s = contentSize();
    Polygon polygon;
    // The corners run round the outline, since pointInPolygon joins neighbours in the list;
    // another order would cross the edges over.
    for (Vec2 corner : {Vec2{0, 0}, Vec2{s.width, 0}, Vec2{s.width, s.height}, Vec2{0, s.height}})
        polygon.addPoint(toWorldSpace(corner));
    return polygon;
}

bool ItemBase::touchBegan(Touch* touch) {
    if (!m_bTouchable || !touch) return false;
    // A small item also answers in the margin its touch area adds.
    const float reach = engine::touchReach(*this, touch->location());
    // Only a reach strictly between 0 and kOutOfReach claims the touch by itself; otherwise the
    // polygon decides.
    const bool inMargin = reach > 0 && reach < kOutOfReach;
    if (!inMargin && !pointInPolygon(touch->location(), getPolygon())) return false;
    forEachListener([&](ItemTouchDelegate* l) { l->onItemTouchBegan(this, touch); });
    return true;
}

void ItemBase::touchMoved(Touch* touch) {
    forEachListener([&](ItemTouchDelegate* l) { l->onItemTouchMoved(this, touch); });
}

void ItemBase::touchEnded(Touch* touch) {
    forEachListener([&](ItemTouchDelegate* l) { l->onItemTouchEnded(this, touch); });
}

void ItemBase::touchCancelled(Touch* touch) {
    forEachListener([&](ItemTouchDelegate* l) { l->onItemTouchCancelled(this, touch); });
}

void ItemBase::setTouchPriority(int priority) {
    m_iTouchPriority = priority;
    // Off stage the new number is only stored, and enter() registers with it.
    if (!m_tTouchRegistration.isAttached()) return;
    // The dispatcher has no way to move a handler, so register it again.
    m_tTouchRegistration.detach(this);
    m_tTouchRegistration.attach(this, m_iTouchPriority, true);
}

void ItemBase::addItemTouchDelegate(ItemTouchDelegate* delegate) {
    if (!delegate) return;
    if (std::find(m_vListeners.begin(), m_vListeners.end(), delegate) != m_vListeners.end()) return;
    m_vListeners.push_back(delegate);
}

void ItemBase::removeItemTouchDelegate(ItemTouchDelegate* delegate) {
    m_vListeners.erase(std::remove(m_vListeners.begin(), m_vListeners.end(), delegate),
                       m_vListeners.end());
}

void ItemBase::enter() {
    Sprite::enter();
    m_tTouchRegistration.attach(this, m_iTouchPriority, true);
}

void ItemBase::exit() {
    m_tTouchRegistration.detach(this);
    Sprite::exit();
}
