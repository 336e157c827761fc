#include "Classes/Component/TouchLayer.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/core/log.h"
#include "engine/core/touch.h"

using namespace engine;

TouchLayer* TouchLayer::createOne() {
    return initOrRelease("TouchLayer::createOne", new TouchLayer());
}

bool TouchLayer::init() {
    if (!Layer::init()) return false;
    // The layer registers while it is on stage; not swallowing lets other
    // low-priority handlers still see the same touch.
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

bool TouchLayer::touchBegan(Touch* touch) {
    // Claimed even without a delegate, so the layer keeps getting the moves
    // once one is set.
    if (m_pTouchDelegate) {
        Vec2 point = parent() ? parent()->toNodeSpace(touch->location()) : touch->location();
        m_pTouchDelegate->touchDidBegan(point);
        log("%f  %f", point.x, point.y);
    }
    return true;
}

void TouchLayer::touchMoved(Touch* touch) {
    if (!m_pTouchDelegate) return;
    // In the same space as the began point, so whatever the delegate moves
    // in the parent follows the finger exactly on every screen shape.
    Vec2 delta = touch->location() - touch->previousLocation();
    if (parent()) {
        delta = parent()->toNodeSpace(touch->location()) -
                parent()->toNodeSpace(touch->previousLocation());
    }
    m_pTouchDelegate->touchMove(delta);
    log("%f  %f", delta.x, delta.y);
}

void TouchLayer::touchEnded(Touch*) {}

void TouchLayer::touchCancelled(Touch*) {}
