#include "Classes/frame/TurnDeviceLayer.h"

#include <algorithm>
#include "Classes/frame/TouchPriorities.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/media/sprite.h"

using namespace engine;

namespace {
// The bars' light sky, so the sign reads as the screen's own colour.
constexpr Color4 kBackground{191, 233, 251, 255};
// The picture rocks a little towards the turn, as a hint of the motion.
constexpr float kRockDegrees = 12;
constexpr float kRockSeconds = 0.6f;
constexpr unsigned kEndless = 4294967294u;
}  // namespace

TurnDeviceLayer* TurnDeviceLayer::create() {
    return initOrRelease("TurnDeviceLayer::create", new TurnDeviceLayer());
}

bool TurnDeviceLayer::init() {
    if (!ColorLayer::init(kBackground)) return false;
    setTouchPriority(TouchPriorities::kTurnDeviceCover);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // Without its picture the plain colour still holds the game until the
    // device is turned.
    m_pPicture = Sprite::create("UI/turn.png");
    if (m_pPicture) {
        addChild(m_pPicture);
        m_pPicture->runAction(
            Repeat::create(Sequence::create({RotateBy::create(kRockSeconds, kRockDegrees),
                                             RotateBy::create(kRockSeconds, -kRockDegrees)}),
                           kEndless));
    } else {
        logWarning("TurnDeviceLayer: no picture, showing the colour alone");
    }
    _fit();
    return true;
}

void TurnDeviceLayer::_fit() {
    Director& director = Director::shared();
    const Rect shown = director.screen().visibleRect();
    setContentSize(shown.size);
    setPosition(shown.origin);
    if (!m_pPicture) return;
    m_pPicture->setPosition(shown.size.width * 0.5f, shown.size.height * 0.5f);
    // As large as a third of the smaller side lets it be, and no larger than drawn.
    const Size picture = m_pPicture->contentSize();
    if (picture.width > 0 && picture.height > 0) {
        const float room = std::min(shown.size.width / picture.width * 0.8f,
                                    shown.size.height / picture.height * 0.6f);
        m_pPicture->setScale(std::min(1.0f, room));
    }
}

void TurnDeviceLayer::screenChanged() {
    ColorLayer::screenChanged();
    _fit();
}

void TurnDeviceLayer::enter() {
    ColorLayer::enter();
    if (!m_bPaused) {
        m_bPaused = true;
        NotificationCenter::shared().post("Notify_Pause");
    }
}

void TurnDeviceLayer::exit() {
    if (m_bPaused) {
        m_bPaused = false;
        NotificationCenter::shared().post("Notify_Resume");
    }
    ColorLayer::exit();
}

bool TurnDeviceLayer::touchBegan(Touch* /*touch*/) {
    return true;
}

void TurnDeviceLayer::showOn(Node* scene, bool upright) {
    if (!scene) return;
    Node* shown = scene->childByTag(kTag);
    if (upright && !shown) {
        if (TurnDeviceLayer* sign = create()) {
            log("TurnDeviceLayer: held upright, asking to be turned");
            scene->addChild(sign, 1 << 20, kTag);
        }
    } else if (!upright && shown) {
        log("TurnDeviceLayer: turned, going on");
        shown->removeFromParent();
    }
}
