#include "Classes/planerescue/PlaneRescueLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include "Classes/frame/LayerFactory.h"

#include "Classes/Component/SharedActions.h"
#include "Classes/Component/TouchLayer.h"
#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"

using namespace engine;

namespace {

constexpr unsigned kEndlessTimes = 4294967294u;
constexpr float kFireReach = 50;  // how far off a fire's middle water still hits it

// A node's rectangle in world points: its own origin taken to the world, its
// content size unscaled.
Rect worldRect(const Node* node) {
    return Rect{node->toWorldSpace(Vec2{}), node->contentSize()};
}

// Rectangles that only touch along an edge count as overlapping here.
bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() &&
           b.minY() <= a.maxY();
}

Vec2 worldCentre(const Node* node) {
    const Size s = node->contentSize();
    return node->toWorldSpace(Vec2{s.width * 0.5f, s.height * 0.5f});
}

}  // namespace

Scene* PlaneRescueLayer::scene() {
    return sceneWithLayer(create());
}

PlaneRescueLayer* PlaneRescueLayer::create() {
    return initOrRelease("PlaneRescueLayer::create", new PlaneRescueLayer());
}

bool PlaneRescueLayer::init() {
    if (!initWithBgFileName("Content/PlaneRescue/bg.png")) return false;
    // The base carries on with an empty background; this scene's places are
    // points of that picture, so without it there is no scene to play.
    if (!m_pBg || !m_pBg->texture()) return false;
    _initUI();
    if (!m_pPlane) return false;
    _initFire();
    _initPeople();
    return true;
}

void PlaneRescueLayer::_initUI() {
    m_pButtonsLayer = ButtonsLayer::create();
    if (m_pButtonsLayer) {
        m_pButtonsLayer->setDelegate(this);
        m_pButtonsLayer->setNextHidden();
        addChild(m_pButtonsLayer, 4);
    }

    m_pPlane = FirePlane::create(GameController::getInstance()->getCurVehicleIndex());
    if (!m_pPlane) {
        logWarning("PlaneRescueLayer: no fire plane");
        return;
    }
    // Where a wide screen cuts the sky's top off, the plane comes lower by as
    // much, so it keeps its distance to the top edge and clears the buttons;
    // on a new shape it goes up or down by as much as the cut changed,
    // wherever the child has flown it.
    Sprite* sky = m_pBg;
    ScreenLayout::follow(m_pPlane, [sky](Node&) {
        const float shownTop = sky->toNodeSpace(Director::shared().visibleOrigin() +
                                                Vec2{0, Director::shared().visibleSize().height})
                                   .y;
        const float cut = std::max(0.0f, sky->contentSize().height - shownTop);
        return Vec2{kPlaneStart.x, kPlaneStart.y - cut};
    });
    m_pPlane->setMustBeSeen();
    m_pPlane->setDelegate(this);
    m_pBg->addChild(m_pPlane, 10);

    // In the background's space, so touches arrive where the plane lives.
    m_pTouchLayer = TouchLayer::create();
    if (m_pTouchLayer) {
        m_pTouchLayer->setTouchDelegate(m_pPlane);
        m_pBg->addChild(m_pTouchLayer);
    }

    m_pRudder = WheelSprite::create("Content/PlaneRescue/rudder.png");
    if (m_pRudder) {
        m_pRudder->setVisible(false);
        // Touchable only while shown: a hidden wheel would still swallow the
        // taps meant to steer the plane over that corner.
        m_pRudder->setTouchEnabled(false);
        ScreenLayout::place(m_pRudder, 901, 492);
        m_pRudder->setDelegate(this);
        m_pRudder->setMaxWorkingAngle(100000);
        m_pRudder->setMinWorkingAngle(-100000);
        addChild(m_pRudder);
    }

    m_pHand = Sprite::create("UI/hand_1.png");
    if (m_pHand) {
        ScreenLayout::placeToVisibleEdge(m_pHand, 300, ScreenLayout::getDesignCenter().y);
        m_pHand->setOpacity(0);
        addChild(m_pHand, 4);
    }
}

void PlaneRescueLayer::_initFire() {
    int spots[3] = {1, 2, 3};
    for (int i = 1; i < 3; ++i) std::swap(spots[i], spots[lrand48() % (i + 1)]);
    for (int spot : spots) {
        ParticleSystem* fire = ParticleSystem::create("Particle/fire_2.plist");
        if (!fire) continue;  // the description's name was logged
        fire->setPosition(kFireSpots[spot - 1]);
        // Each fire a little wider or narrower than the others.
        const Vec2 variance = fire->positionVariance();
        const float widen = static_cast<float>(0.8 + 0.4 * (lrand48() * std::ldexp(1.0, -31)));
        fire->setPositionVariance(Vec2{variance.x * widen, variance.y});
        fire->setMustBeSeen();
        m_pBg->addChild(fire);
        m_pFires.pushBack(fire);
    }
}

