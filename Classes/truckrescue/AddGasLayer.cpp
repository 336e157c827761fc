#include "Classes/truckrescue/AddGasLayer.h"

#include "Classes/app/SoundUtil.h"
#include "Classes/frame/LayerFactory.h"
#include "Classes/util/DesignFrame.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"

using namespace engine;

namespace {
constexpr const char* kBackground = "Content/CarRescue/bg_1.png";
constexpr const char* kPumpBody = "Content/CarRescue/chongqi_1.png";
constexpr const char* kPumpHandle = "Content/CarRescue/chongqi_2.png";
constexpr const char* kCushionFlat = "Content/CarRescue/dianzi_1.png";
constexpr const char* kCushionHalf = "Content/CarRescue/dianzi_2.png";
constexpr const char* kCushionFull = "Content/CarRescue/dianzi_3.png";
}  // namespace

AddGasLayer* AddGasLayer::create() {
    return initOrRelease("AddGasLayer::create", new AddGasLayer());
}

Scene* AddGasLayer::scene() {
    return sceneWithLayer(create());
}

bool AddGasLayer::init() {
    if (!initWithBgFileName(kBackground)) return false;
    m_pBg->setOpacity(0);
    return _initUI();
}

// Without the handle there is nothing to play and the car rescue could
// never go on, so a missing pump picture makes the layer fail to build.
bool AddGasLayer::_initUI() {
    // Laid out at design size in the design rectangle, which every screen
    // shows whole: the pump's foot and the cushion on the floor stay in view
    // however much of the background a wide screen cuts off.
    Node* frame = DesignFrame::addTo(m_pBg);
    Sprite* body = Sprite::create(kPumpBody);
    if (!frame || !body) return false;
    body->setPosition(350, 250);
    body->setMustBeSeen();
    frame->addChild(body);

    m_pGasBar = GasBar::create(kPumpHandle);
    if (!m_pGasBar) return false;
    m_pGasBar->setStartPosition({85, 380});
    m_pGasBar->setDelegate(this);
    body->addChild(m_pGasBar, -1);

    m_pCushion = Sprite::create(kCushionFlat);
    if (!m_pCushion) return false;
    m_pCushion->setPosition(530, 131.5f);
    m_pCushion->setMustBeSeen();
    body->addChild(m_pCushion);
    return true;
}

void AddGasLayer::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    _startUIAnimation();
}

void AddGasLayer::_startUIAnimation() {
    m_pBg->runAction(FadeIn::create(0.75f));
    scheduleOnce(&AddGasLayer::_showHint, 0.5f);
}

// A slow push and a quick return show the child what to do.
void AddGasLayer::_showHint(float /*dt*/) {
    // A child quicker than the hint has already found the handle; pulling it
    // out of their hand now would fight the finger.
    if (m_pGasBar->hasBeenTouched()) return;
    m_pGasBar->runAction(RepeatForever::create(Sequence::create({
        MoveBy::create(2.0f, Vec2{0, -50}),
        MoveBy::create(1.0f, Vec2{0, 50}),
    })));
}

void AddGasLayer::onGasBarPumped() {
    SoundUtil::getInstance()->playEffect(kMusicBagScale);
    ++m_iStrokeCount;
    _showFilling(m_pCushion, m_iStrokeCount,
                 {kHalfFullStrokes, kFullStrokes, kCushionHalf, kCushionFull});
}

void AddGasLayer::_reportOver() {
    if (m_pDelegate) m_pDelegate->onAddGasGameOver();
}
