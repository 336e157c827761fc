#include "Classes/frame/ExtensionLayer.h"

#include "Classes/frame/TouchPriorities.h"
#include "engine/widgets/menu.h"

bool ExtensionLayer::s_bTouchInProgress = false;

bool ExtensionLayer::init() {
    return init(engine::Color4{0, 0, 0, 0});
}

bool ExtensionLayer::init(engine::Color4 color) {
    if (!engine::ColorLayer::init(color)) return false;
    setTouchPriority(TouchPriorities::kOverlayCover);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void ExtensionLayer::enter() {
    // A finger that was down when an earlier overlay went away never sent us
    // its end; start clean.
    s_bTouchInProgress = false;
    engine::ColorLayer::enter();
}

void ExtensionLayer::exit() {
    engine::ColorLayer::exit();
    m_bMenuTouched = false;
}

bool ExtensionLayer::touchBegan(engine::Touch* touch) {
    if (s_bTouchInProgress) return true;
    s_bTouchInProgress = true;
    m_bMenuTouched = false;
    if (m_pMenu && touch) {
        m_bMenuTouched = m_pMenu->touchBegan(touch);
        if (m_bMenuTouched) m_iMenuTouchId = touch->id();
    }
    return true;
}

void ExtensionLayer::touchMoved(engine::Touch* touch) {
    if (m_bMenuTouched && m_pMenu && touch && touch->id() == m_iMenuTouchId)
        m_pMenu->touchMoved(touch);
}

void ExtensionLayer::touchEnded(engine::Touch* touch) {
    _finishTouch(touch);
}

// A cancel ends the menu's press like a release, as the overlay's owner
// expects one answer per press.
void ExtensionLayer::touchCancelled(engine::Touch* touch) {
    _finishTouch(touch);
}

void ExtensionLayer::_finishTouch(engine::Touch* touch) {
    if (m_bMenuTouched && touch && touch->id() == m_iMenuTouchId) {
        m_bMenuTouched = false;
        if (m_pMenu) m_pMenu->touchEnded(touch);
    }
    s_bTouchInProgress = false;
}
