/*
 * Turns finger movement into rotation about the sprite's anchor. A touch or a drag step becomes a
 * signed angle in measureTurn, is held against the working limits in _applyTurn and then reaches
 * rotateWheel, which rotates, times the ratchet and tells the delegate. The pivot is kept in the
 * wheel's own coordinates, so it must be measured again when the size or the anchor changes.
 */
#include "Classes/Component/WheelSprite.h"

#include <cfloat>
#include <cmath>

#include "Classes/app/SoundUtil.h"
#include "Classes/frame/LayerFactory.h"
#include "Classes/util/NodeHelper.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/media/sprite_frame.h"

using namespace engine;

float WheelSprite::s_fPreTime = 0;

WheelSprite* WheelSprite::create(const std::string& fileName) {
    return initOrRelease("WheelSprite::create", new WheelSprite(), fileName);
}

bool WheelSprite::init(const std::string& fileName) {
    SpriteFrame* frame = SpriteFrame::create(fileName);
    if (!frame || !Sprite::init(frame)) {
        logWarning("WheelSprite::create: cannot show %s", fileName.c_str());
        return false;
    }
    _updateCenter();
    return true;
}

void WheelSprite::enter() {
    TouchablePiece::enter();
    _updateCenter();
}

void WheelSprite::setAnchorPoint(Vec2 point) {
    Sprite::setAnchor(point);
    _updateCenter();
}

void WheelSprite::_updateCenter() {
    const Size size = contentSize();
    m_tCenter = Vec2{size.width * anchor().x, size.height * anchor().y};
}

float WheelSprite::measureTurn(Vec2 earlier, Vec2 later) const {
    // Both points are converted under the same present rotation, so that rotation drops out of the
    // angle between them.
    Vec2 a = toNodeSpace(later) - m_tCenter;
    Vec2 b = toNodeSpace(earlier) - m_tCenter;
    const float la = std::sqrt(a.x * a.x + a.y * a.y);
    const float lb = std::sqrt(b.x * b.x + b.y * b.y);
    // A finger right on the pivot has no direction; calling that no turn
    // keeps the rotation a number.
    if (la == 0 || lb == 0) return 0;
    a = Vec2{a.x / la, a.y / la};
    b = Vec2{b.x / lb, b.y / lb};
    // Cross product over dot product: from (0, 1) earlier to (1, 0) later gives atan2(1, 0), a
    // turn of +90 degrees.
    float angle = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    if (std::fabs(angle) < FLT_EPSILON) angle = 0;
    return angle * 57.29578f;
}

void WheelSprite::_touchTaken(Touch& touch) {
    // The finger takes over from any hint the owner is running.
    stopAllActions();
    setScale(1.0f);
    // A zero turn: no movement yet, but the report and the ratchet timing run.
    _applyTurn(measureTurn(touch.location(), touch.location()));
}

void WheelSprite::_touchDragged(Touch& touch) {
    _applyTurn(measureTurn(touch.previousLocation(), touch.location()));
}

// Springs back upright, also when the touch was taken away.
void WheelSprite::_touchReleased(Touch& /*touch*/) {
    // This does not pass through rotateWheel, so the way back neither ratchets nor reports.
    runAction(RotateTo::create(0.15f, 0));
}

void WheelSprite::_applyTurn(float turn) {
    const float r = rotation();
    // At a limit a turn further outward only pins the rotation, without ratchet or report; a turn
    // back inward still goes through rotateWheel.
    if (r >= m_fMaxWorkingAngle && turn > 0) {
        setRotation(m_fMaxWorkingAngle);
    } else if (r <= m_fMinWorkingAngle && turn < 0) {
        setRotation(m_fMinWorkingAngle);
    } else {
        rotateWheel(turn);
    }
}

void WheelSprite::rotateWheel(float angle) {
    setRotation(rotation() + angle);
    const float now = static_cast<float>(NodeHelper::milliSecondNow());
    // Time between turns counts too, whichever wheel turned last: 2900 ms gathered plus a gap of
    // 200 makes 3100, above 3000, so the count restarts.
    m_fElapsed = m_fElapsed + std::fabs(s_fPreTime - now);
    if (m_fElapsed > kRatchetInterval) {
        if (visible()) SoundUtil::getInstance()->playEffect(kMusicRotateLadder);
        m_fElapsed = 0;
    }
    if (m_pDelegate) {
        m_pDelegate->onWheelRotated(angle > 0 ? kWheelRotateClockwise : kWheelRotateAnticlockwise,
                                    rotation());
    }
    s_fPreTime = now;
}
