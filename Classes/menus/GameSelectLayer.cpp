#include "Classes/menus/GameSelectLayer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>
#include "Classes/Component/SharedActions.h"
#include "Classes/frame/LayerFactory.h"

#include "Classes/Component/SharedActions.h"
#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/menu.h"

using namespace engine;

namespace {

// Where the target may stop, in the background picture's own points: two on
// the ground (car mission), two in the sky (plane mission).
const Vec2 kCheckPoints[4] = {{299, 209}, {821, 284}, {286, 510}, {684, 572}};

// A repeat count, not a flag for endless: at two seconds a breath it lasts over 270 years.
constexpr unsigned kEndlessTimes = 4294967294u;

}  // namespace

Scene* GameSelectLayer::scene() {
    return sceneWithLayer(create());
}

GameSelectLayer* GameSelectLayer::create() {
    return initOrRelease("GameSelectLayer::create", new GameSelectLayer());
}

bool GameSelectLayer::init() {
    if (!initWithBgFileName("Content/GameSelect/bg.png")) return false;
    m_eChosenMission = Mission::Car;
    m_bAccepted = false;
    TextureCache::shared().add("Content/GameSelect/ray.png");
    _initUI();
    return m_pTarget && m_pBell && m_pRay;
}

void GameSelectLayer::_initUI() {
    m_pButtonsLayer = ButtonsLayer::create();
    if (m_pButtonsLayer) {
        m_pButtonsLayer->setDelegate(this);
        m_pButtonsLayer->setNextHidden();
        addChild(m_pButtonsLayer, 4);
    }

    const Vec2 centre = ScreenLayout::getDesignCenter();
    m_pTarget = NodeHelper::menuItemSprite("Content/GameSelect/target.png");
    if (m_pTarget) {
        m_pTarget->setCallback(this, &GameSelectLayer::_onItemSelected);
        m_pTarget->setTag(kTagUndecided);
        m_pTarget->setScale(0);
        m_pTarget->setOpacity(0);
        // It starts in the middle of the town and hops over places on the
        // picture: on a new shape it stays on the same spot of the picture,
        // wherever it is in its hops.
        m_pTarget->setPosition(ScreenLayout::placedPosition(centre.x, centre.y, Pin::None, false));
        ScreenLayout::keepOnPicture(m_pTarget, m_pBg);
        Menu* menu = Menu::create({m_pTarget});
        menu->setPosition(0, 0);
        addChild(menu, 3);
    }

    m_pBell = Sprite::create("Content/GameSelect/bell.png");
    if (m_pBell) {
        m_pBell->setAnchor(Vec2{0.5f, 1.0f});
        ScreenLayout::place(m_pBell, centre.x, ScreenLayout::getDesignSize().height);
        addChild(m_pBell, 2);
    }

    m_pRay = Sprite::create("Content/GameSelect/ray.png");
    if (m_pRay) {
        ScreenLayout::place(m_pRay, centre.x, centre.y);
        m_pRay->setOpacity(0);
        addChild(m_pRay, 1);
    }
}

void GameSelectLayer::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    AdvertiseAdapter::showBannerAd();
    scheduleOnce(&GameSelectLayer::_startAnimation, 1.0f);
}

// The layer can be left in mid-alarm, before _nextScene() has stopped the loop, so the stop is
// repeated here.
void GameSelectLayer::exit() {
    SoundUtil::getInstance()->stopLoopEffect(kMusicAlarm);
    AdvertiseAdapter::hideBannerAd();
    GameLayerBase::exit();
}

void GameSelectLayer::_startAnimation(float /*dt*/) {
    SoundUtil::getInstance()->playLoopEffect(kMusicAlarm);
    const float drop = 0.4f * ScreenLayout::getDesignSize().height;
    // Both outer half-swings go the same way, so the bell rests at -30 deg.
    m_pBell->runAction(Sequence::create({
        MoveBy::create(1.0f, Vec2{0, -drop}),
        RotateBy::create(0.15f, -15),
        Repeat::create(Sequence::create({RotateBy::create(0.1f, 30), RotateBy::create(0.1f, -30)}),
                       10),
        RotateBy::create(0.15f, -15),
    }));
    scheduleOnce(&GameSelectLayer::_animationDone, 0.75f);
}

