#include "Classes/Component/Ladder.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"

using namespace engine;

Ladder* Ladder::create(const std::string& imageFile) {
    return initOrRelease("Ladder::create", new Ladder(), imageFile);
}

void Ladder::workDone() {
    setTouchEnabled(false);
    // Whatever it is doing (the inviting wiggle, a slide either way) ends:
    // a lowered ladder must come to rest at home, not keep moving.
    stopAllActions();
    if (position().x != getStartPosition().x || position().y != getStartPosition().y) {
        runAction(MoveTo::create(kSlideSeconds, getStartPosition()));
    }
    m_bExtended = false;
}

void Ladder::_touchTaken(Touch& /*touch*/) {
    // Also ends the wiggle; a tap mid-slide turns it round from where it is.
    stopAllActions();
    const Vec2 target = m_bExtended
                            ? getStartPosition()
                            : getStartPosition() + Vec2{kExtendShare * contentSize().width, 0};
    runAction(MoveTo::create(kSlideSeconds, target));
    m_bExtended = !m_bExtended;
}
