#include "Classes/Component/Cushion.h"

#include "engine/core/log.h"
#include "engine/core/touch_dispatcher.h"

using namespace engine;

namespace {
// The cushion's parent is the 1024-point-wide scene picture.
constexpr float kMaxX = 1024;
}  // namespace

Cushion* Cushion::create(const std::string& imageFile) {
    auto* cushion = new Cushion();
    if (!cushion->Sprite::init() || !cushion->setTexture(imageFile)) {
        logWarning("Cushion::create: no picture %s", imageFile.c_str());
        delete cushion;
        return nullptr;
    }
    cushion->autorelease();
    return cushion;
}

void Cushion::setStartPosition(Vec2 point) {
    m_tStartPosition = point;
    setPosition(point);
}

void Cushion::setTouchEnable(bool enable) {
    if (isScheduled(&Cushion::_enableTouch)) unschedule(&Cushion::_enableTouch);
    m_bTouchEnabled = enable;
}

void Cushion::tempDisableTouch() {
    m_bTouchEnabled = false;
    // Scheduling again would keep the old timer's elapsed time; a fresh
    // catch means a full second again.
    if (isScheduled(&Cushion::_enableTouch)) unschedule(&Cushion::_enableTouch);
    scheduleOnce(&Cushion::_enableTouch, 1.0f);
}

void Cushion::_enableTouch(float /*dt*/) {
    m_bTouchEnabled = true;
}

void Cushion::enter() {
    Sprite::enter();
    m_tTouchRegistration.attach(this, kTouchPriority, true);
}

void Cushion::exit() {
    m_tTouchRegistration.detach(this);
    m_tDrag.reset();
    Sprite::exit();
}

bool Cushion::touchBegan(Touch* touch) {
    if (!m_bTouchEnabled || !touch || !FingerDrag::hits(*this, *touch)) return false;
    // A second finger is kept from the scene below but drags nothing.
    if (!m_tDrag.grab(*touch)) return true;
    stopAllActions();
    return true;
}

void Cushion::touchMoved(Touch* touch) {
    if (!m_bTouchEnabled || !m_tDrag.holds(touch)) return;
    const Vec2 to = m_tDrag.candidate(*this, *touch);
    if (to.x > 0 && to.x < kMaxX) setPosition(to);
}

void Cushion::touchEnded(Touch* touch) {
    _touchEnded(touch);
}
void Cushion::touchCancelled(Touch* touch) {
    _touchEnded(touch);
}

void Cushion::_touchEnded(Touch* touch) {
    if (!m_tDrag.release(touch)) return;
    if (m_pDelegate) m_pDelegate->onCushionTouchEnded();
}