// Fade and turn run side by side; the turn is the longer one and therefore carries the callback.
void GameSelectLayer::_animationDone(float /*dt*/) {
    m_pRay->runAction(FadeIn::create(0.35f));
    m_pRay->runAction(Sequence::create({
        Repeat::create(RotateBy::create(3.0f, 180), 1),
        CallFunction::create(this, &GameSelectLayer::_lightDone),
    }));
}

// Raises the bell by the same distance that _startAnimation() lowered it; the two factors must
// stay equal. The one second wait lets the bell get back up before the target appears.
void GameSelectLayer::_lightDone() {
    m_pRay->runAction(FadeOut::create(0.5f));
    const float drop = 0.4f * ScreenLayout::getDesignSize().height;
    m_pBell->runAction(MoveBy::create(1.0f, Vec2{0, drop}));
    scheduleOnce(&GameSelectLayer::_showNextGameItem, 1.0f);
}

// The callback hangs on the scaling, not on the longer fade, since _startBreathing() takes the
// scale reached at that moment as its middle value. The target may still be fading in when the
// hops are set up.
void GameSelectLayer::_showNextGameItem(float /*dt*/) {
    m_pTarget->runAction(FadeIn::create(0.5f));
    m_pTarget->runAction(Sequence::create({
        ScaleTo::create(0.35f, 0.8f),
        CallFunction::create(this, &GameSelectLayer::_randomCheckAnimation),
    }));
}

void GameSelectLayer::_startBreathing() {
    if (m_pTarget->actionByTag(kTagBreathing)) return;
    const double s = m_pTarget->scale();
    Action* breathe = Repeat::create(Sequence::create({
                                         ScaleTo::create(1.0f, static_cast<float>(s * 1.1)),
                                         ScaleTo::create(1.0f, static_cast<float>(s * 0.9)),
                                     }),
                                     kEndlessTimes);
    breathe->setTag(kTagBreathing);
    m_pTarget->runAction(breathe);
}

void GameSelectLayer::_randomCheckAnimation() {
    _startBreathing();

    int order[4] = {0, 1, 2, 3};
    for (int i = 1; i < 4; ++i) {
        const long r = lrand48();
        std::swap(order[i], order[r % (i + 1)]);
    }

    for (int k = 0; k < 4; ++k) m_iHopOrder[k] = order[k];
    m_eChosenMission = order[3] <= 1 ? Mission::Car : Mission::Plane;
    _runHops();
}

Vec2 GameSelectLayer::_onPicture(Vec2 point) const {
    // The picture is scaled to the screen, so its points are carried through
    // world space into this layer's. The target sits in a menu at this
    // layer's origin, so layer points are the target's parent points too.
    return toNodeSpace(m_pBg->toWorldSpace(point));
}

Vec2 GameSelectLayer::_hopPoint(int hop) const {
    if (hop < 0) {
        const Size size = m_pBg->contentSize();
        return _onPicture(Vec2{0.5f * size.width, 0.5f * size.height});
    }
    return _onPicture(kCheckPoints[m_iHopOrder[hop]]);
}

void GameSelectLayer::_runHops() {
    // Each hop is a trip between two places on the picture, asked again on
    // a new shape: the target, kept on its spot of the picture, ends each
    // hop where the new shape has the next place, on time.
    std::vector<FiniteTimeAction*> steps;
    for (int k = 0; k < 4; ++k) {
        steps.push_back(Delay::create(0.3f));
        steps.push_back(
            MoveBy::create(0.75f, [this, k] { return _hopPoint(k) - _hopPoint(k - 1); }));
    }
    steps.push_back(CallFunction::create(this, &GameSelectLayer::_randomCheckDone));
    Action* hops = Sequence::create(steps);
    hops->setTag(kTagHops);
    m_pTarget->runAction(hops);
}