void PlaneRescueLayer::_initPeople() {
    const int count = 3 + static_cast<int>(lrand48() % 2);
    std::vector<int> spots = {1, 2, 3, 4};
    for (int i = 0; i < 4 - count; ++i) spots.erase(spots.begin() + lrand48() % spots.size());
    for (size_t i = 1; i < spots.size(); ++i) std::swap(spots[i], spots[lrand48() % (i + 1)]);

    for (int spot : spots) {
        const std::string file =
            "Content/FinishPage/Rescue/p_" + std::to_string(1 + lrand48() % 4) + ".png";
        Sprite* person = Sprite::create(file);
        if (!person) continue;
        person->setPosition(kPersonSpots[spot - 1]);
        person->setUserData(nullptr);
        person->setOpacity(0);
        m_pBg->addChild(person);
        person->runAction(Sequence::create({
            Delay::create(static_cast<float>(spot)),
            FadeIn::create(0.35f),
            ScaleBy::create(0.15f, 1.1f),
            ScaleBy::create(0.3f, 0.9f),
            ScaleBy::create(0.15f, 1.0f),
        }));
        person->setMustBeSeen();
        m_pPeople.pushBack(person);
    }
}

void PlaneRescueLayer::enter() {
    GameLayerBase::enter();
    schedule(&PlaneRescueLayer::_randomShakePeople, 3.0f);
}

void PlaneRescueLayer::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    AdvertiseAdapter::showBannerAd();
    scheduleOnce(&PlaneRescueLayer::_showPlane, 1.0f);
}

void PlaneRescueLayer::exit() {
    AdvertiseAdapter::hideBannerAd();
    if (isScheduled(&PlaneRescueLayer::_randomShakePeople))
        unschedule(&PlaneRescueLayer::_randomShakePeople);
    GameLayerBase::exit();
}

void PlaneRescueLayer::_showPlane(float) {
    m_pPlane->runAction(Sequence::create({
        MoveBy::create(3.0f, Vec2{600, 0}),
        CallFunction::create(this, &PlaneRescueLayer::_planeInPlace),
    }));
    m_pPlane->swing();
    scheduleOnce(&PlaneRescueLayer::_hintTapScreen, 3.0f);
}

void PlaneRescueLayer::_planeInPlace() {
    // With nobody to lift (their pictures missing) the plane goes straight
    // to the fires rather than waiting for ever.
    if (m_pPeople.size() == 0) {
        _startFirePhase();
        return;
    }
    m_pPlane->setDownLadder();
}

void PlaneRescueLayer::_hintTapScreen(float) {
    if (!m_pHand) return;
    m_pHand->runAction(Spawn::create({
        FadeIn::create(0.1f),
        Sequence::create({
            SharedActions::getFrameAnimation("UI/hand_", 2, 4),
            MoveBy::create(2.0f, Vec2{500, 0}),
            SharedActions::getFrameAnimation("UI/hand_", 2, 4),
            FadeOut::create(0.35f),
        }),
    }));
}

void PlaneRescueLayer::_randomShakePeople(float) {
    if (m_pPeople.size() == 0) return;
    Sprite* person = m_pPeople[static_cast<size_t>(lrand48()) % m_pPeople.size()];
    if (person->userData()) return;
    auto* shake = Sequence::create({
        MoveBy::create(0.06f, Vec2{-8, 0}),
        MoveBy::create(0.09f, Vec2{16, 0}),
        MoveBy::create(0.06f, Vec2{-8, 0}),
    });
    Action* twice = Repeat::create(shake, 2);
    twice->setTag(kShakeTag);
    person->runAction(twice);
}

// ---- Lifting people ---------------------------------------------------------

void PlaneRescueLayer::onPlaneMoving() {
    if (!m_bFirePhase) _checkLadderPeople();
}

void PlaneRescueLayer::_checkLadderPeople() {
    for (Sprite* person : m_pPeople) {
        if (person->userData()) continue;  // already on the ladder
        const Rect personRect = worldRect(person);
        for (Sprite* segment : m_pPlane->getLadders()) {
            if (!overlaps(personRect, worldRect(segment))) continue;
            person->setUserData(reinterpret_cast<void*>(1));
            // A shake half done would leave the person off the ladder's middle.
            person->stopActionByTag(kShakeTag);
            m_pPlane->setMoveable(false);
            m_pPlane->ladderOnPeople(person, segment);
            SoundUtil::getInstance()->playEffect(kMusicPeopleUp);
            _showRudder(true);
            return;
        }
    }
    logDebug("=================");
}

void PlaneRescueLayer::_showRudder(bool show) {
    if (!m_pRudder) return;
    if (show && !m_pRudder->actionByTag(kRudderPulseTag)) {
        const double s = m_pRudder->scale();
        Action* pulse =
            Repeat::create(Sequence::create({ScaleTo::create(0.5f, static_cast<float>(s * 1.1)),
                                             ScaleTo::create(0.5f, static_cast<float>(s * 0.9))}),
                           kEndlessTimes);
        pulse->setTag(kRudderPulseTag);
        m_pRudder->runAction(pulse);
        // Started with the pulse, so showing twice does not stack two swings.
        m_pRudder->runAction(RepeatForever::create(
            Sequence::create({RotateBy::create(2.0f, 360), RotateBy::create(2.0f, -360)})));
    }
    m_pRudder->setVisible(show);
    m_pRudder->setTouchEnabled(show && !m_bPaused);
    m_bRudderWasTouchable = show;
}

