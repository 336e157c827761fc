#include "Classes/Component/ShakeDeviceHintLayer.h"

#include "Classes/frame/LayerFactory.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/media/sprite.h"

using namespace engine;

namespace {

// What each way of steering shows. The tablet swings, the finger moves up
// and down over the tablet, the keys are pressed: one second a beat, three
// beats.
const char* pictureFor(TiltSource source) {
    switch (source) {
        case TiltSource::Sensor:
            return "UI/hint.png";
        case TiltSource::None:
            return "UI/hint_finger.png";
        case TiltSource::Keys:
            return "UI/hint_keys.png";
        case TiltSource::KeysAndStick:
            return "UI/hint_keys_pad.png";
    }
    return "UI/hint.png";
}

constexpr const char* kHand = "UI/hand_1.png";
// Where the finger rests on the hint's tablet: on the truck, in the hint
// picture's own points; and where on the hand picture its fingertip is.
const Vec2 kFingerOnTruck{180, 107};
const Vec2 kFingertip{0.49f, 0.9f};
constexpr float kFingerTravel = 35;  // points up and down from the truck
constexpr int kBeats = 3;

TiltSource currentSource() {
    const Accelerometer* a = Director::shared().accelerometer();
    return a ? a->source() : TiltSource::Sensor;
}

}  // namespace

ShakeDeviceHintLayer* ShakeDeviceHintLayer::create() {
    return createFor(currentSource());
}

ShakeDeviceHintLayer* ShakeDeviceHintLayer::createFor(TiltSource source) {
    auto* layer = new ShakeDeviceHintLayer();
    layer->m_eSource = source;
    return initOrRelease("ShakeDeviceHintLayer::create", layer);
}

bool ShakeDeviceHintLayer::init() {
    if (!Layer::init()) return false;
    m_pDimmer = ColorLayer::create(Color4{0, 0, 0, 0});
    if (m_pDimmer) addChild(m_pDimmer);
    const char* picture = pictureFor(m_eSource);
    m_pHint = Sprite::create(picture);
    if (!m_pHint) {
        // The drive only starts on the report, so the hint must still run
        // its 3 s without a picture.
        log("ShakeDeviceHintLayer: %s missing, hinting without the picture", picture);
        m_pHint = Sprite::create();
    }
    const Vec2 centre = ScreenLayout::getDesignCenter();
    ScreenLayout::place(m_pHint, centre.x, centre.y);
    m_pHint->setOpacity(0);
    addChild(m_pHint);
    if (m_eSource == TiltSource::None) {
        m_pHand = Sprite::create(kHand);
        if (m_pHand) {
            m_pHand->setAnchor(kFingertip);
            m_pHand->setPosition(kFingerOnTruck);
            m_pHint->addChild(m_pHand);
        }
    }
    return true;
}

void ShakeDeviceHintLayer::showInNode(Node* node, int zOrder) {
    if (!node || parent()) return;
    node->addChild(this, zOrder);
}

void ShakeDeviceHintLayer::enter() {
    Layer::enter();
    auto& center = NotificationCenter::shared();
    center.addObserver(this, "PauseGame", [this](Ref*) {
        m_pHint->pauseTimersAndActions();
        if (m_pHand) m_pHand->pauseTimersAndActions();
    });
    center.addObserver(this, "ResumeGame", [this](Ref*) {
        m_pHint->resumeTimersAndActions();
        if (m_pHand) m_pHand->resumeTimersAndActions();
    });
}

void ShakeDeviceHintLayer::exit() {
    auto& center = NotificationCenter::shared();
    // The callbacks capture this layer, so they must not stay registered once it has left the
    // stage.
    center.removeObserver(this, "PauseGame");
    center.removeObserver(this, "ResumeGame");
    Layer::exit();
}

void ShakeDeviceHintLayer::enterTransitionFinished() {
    Layer::enterTransitionFinished();
    // Once only: the layer may be moved between parents, but it reports once.
    if (m_bStarted) return;
    m_bStarted = true;
    if (m_pDimmer) m_pDimmer->runAction(FadeTo::create(0.75f, 100));
    m_pHint->runAction(FadeIn::create(0.35f));
    FiniteTimeAction* beat = nullptr;
    switch (m_eSource) {
        case TiltSource::Sensor:
            m_pHint->setRotation(-30);
            beat = Sequence::create({RotateBy::create(0.5f, 60), RotateBy::create(0.5f, -60)});
            break;
        case TiltSource::None:
            // The finger drags the truck up, down and back; the tablet keeps still.
            if (m_pHand) {
                m_pHand->runAction(Repeat::create(
                    Sequence::create({MoveBy::create(0.25f, Vec2{0, kFingerTravel}),
                                      MoveBy::create(0.5f, Vec2{0, -2 * kFingerTravel}),
                                      MoveBy::create(0.25f, Vec2{0, kFingerTravel})}),
                    kBeats));
            }
            beat = Delay::create(1.0f);
            break;
        case TiltSource::Keys:
        case TiltSource::KeysAndStick: {
            const float rest = m_pHint->scaleX();
            beat = Sequence::create(
                {ScaleTo::create(0.5f, rest * 0.92f), ScaleTo::create(0.5f, rest)});
            break;
        }
    }
    m_pHint->runAction(Sequence::create({
        Repeat::create(beat, kBeats),
        CallFunction::create(this, &ShakeDeviceHintLayer::_dismiss),
    }));
}

void ShakeDeviceHintLayer::_dismiss() {
    // The delegate is told while the layer is still in its parent. Removal comes last because it
    // may free the layer.
    if (m_pDelegate) m_pDelegate->onShakeDeviceHintLayerDismissed();
    removeFromParent();
}
