#include "Classes/Component/GasBar.h"

#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/core/touch_dispatcher.h"

using namespace engine;

GasBar* GasBar::create(const std::string& imageFile) {
    auto* bar = new GasBar();
    if (!bar->Sprite::init() || !bar->setTexture(imageFile)) {
        logWarning("GasBar::create: no picture %s", imageFile.c_str());
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

void GasBar::setStartPosition(Vec2 point) {
    m_tStartPosition = point;
    setPosition(point);
}

void GasBar::enter() {
    Sprite::enter();
    m_tTouchRegistration.attach(this, kTouchPriority, true);
}

void GasBar::exit() {
    m_tTouchRegistration.detach(this);
    m_tDrag.reset();
    Sprite::exit();
}

bool GasBar::touchBegan(Touch* touch) {
    if (!touch || !FingerDrag::hits(*this, *touch)) {
        logDebug("Not touched gas bar!");
        return false;
    }
    // A second finger on the handle is kept from the scene below but moves
    // nothing: two fingers pushing at once would double the handle's travel.
    if (!m_tDrag.grab(*touch)) return true;
    logDebug("touched gas bar!");
    m_bTouched = true;
    stopAllActions();
    setPosition(m_tStartPosition);
    return true;
}

void GasBar::touchMoved(Touch* touch) {
    if (!m_tDrag.holds(touch)) return;
    const Vec2 candidate = m_tDrag.candidate(*this, *touch);
    const float below = m_tStartPosition.y - candidate.y;
    // A move that would leave the handle's track is dropped whole, so it can
    // neither arm nor count a stroke.
    if (!(below < kMaxDistance && candidate.y < m_tStartPosition.y)) return;
    setPosition(candidate);
    if (below < kArmDistance) m_bArmed = true;
    if (below > kStrokeDistance && m_bArmed) {
        m_bArmed = false;
        logDebug("onGasBarPumped");
        if (m_pDelegate) m_pDelegate->onGasBarPumped();
    }
}

void GasBar::touchEnded(Touch* touch) {
    if (!m_tDrag.release(touch)) return;
    runAction(MoveTo::create(0.15f, m_tStartPosition));
}

// The handle stays where it was; the next touch puts it back.
void GasBar::touchCancelled(Touch* touch) {
    m_tDrag.release(touch);
}
