#include "Classes/Component/Cushion.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
// The cushion's parent is the 1024-point-wide scene picture.
constexpr float kMaxX = 1024;
}  // namespace

Cushion* Cushion::create(const std::string& imageFile) {
    return initOrRelease("Cushion::create", new Cushion(), imageFile);
}

void Cushion::_touchTaken(Touch& /*touch*/) {
    // The sway ends for good.
    stopAllActions();
}

void Cushion::_touchDragged(Touch& touch) {
    const Vec2 to = drag().candidate(*this, touch);
    if (to.x > 0 && to.x < kMaxX) setPosition(to);
}

// Told also when the cushion was switched off meanwhile.
void Cushion::_touchReleased(Touch& /*touch*/) {
    if (m_pDelegate) m_pDelegate->onCushionTouchEnded();
}
