#include "Classes/Component/Ladder.h"

#include "Classes/Component/FingerDrag.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/core/touch_dispatcher.h"

using namespace engine;

Ladder* Ladder::create(const std::string& imageFile) {
    auto* ladder = new Ladder();
    if (!ladder->Sprite::init() || !ladder->setTexture(imageFile)) {
        logWarning("Ladder::create: no picture %s", imageFile.c_str());
        delete ladder;
        return nullptr;
    }
    ladder->autorelease();
    return ladder;
}

void Ladder::setStartPosition(Vec2 point) {
    m_tStartPosition = point;
    setPosition(point);
}

void Ladder::workDone() {
    m_bTouchEnabled = false;
    // Whatever it is doing (the inviting wiggle, a slide either way) ends:
    // a lowered ladder must come to rest at home, not keep moving.
    stopAllActions();
    if (position().x != m_tStartPosition.x || position().y != m_tStartPosition.y) {
        runAction(MoveTo::create(kSlideSeconds, m_tStartPosition));
    }
    m_bExtended = false;
}

void Ladder::enter() {
    Sprite::enter();
    m_tTouchRegistration.attach(this, kTouchPriority, true);
}

void Ladder::exit() {
    m_tTouchRegistration.detach(this);
    Sprite::exit();
}

bool Ladder::touchBegan(Touch* touch) {
    if (!m_bTouchEnabled || !touch || !FingerDrag::hits(*this, *touch)) return false;
    // Also ends the wiggle; a tap mid-slide turns it round from where it is.
    stopAllActions();
    const Vec2 target = m_bExtended
                            ? m_tStartPosition
                            : m_tStartPosition + Vec2{kExtendShare * contentSize().width, 0};
    runAction(MoveTo::create(kSlideSeconds, target));
    m_bExtended = !m_bExtended;
    return true;
}
