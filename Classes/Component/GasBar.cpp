#include "Classes/Component/GasBar.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"

using namespace engine;

GasBar* GasBar::create(const std::string& imageFile) {
    return initOrRelease("GasBar::create", new GasBar(), imageFile);
}

void GasBar::_touchMissed() {
    logDebug("Not touched gas bar!");
}

void GasBar::_touchTaken(Touch& /*touch*/) {
    logDebug("touched gas bar!");
    m_bTouched = true;
    stopAllActions();
    setPosition(getStartPosition());
}

void GasBar::_touchDragged(Touch& touch) {
    const Vec2 candidate = drag().candidate(*this, touch);
    const float below = getStartPosition().y - candidate.y;
    // A move that would leave the handle's track is dropped whole, so it can
    // neither arm nor count a stroke.
    if (!(below < kMaxDistance && candidate.y < getStartPosition().y)) return;
    setPosition(candidate);
    if (below < kArmDistance) m_bArmed = true;
    if (below > kStrokeDistance && m_bArmed) {
        m_bArmed = false;
        logDebug("onGasBarPumped");
        if (m_pDelegate) m_pDelegate->onGasBarPumped();
    }
}

void GasBar::_touchReleased(Touch& /*touch*/) {
    runAction(MoveTo::create(0.15f, getStartPosition()));
}
