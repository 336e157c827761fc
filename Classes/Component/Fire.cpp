/*
 * Runs a flame as a small state machine driven by a timer: each tick picks a rate from the stage
 * and the two flags, adds it to the scale and derives the next stage from the result. Reaching
 * full size or falling below a tenth ends the fire, stops the ticks and tells the delegate. While
 * on stage it also listens for the pause and resume notifications, which hold both the ticks and
 * the flicker.
 */
#include "Classes/Component/Fire.h"

#include <string>
#include "Classes/frame/LayerFactory.h"

#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/nodes/layer.h"

using namespace engine;

namespace {

const char* prefixOf(FireColor color) {
    switch (color) {
        case kFireColorRed:
            return "Content/PutDownFire/hong_";
        case kFireColorPurple:
            return "Content/PutDownFire/zi_";
    }
    // Reached by a colour value outside the two names; init() then refuses the fire.
    return nullptr;
}

constexpr float kTickSeconds = 0.1f;
constexpr float kStartScale = 0.3f;
constexpr int kStageSmall = 0;
constexpr int kStageLarge = 1;
constexpr int kStageFinished = 3;

}  // namespace

Fire* Fire::create(FireColor color) {
    return initOrRelease("Fire::create", new Fire(color));
}

bool Fire::init() {
    const char* prefix = prefixOf(m_eColor);
    if (!prefix) {
        logWarning("Fire::create: unknown colour %d", static_cast<int>(m_eColor));
        return false;
    }
    const std::string first = std::string(prefix) + "1.png";
    if (!Sprite::init() || !setTexture(first)) {
        logWarning("Fire::create: %s missing", first.c_str());
        return false;
    }
    // 0.3 lies in the small range, which matches the initial stage 0.
    setScale(kStartScale);

    const Size size = contentSize();
    m_pBumpLayer = ColorLayer::create(Color4{100, 100, 100, 0}, size.width, size.height);
    if (m_pBumpLayer) {
        m_pBumpLayer->setAnchor({0.5f, 0.5f});
        m_pBumpLayer->setPosition(0, 0);
        addChild(m_pBumpLayer);
    }

    Animation* flicker = Animation::create();
    flicker->addFrameWithFile(first);
    flicker->addFrameWithFile(std::string(prefix) + "2.png");
    flicker->setDelayPerFrame(0.15f);
    Action* forever = RepeatForever::create(Animate::create(flicker));
    // The tag lets the flicker be ended alone when the fire goes out.
    forever->setTag(kFlickerTag);
    runAction(forever);
    return true;
}

void Fire::start() {
    // Ticking again from a finished state would reach an end branch a second time and repeat the
    // report.
    if (m_iStage == kStageFinished) return;
    schedule(&Fire::_updateFire, kTickSeconds);
}

void Fire::stop() {
    // Only the ticks end here; the flicker goes on.
    if (isStarted()) unschedule(&Fire::_updateFire);
}

bool Fire::isStarted() const {
    return isScheduled(&Fire::_updateFire);
}

void Fire::stopScaleUp() {
    m_bStopScaleUp = true;
}

Rect Fire::getBumpRect() const {
    // Without the bump layer the sprite's own corner is the same point.
    const Vec2 origin = m_pBumpLayer ? m_pBumpLayer->toWorldSpace({0, 0}) : toWorldSpace({0, 0});
    const Size size = contentSize();
    // Only the fire's own scale is applied to the size, while the corner is in world space, so a
    // scaled parent moves the rect but does not resize it.
    return Rect{origin, Size{size.width * scaleX(), size.height * scaleY()}};
}

void Fire::_updateFire(float /*dt*/) {
    // The stage only picks the rates: a big fire shrunk below half size gets
    // the faster small-fire shrink again.
    const int stage = m_iStage == kStageLarge ? kStageLarge : kStageSmall;
    // Spraying is tested first, so a fire barred from growing still shrinks.
    if (m_bPutDown) {
        m_fRate = -kShrinkRate[stage];
    } else if (m_bStopScaleUp) {
        m_fRate = 0;
    } else {
        m_fRate = kGrowthRate[stage];
    }
    // Rates are hundredths of scale: a small fire grows 0.006 a tick, so from 0.3 it needs 34
    // ticks, about 3.4 s, to pass 0.5. Sprayed at 0.3 it loses 0.015 a tick and is out after 14.
    const float s = scaleX() + m_fRate * 0.01f;
    if (s >= 1.0f) {
        setScale(1.0f);
        // The stage is set and the ticks stopped before the delegate is called, so it already sees
        // a finished fire.
        m_iStage = kStageFinished;
        stop();
        if (m_pDelegate) m_pDelegate->onFireOutOfControl();
    } else if (s >= 0.5f) {
        setScale(s);
        m_iStage = kStageLarge;
    } else if (s >= 0.1f) {
        setScale(s);
        m_iStage = kStageSmall;
    } else {
        setScale(0);
        m_iStage = kStageFinished;
        stopActionByTag(kFlickerTag);
        stop();
        if (m_pDelegate) m_pDelegate->onFirePutDown();
    }
}

void Fire::enter() {
    Sprite::enter();
    auto& center = NotificationCenter::shared();
    center.addObserver(this, "PauseGame", [this](Ref*) { pauseTimersAndActions(); });
    center.addObserver(this, "ResumeGame", [this](Ref*) { resumeTimersAndActions(); });
}

void Fire::exit() {
    // Ticks do not come back by themselves when the fire enters again; start() has to be called.
    stop();
    auto& center = NotificationCenter::shared();
    // The observers capture this fire, so they must not outlast its time on stage.
    center.removeObserver(this, "PauseGame");
    center.removeObserver(this, "ResumeGame");
    Sprite::exit();
}
