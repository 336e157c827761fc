#include "Classes/Component/WaterBar.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"

using namespace engine;

WaterBar* WaterBar::create(const std::string& imageFile) {
    return initOrRelease("WaterBar::create", new WaterBar(), imageFile);
}

bool WaterBar::init(const std::string& imageFile) {
    return TouchablePiece::init(imageFile) && _initAnimation();
}

WaterBar::~WaterBar() {
    if (m_pTurnAnimation) m_pTurnAnimation->release();
}

bool WaterBar::_initAnimation() {
    m_pTurnAnimation = Animation::create();
    if (!m_pTurnAnimation) return false;
    m_pTurnAnimation->retain();
    m_pTurnAnimation->addFrameWithFile("Content/CarRescue/quan_1.png");
    m_pTurnAnimation->addFrameWithFile("Content/CarRescue/quan_2.png");
    m_pTurnAnimation->setDelayPerFrame(0.15f);
    m_pTurnAnimation->setRestoreOriginalFrame(true);
    return true;
}

void WaterBar::exit() {
    m_bTurned = false;
    TouchablePiece::exit();
}

void WaterBar::_touchTaken(Touch& /*touch*/) {
    logDebug("touched WaterBar!");
    // Also ends a turn still playing; the animation puts the resting frame
    // back when it is stopped.
    stopAllActions();
    setScale(1.0f);
}

void WaterBar::_touchDragged(Touch& touch) {
    if (m_bTurned) return;
    // Measured on the hydrant's picture, so the same swipe turns the valve
    // however large the picture is shown.
    if (drag().travel(*this, touch).x > kSwipeDistance) {
        m_bTurned = true;
        runAction(Repeat::create(Animate::create(m_pTurnAnimation), kTurnRepeats));
        if (m_pDelegate) m_pDelegate->onWaterBarTurned();
    }
}

void WaterBar::_touchReleased(Touch& /*touch*/) {
    m_bTurned = false;
}
