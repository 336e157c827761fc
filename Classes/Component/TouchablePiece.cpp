/*
 * Runs the touch handling shared by the pieces and calls a subclass hook at each stage. touchBegan
 * tests the switch and the hit, then claims the touch; later events pass through _takes, which
 * under Fingers::One lets only the holding finger on. The drag object remembers that finger, from
 * grab in touchBegan until a release or exit.
 */
#include "Classes/Component/TouchablePiece.h"

#include "engine/core/log.h"

using namespace engine;

TouchablePiece::TouchablePiece(const TouchRules& rules)
    : m_tRules(rules), m_bTouchEnabled(rules.startsEnabled), m_tDrag(rules.follow) {}

bool TouchablePiece::init(const std::string& imageFile) {
    if (!Sprite::init() || !setTexture(imageFile)) {
        logWarning("%s::create: no picture %s", className(), imageFile.c_str());
        return false;
    }
    return true;
}

void TouchablePiece::setStartPosition(Vec2 point) {
    m_tStartPosition = point;
    setPosition(point);
}

void TouchablePiece::setTouchEnabled(bool enabled) {
    // After disableTouchFor(2), switching off here must last; a timer left running would switch
    // the piece on again.
    if (isScheduled(&TouchablePiece::_enableTouch)) unschedule(&TouchablePiece::_enableTouch);
    m_bTouchEnabled = enabled;
}

void TouchablePiece::disableTouchFor(float seconds) {
    m_bTouchEnabled = false;
    // Scheduling again would keep the old timer's elapsed time; a fresh
    // pause must last its full length.
    if (isScheduled(&TouchablePiece::_enableTouch)) unschedule(&TouchablePiece::_enableTouch);
    scheduleOnce(&TouchablePiece::_enableTouch, seconds);
}

void TouchablePiece::_enableTouch(float /*dt*/) {
    m_bTouchEnabled = true;
}

bool TouchablePiece::hits(const Touch& touch) const {
    return FingerDrag::hits(*this, touch);
}

bool TouchablePiece::touchBegan(Touch* touch) {
    if (!m_bTouchEnabled || !touch || !hits(*touch)) {
        _touchMissed();
        return false;
    }
    // Under Fingers::Every the grab is skipped, so the drag holds no finger and each touch goes
    // straight to _touchTaken.
    if (m_tRules.fingers == Fingers::One && !m_tDrag.grab(*touch))
        return _touchAnotherFinger(*touch);
    _touchTaken(*touch);
    return true;
}

bool TouchablePiece::_takes(const Touch* touch) const {
    // The dispatcher only hands on touches the piece claimed.
    return touch && (m_tRules.fingers == Fingers::Every || m_tDrag.holds(touch));
}

void TouchablePiece::touchMoved(Touch* touch) {
    if (!_takes(touch)) return;
    // Only moves are dropped while switched off; touchEnded has no such test, so the finger can
    // still let go.
    if (m_tRules.fingers == Fingers::One && !m_bTouchEnabled) return;
    _touchDragged(*touch);
}

void TouchablePiece::touchEnded(Touch* touch) {
    if (!_takes(touch)) return;
    // Released before the hook, so an override already finds the drag free.
    m_tDrag.release(touch);
    _touchReleased(*touch);
}

void TouchablePiece::touchCancelled(Touch* touch) {
    if (!_takes(touch)) return;
    m_tDrag.release(touch);
    _touchCancelled(*touch);
}

void TouchablePiece::enter() {
    if (m_tRules.registration == Registration::BeforeChildren) {
        m_tTouchRegistration.attach(this, m_tRules.priority, true);
        Sprite::enter();
        return;
    }
    Sprite::enter();
    m_tTouchRegistration.attach(this, m_tRules.priority, true);
}

void TouchablePiece::exit() {
    m_tTouchRegistration.detach(this);
    // A finger still down when the piece leaves the stage would otherwise count as its holder on
    // the next entry.
    m_tDrag.reset();
    Sprite::exit();
}
