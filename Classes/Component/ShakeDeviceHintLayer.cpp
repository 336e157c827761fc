#include "Classes/Component/ShakeDeviceHintLayer.h"

#include "Classes/frame/LayerFactory.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/media/sprite.h"

using namespace engine;

ShakeDeviceHintLayer* ShakeDeviceHintLayer::create() {
    return initOrRelease("ShakeDeviceHintLayer::create", new ShakeDeviceHintLayer());
}

bool ShakeDeviceHintLayer::init() {
    if (!Layer::init()) return false;
    m_pDimmer = ColorLayer::create(Color4{0, 0, 0, 0});
    if (m_pDimmer) addChild(m_pDimmer);
    m_pHint = Sprite::create("UI/hint.png");
    if (!m_pHint) {
        // The drive only starts on the report, so the hint must still run
        // its 3 s without a picture.
        logWarning("ShakeDeviceHintLayer: UI/hint.png missing, hinting without the picture");
        m_pHint = Sprite::create();
    }
    const Vec2 centre = ScreenLayout::getDesignCenter();
    ScreenLayout::place(m_pHint, centre.x, centre.y);
    m_pHint->setOpacity(0);
    addChild(m_pHint);
    return true;
}

void ShakeDeviceHintLayer::showInNode(Node* node, int zOrder) {
    if (!node || parent()) return;
    node->addChild(this, zOrder);
}

void ShakeDeviceHintLayer::enter() {
    Layer::enter();
    auto& center = NotificationCenter::shared();
    center.addObserver(this, "PauseGame", [this](Ref*) { m_pHint->pauseTimersAndActions(); });
    center.addObserver(this, "ResumeGame", [this](Ref*) { m_pHint->resumeTimersAndActions(); });
}

void ShakeDeviceHintLayer::exit() {
    auto& center = NotificationCenter::shared();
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
    m_pHint->setRotation(-30);
    m_pHint->runAction(Sequence::create({
        Repeat::create(Sequence::create({RotateBy::create(0.5f, 60), RotateBy::create(0.5f, -60)}),
                       3),
        CallFunction::create(this, &ShakeDeviceHintLayer::_dismiss),
    }));
}

void ShakeDeviceHintLayer::_dismiss() {
    if (m_pDelegate) m_pDelegate->onShakeDeviceHintLayerDismissed();
    removeFromParent();
}
