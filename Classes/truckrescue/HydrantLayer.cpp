#include "Classes/truckrescue/HydrantLayer.h"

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
constexpr const char* kHoseEmpty = "Content/CarRescue/shuiguan_1.png";
constexpr const char* kHoseHalf = "Content/CarRescue/shuiguan_2.png";
constexpr const char* kHoseFull = "Content/CarRescue/shuiguan_3.png";
constexpr const char* kHydrant = "Content/CarRescue/xiaofangshuan_1.png";
constexpr const char* kValve = "Content/CarRescue/quan_1.png";
constexpr unsigned kEndlessTimes = 4294967294u;
}  // namespace

HydrantLayer* HydrantLayer::create() {
    return initOrRelease("HydrantLayer::create", new HydrantLayer());
}

Scene* HydrantLayer::scene() {
    return sceneWithLayer(create());
}

bool HydrantLayer::init() {
    if (!initWithBgFileName(kBackground)) return false;
    m_pBg->setOpacity(0);
    if (!_initUI()) return false;
    _startUIAnimation();
    return true;
}

void HydrantLayer::screenChanged() {
    GameLayerBase::screenChanged();
    // The hose comes in from the screen's right edge, and the hydrant stands
    // where its end meets it: both move with that edge, however far the
    // child has pulled the hose.
    const float dx = DesignFrame::sideReach() - m_fSideReach;
    m_fSideReach = DesignFrame::sideReach();
    if (dx == 0 || !m_pWaterPipe || !m_pHydrant) return;
    const Vec2 pulled = m_pWaterPipe->position() - m_pWaterPipe->getStartPosition();
    m_pWaterPipe->setStartPosition(m_pWaterPipe->getStartPosition() + Vec2{dx, 0});
    m_pWaterPipe->setPosition(m_pWaterPipe->position() + pulled);
    m_pHydrant->setPosition(m_pHydrant->position() + Vec2{dx, 0});
}

// Without the hose or the valve the car rescue could never go on, so a
// missing picture makes the layer fail to build.
bool HydrantLayer::_initUI() {
    // Laid out at design size in the design rectangle, which every screen
    // shows whole: the hydrant's dome and valve stay in view however much of
    // the background a wide screen cuts off.
    Node* frame = DesignFrame::addTo(m_pBg);
    m_pWaterPipe = WaterPipe::create(kHoseEmpty);
    if (!frame || !m_pWaterPipe) return false;
    // Part of the hose lies off the right edge; pulling it 108 points left
    // brings its end onto the hydrant.
    const float x = frame->contentSize().width - m_pWaterPipe->contentSize().width * 0.5f +
                    WaterPipe::kConnectOffset + DesignFrame::sideReach();
    m_pWaterPipe->setPosition(x, 300);
    m_pWaterPipe->setStartPosition(m_pWaterPipe->position());
    m_pWaterPipe->setDelegate(this);
    m_pWaterPipe->setLayoutMark(Node::LayoutMark::RunsOffEdge);
    frame->addChild(m_pWaterPipe, 1);

    Sprite* hydrant = Sprite::create(kHydrant);
    if (!hydrant) return false;
    hydrant->setPosition(frame->toNodeSpace(m_pWaterPipe->toWorldSpace(Vec2{-276, 237})));
    hydrant->setMustBeSeen();
    frame->addChild(hydrant);
    m_pHydrant = hydrant;
    m_fSideReach = DesignFrame::sideReach();

    m_pWaterBar = WaterBar::create(kValve);
    if (!m_pWaterBar) return false;
    m_pWaterBar->setPosition(304, 470);
    m_pWaterBar->setDelegate(this);
    hydrant->addChild(m_pWaterBar);
    return true;
}

void HydrantLayer::_startUIAnimation() {
    m_pBg->runAction(FadeIn::create(0.35f));
    Action* hint = RepeatForever::create(Sequence::create({
        MoveBy::create(1.0f, Vec2{20, 0}),
        MoveBy::create(1.0f, Vec2{-20, 0}),
    }));
    hint->setTag(WaterPipe::kHintTag);
    m_pWaterPipe->runAction(hint);
}

void HydrantLayer::onWaterPipeFinished() {
    _showHintTapWaterBar();
}

void HydrantLayer::_showHintTapWaterBar() {
    if (!m_pWaterBar->actionByTag(kPulseTag)) {
        const float s = m_pWaterBar->scale();
        Action* pulse = Repeat::create(Sequence::create({
                                           ScaleTo::create(1.0f, s * 1.1f),
                                           ScaleTo::create(1.0f, s * 0.9f),
                                       }),
                                       kEndlessTimes);
        pulse->setTag(kPulseTag);
        m_pWaterBar->runAction(pulse);
    }
    m_pWaterBar->setTouchEnabled(true);
}

void HydrantLayer::onWaterBarTurned() {
    SoundUtil::getInstance()->playEffect(kMusicWater);
    ++m_iTurnCount;
    _showFilling(m_pWaterPipe, m_iTurnCount, {kHalfFullTurns, kFullTurns, kHoseHalf, kHoseFull});
}

void HydrantLayer::_reportOver() {
    if (m_pDelegate) m_pDelegate->onHydrantGameOver();
}
