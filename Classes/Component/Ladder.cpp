#include "Classes/Component/Ladder.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"

using namespace engine;

Ladder* Ladder::create(const std::string& imageFile) {
    return initOrRelease("Ladder::create", new Ladder(), imageFile);
}

void Ladder::setStartPosition(Vec2 point) {
    m_tStartPosition = point;
    setPosition(point);
}

void Ladder::workDone() {
    setTouchEnabled(false);
    // Whatever it is doing (the inviting wiggle, a slide either way) ends:
    // a lowered ladder must come to rest at home, not keep moving.
    stopAllActions();
    if (position().x != m_tStartPosition.x || position().y != m_tStartPosition.y) {
        runAction(MoveTo::create(kSlideSeconds, m_tStartPosition));
    }
    m_bExtended = false;
}

void Ladder::_touchTaken(Touch& /*touch*/) {
    // Also ends the wiggle; a tap mid-slide turns it round from where it is.
    stopAllActions();
    const Vec2 target = m_bExtended
                            ? m_tStartPosition
                            : m_tStartPosition + Vec2{kExtendShare * contentSize().width, 0};
    runAction(MoveTo::create(kSlideSeconds, target));
    m_bExtended = !m_bExtended;
}
