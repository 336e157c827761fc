#include "Classes/Component/GasBar.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"

using namespace engine;

GasBar* GasBar::create(const std::string& imageFile) {
    return initOrRelease("GasBar::create", new GasBar(), imageFile);
}

void GasBar::setStartPosition(Vec2 point) {
    m_tStartPosition = point;
    setPosition(point);
}

void GasBar::_touchMissed() {
    logDebug("Not touched gas bar!");
}

void GasBar::_touchTaken(Touch& /*touch*/) {
    logDebug("touched gas bar!");
    m_bTouched = true;
    stopAllActions();
    setPosition(m_tStartPosition);
}

void GasBar::_touchDragged(Touch& touch) {
    const Vec2 candidate = drag().candidate(*this, touch);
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

void GasBar::_touchReleased(Touch& /*touch*/) {
    runAction(MoveTo::create(0.15f, m_tStartPosition));
}