void GameSelectLayer::_randomCheckDone() {
    m_pTarget->setTag(static_cast<int>(m_eChosenMission));
    const bool car = m_eChosenMission == Mission::Car;
    const char* targetFile =
        car ? "Content/GameSelect/target2.png" : "Content/GameSelect/target1.png";
    const char* hintFile =
        car ? "Content/GameSelect/hint_car.png" : "Content/GameSelect/hint_plane.png";

    Sprite* normal = Sprite::create(targetFile);
    Sprite* selected = Sprite::create(targetFile);
    Sprite* disabled = Sprite::create(targetFile);
    if (normal && selected && disabled) {
        selected->setColor(Color3{166, 166, 166});
        disabled->setColor(Color3{166, 166, 166});
        m_pTarget->setNormalImage(normal);
        m_pTarget->setSelectedImage(selected);
        m_pTarget->setDisabledImage(disabled);
    }

    if (Sprite* hint = Sprite::create(hintFile)) {
        hint->setAnchor(Vec2{0, 0});
        hint->setScale(0);
        hint->setPosition(153, 156);
        m_pTarget->addChild(hint, 10);
        hint->runAction(ScaleTo::create(0.35f, 1.0f));
    }

    if (Sprite* fire = Sprite::create("Content/GameSelect/fire1.png")) {
        fire->setPosition(NodeHelper::getNodeCenterLocal(m_pTarget));
        m_pTarget->addChild(fire, 1);
        Animation* flicker = Animation::create();
        flicker->addFrameWithFile("Content/GameSelect/fire1.png");
        flicker->addFrameWithFile("Content/GameSelect/fire2.png");
        flicker->addFrameWithFile("Content/GameSelect/fire3.png");
        flicker->setDelayPerFrame(0.15f);
        fire->runAction(RepeatForever::create(Animate::create(flicker)));
    }
}

void GameSelectLayer::_onItemSelected(Ref* /*sender*/) {
    // Undecided: the target is still hopping. Accepted: the fire is rising
    // and the next scene is on its way; exactly one change may follow.
    if (m_pTarget->tag() == kTagUndecided || m_bAccepted) return;
    m_bAccepted = true;

    m_pTarget->stopAllActions();
    m_pTarget->runAction(Sequence::create({
        ScaleTo::create(1.0f, 1.2f),
        CallFunction::create(this, &GameSelectLayer::_scaleDone),
    }));
    // To the middle of what the child sees, from the last place it hopped
    // to (it takes taps only once there), asked again on a new shape. The
    // layer has the visible size but sits at the world origin, so on wider
    // or taller screens its own centre is off the middle of the screen by
    // the design offset.
    m_pTarget->runAction(Sequence::create({
        MoveBy::create(1.25f,
                       [this] {
                           const Vec2 origin = Director::shared().visibleOrigin();
                           const Size visible = Director::shared().visibleSize();
                           const Vec2 middle = toNodeSpace(Vec2{origin.x + visible.width * 0.5f,
                                                                origin.y + visible.height * 0.5f});
                           return middle - _hopPoint(3);
                       }),
        Delay::create(2.0f),
    }));

    GameController::getInstance()->setCurGameIndex(static_cast<Mission>(m_pTarget->tag()));

    ParticleSystem* fire = SharedActions::createBigFire();
    if (!fire) {
        // ParticleSystem::create logged the file; keep the timing anyway.
        runAction(Sequence::create(
            {Delay::create(3.0f), CallFunction::create(this, &GameSelectLayer::_nextScene)}));
        return;
    }
    fire->setMustBeSeen();
    addChild(fire, 100);
    SharedActions::placeRisingFire(fire);
    fire->runAction(Sequence::create({
        SharedActions::riseOfFire(this),
        CallFunction::create(this, &GameSelectLayer::_nextScene),
    }));
}

void GameSelectLayer::_scaleDone() {
    _startBreathing();
}

void GameSelectLayer::_nextScene() {
    SoundUtil::getInstance()->stopLoopEffect(kMusicAlarm);
    GameController::getInstance()->enterVehicleSelectScene();
}

void GameSelectLayer::onButtonClicked(Node* /*node*/) {}

void GameSelectLayer::onAlertDismissed(int alertTag, int buttonIndex) {
    logDebug("GameSelectLayer::onAlertDismissed %d %d", alertTag, buttonIndex);
}
