/*
 * Builds one of two spraying tools from a table chosen by type, and sprays for as long as a finger
 * holds it. Taking it starts the particles and the sound loop, dragging moves it within bounds and
 * reports the spray area to the delegate, and letting go sends it back to its start position and
 * stops the spray. That start position has to be set beforehand with setStartPosition. init
 * refuses a type without a table entry, so the later methods use configOf without a null test.
 */
#include "Classes/Component/WaterGun.h"

#include "Classes/app/SoundUtil.h"
#include "Classes/frame/LayerFactory.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/media/particle_system.h"
#include "engine/nodes/layer.h"

using namespace engine;

namespace {

// Positions are in the tool's own space, origin at the bottom-left of its
// picture.
struct GunConfig {
    const char* image;
    const char* particle;
    Vec2 particleAt;
    const char* secondParticle;  // null: none
    Vec2 secondParticleAt;
    Rect sprayRect;
    const char* hint;
    Vec2 hintAt;
    MusicDefine loop;
};

const GunConfig* configOf(WaterGunType type) {
    // The spray area spans x -90 to 10 and y -10 to 90, so it lies mostly left of the picture and
    // contains the particle point (0, 76).
    static const GunConfig kExtinguisher{
        "Content/PutDownFire/extinguisher.png",
        "Particle/powder.plist",
        {0, 76},
        nullptr,
        {0, 0},
        Rect{{-90, -10}, {100, 100}},
        "Content/PutDownFire/tooltip_1.png",
        {-50, 250},
        kMusicExtinguisher,
    };
    // Here the area spans x 23 to 123 and y 760 to 860: the second particle point lies inside it,
    // the first 7 points below.
    static const GunConfig kHose{
        "Content/PutDownFire/pipe.png",
        "Particle/housewater.plist",
        {47, 753},
        "Particle/targetwater.plist",
        {100, 840},
        Rect{{23, 760}, {100, 100}},
        "Content/PutDownFire/tooltip_2.png",
        {150, 850},
        kMusicPipe,
    };
    switch (type) {
        case kWaterGunExtinguisher:
            return &kExtinguisher;
        case kWaterGunHose:
            return &kHose;
    }
    return nullptr;
}

ParticleSystem* stoppedParticles(const char* file, Vec2 at, Node* parent) {
    ParticleSystem* p = ParticleSystem::create(file);
    if (!p) return nullptr;  // the file was logged; the tool works without it
    // Stopped before it joins the tool, so nothing sprays until _startSpray resets it.
    p->stop();
    p->setPosition(at);
    parent->addChild(p);
    return p;
}

constexpr float kReturnSeconds = 0.5f;

}  // namespace

WaterGun* WaterGun::create(WaterGunType type) {
    return initOrRelease("WaterGun::create", new WaterGun(type));
}

bool WaterGun::init() {
    const GunConfig* c = configOf(m_eType);
    if (!c) {
        logWarning("WaterGun::create: unknown type %d", static_cast<int>(m_eType));
        return false;
    }
    if (!Sprite::init() || !setTexture(c->image)) {
        logWarning("WaterGun::create: %s missing", c->image);
        return false;
    }
    // The tool's position is the middle of its bottom edge, and this is the point that
    // _insideDragBounds limits.
    setAnchor({0.5f, 0});
    m_pParticle = stoppedParticles(c->particle, c->particleAt, this);
    if (c->secondParticle)
        m_pSecondParticle = stoppedParticles(c->secondParticle, c->secondParticleAt, this);
    // Alpha 0 keeps the layer unseen; it serves as a measuring frame that moves with the tool,
    // from which getSprayRect reads the area in world space.
    m_pSprayRectLayer = ColorLayer::create(Color4{100, 100, 100, 0}, c->sprayRect.size.width,
                                           c->sprayRect.size.height);
    if (m_pSprayRectLayer) {
        m_pSprayRectLayer->setPosition(c->sprayRect.origin);
        addChild(m_pSprayRectLayer);
    }
    return true;
}