void PlaneRescueLayer::onWheelRotated(WheelRotateDirection direction, float rotation) {
    logDebug("onWheelRotated = %d, %f", static_cast<int>(direction), rotation);
    if (direction == kWheelRotateClockwise) m_pPlane->ladderUpCurPeople();
}

void PlaneRescueLayer::onPlaneLadderPeopleDone(Sprite* person) {
    // Aboard now: the faded-out picture has nothing more to show.
    RefPtr<Sprite> keep(person);
    m_pPeople.erase(person);
    if (person && person->parent()) person->removeFromParent();
    if (m_pPeople.size() > 0) {
        m_pPlane->setMoveable(true);
        m_pPlane->setDownLadder();
    } else {
        _startFirePhase();
    }
    _showRudder(false);
}

void PlaneRescueLayer::_startFirePhase() {
    m_bFirePhase = true;
    m_pPlane->showWaterBag(true);
    m_pPlane->showLadder(false);
    m_pPlane->setOpenTheDoor(false);
    m_pPlane->setMoveable(true);
    if (isScheduled(&PlaneRescueLayer::_randomShakePeople))
        unschedule(&PlaneRescueLayer::_randomShakePeople);
    // No fire could be lit (its description missing): nothing to water.
    if (m_pFires.size() == 0) {
        m_pPlane->showWaterBag(false);
        scheduleOnce(&PlaneRescueLayer::_gameOver, 0.75f);
    }
}

// ---- Watering ---------------------------------------------------------------

void PlaneRescueLayer::onPlaneMoveDone() {
    if (m_bFirePhase) _checkFire();
}

void PlaneRescueLayer::_checkFire() {
    Sprite* bag = m_pPlane->getWaterBag();
    if (!bag || m_bLeaving) return;
    const Vec2 spout = worldCentre(bag);
    for (ParticleSystem* fire : m_pFires) {
        // The reach is in the picture's points: on a wide screen the picture,
        // the plane and its stopping place are all drawn larger.
        if (std::fabs(worldCentre(fire).x - spout.x) < kFireReach * m_pBg->scaleX()) {
            m_pPlane->setMoveable(false);
            m_pPlane->putDownFire(fire);
            // One bagful at a time.
            return;
        }
    }
}

void PlaneRescueLayer::onFirePutDownDone(ParticleSystem* fire) {
    RefPtr<ParticleSystem> keep(fire);
    if (fire && fire->parent()) fire->removeFromParent();
    m_pFires.erase(fire);
    if (m_pFires.size() > 0) {
        m_pPlane->setMoveable(true);
        return;
    }
    m_pPlane->showWaterBag(false);
    scheduleOnce(&PlaneRescueLayer::_gameOver, 0.75f);
}

void PlaneRescueLayer::_gameOver(float) {
    m_bLeaving = true;
    m_pPlane->setScale(1.0f);
    m_pPlane->setMoveable(false);
    m_pPlane->runAction(Sequence::create({
        MoveTo::create(3.0f, Vec2{1500, m_pPlane->position().y}),
        CallFunction::create(this, &PlaneRescueLayer::_nextScene),
    }));
}

void PlaneRescueLayer::_nextScene() {
    GameController::getInstance()->enterDressScene();
}

void PlaneRescueLayer::onButtonClicked(Node*) {}

// ---- Pause ------------------------------------------------------------------

namespace {

void walk(Node* node, void (Node::*step)()) {
    if (!node) return;
    (node->*step)();
    for (Node* child : node->children()) walk(child, step);
}

}  // namespace

void PlaneRescueLayer::_forEachPiece(void (Node::*step)()) {
    // The background holds the plane (with its ladder, bag and a person on
    // the ladder), the people and the fires.
    for (Node* child : m_pBg->children()) walk(child, step);
    if (m_pRudder) (m_pRudder->*step)();
    if (m_pHand) (m_pHand->*step)();
}

void PlaneRescueLayer::onPause() {
    GameLayerBase::onPause();
    _forEachPiece(&Node::pauseTimersAndActions);
    // The wheel is asked before the dialog; without this a finger on the
    // dialog over the wheel would still wind the ladder behind it.
    if (m_pRudder && !m_bPaused) {
        m_bRudderWasTouchable = m_pRudder->isTouchEnabled();
        m_pRudder->setTouchEnabled(false);
    }
    m_bPaused = true;
}

void PlaneRescueLayer::onResume() {
    GameLayerBase::onResume();
    _forEachPiece(&Node::resumeTimersAndActions);
    if (m_pRudder && m_bPaused) m_pRudder->setTouchEnabled(m_bRudderWasTouchable);
    m_bPaused = false;
}
