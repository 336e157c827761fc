#include "Classes/Component/TouchLayer.h"

#include "Classes/Component/FingerDrag.h"
#include "Classes/frame/LayerFactory.h"
#include "Classes/frame/TouchPriorities.h"
#include "engine/core/log.h"
#include "engine/core/touch.h"

using namespace engine;

TouchLayer* TouchLayer::create() {
    return initOrRelease("TouchLayer::create", new TouchLayer());
}

bool TouchLayer::init() {
    if (!Layer::init()) return false;
    // The layer registers while it is on stage; not swallowing lets other
    // low-priority handlers still see the same touch.
    setTouchPriority(TouchPriorities::kPlaneCatcher);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

bool TouchLayer::touchBegan(Touch* touch) {
    // Claimed even without a delegate, so the layer keeps getting the moves
    // once one is set.
    if (m_pTouchDelegate) {
        const Vec2 point = FingerDrag::pointIn(parent(), *touch);
        m_pTouchDelegate->onCaughtTouchBegan(point);
        logDebug("%f  %f", point.x, point.y);
    }
    return true;
}

void TouchLayer::touchMoved(Touch* touch) {
    if (!m_pTouchDelegate) return;
    // In the same space as the began point, so whatever the delegate moves
    // in the parent follows the finger exactly on every screen shape.
    const Vec2 delta = FingerDrag::fingerStep(parent(), *touch);
    m_pTouchDelegate->onCaughtTouchMoved(delta);
    logDebug("%f  %f", delta.x, delta.y);
}

void TouchLayer::touchEnded(Touch*) {}

void TouchLayer::touchCancelled(Touch*) {}