void WaterGun::showHint() {
    if (!m_bHintPending) return;
    // Cleared before the picture is loaded, so a missing picture is not tried again on the next
    // call.
    m_bHintPending = false;
    const GunConfig* c = configOf(m_eType);
    Sprite* bubble = Sprite::create(c->hint);
    if (!bubble) return;
    bubble->setScale(0);
    bubble->setPosition(c->hintAt);
    addChild(bubble, 100, kHintTag);
    // The bubble lasts 0.35 + 5 + 0.35 = 5.7 s and then removes itself, unless hideHint takes it
    // away sooner.
    bubble->runAction(Sequence::create({
        ScaleTo::create(0.35f, 1.0f),
        Delay::create(5.0f),
        ScaleTo::create(0.35f, 0.0f),
        RemoveSelf::create(),
    }));
}

void WaterGun::hideHint() {
    Node* hint = childByTag(kHintTag);
    // The cast gives null when no child has the tag, so hiding a hint that has already gone does
    // nothing.
    if (dynamic_cast<Sprite*>(hint)) removeChild(hint);
}

Rect WaterGun::getSprayRect() const {
    if (!m_pSprayRectLayer)
        return Rect{toWorldSpace(configOf(m_eType)->sprayRect.origin), {100, 100}};
    return Rect{m_pSprayRectLayer->toWorldSpace({0, 0}), m_pSprayRectLayer->contentSize()};
}

bool WaterGun::isSpraying() const {
    // Follows the finger's hold, not the particles, so it is true even when a particle file could
    // not be loaded.
    return drag().isHeld();
}

bool WaterGun::_insideDragBounds(Vec2 p) const {
    // Read each time: the design offset belongs to the current screen.
    const float offsetY = ScreenLayout::getDesignOffset().y;
    // With an offset of 20 the hose's bottom edge must stay below 20, while the extinguisher may
    // go up to just under 788.
    const float maxY = m_eType == kWaterGunHose ? offsetY : 768 + offsetY;
    return 0 < p.x && p.x < 1500 && -668 < p.y && p.y < maxY;
}

void WaterGun::_touchTaken(Touch& /*touch*/) {
    // Grabbed on its way back: it stays where the finger caught it.
    stopAllActions();
    _startSpray();
}

void WaterGun::_touchDragged(Touch& touch) {
    const Vec2 candidate = drag().candidate(*this, touch);
    // A point out of bounds drops the whole move, with no sliding along the edge and no report;
    // the tool waits until the finger's point is inside again.
    if (!_insideDragBounds(candidate)) return;
    setPosition(candidate);
    if (m_pDelegate) m_pDelegate->onWaterGunMoved(this, getSprayRect());
}

void WaterGun::_touchReleased(Touch& /*touch*/) {
    // The delegate is told before the return starts, so it still finds the tool where it was let
    // go.
    if (m_pDelegate) m_pDelegate->onWaterGunMoveEnded(this);
    runAction(MoveTo::create(kReturnSeconds, getStartPosition()));
    _stopSpray();
}

void WaterGun::_startSpray() {
    // Only a stopped system is reset; one already running is left to go on.
    if (m_pParticle && !m_pParticle->isActive()) {
        m_pParticle->reset();
    }
    // The loop follows the hold even when the spray's picture is missing.
    SoundUtil::getInstance()->playLoopEffect(configOf(m_eType)->loop);
    if (m_pSecondParticle && !m_pSecondParticle->isActive()) m_pSecondParticle->reset();
}

void WaterGun::_stopSpray() {
    if (m_pParticle && m_pParticle->isActive()) m_pParticle->stop();
    SoundUtil::getInstance()->stopLoopEffect(configOf(m_eType)->loop);
    if (m_pSecondParticle && m_pSecondParticle->isActive()) m_pSecondParticle->stop();
}

void WaterGun::exit() {
    // A touch still held when the room goes must not leave the loop running.
    SoundUtil::getInstance()->stopLoopEffect(configOf(m_eType)->loop);
    // The base class forgets the held finger without calling _touchReleased, so _stopSpray does
    // not run on this path.
    TouchablePiece::exit();
}
