#include "Classes/Component/FirePlane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include "Classes/frame/LayerFactory.h"

#include "Classes/app/SoundUtil.h"
#include "Classes/util/NodeHelper.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/particle_system.h"
#include "engine/nodes/layer.h"

using namespace engine;

namespace {

// What tells the two planes apart; positions are in the plane picture's own
// space (origin at its bottom-left corner).
struct PlaneType {
    const char* bodyClosed;
    const char* bodyOpen;
    int bumpCount;
    Rect bumpArea;
    const char* waterBagPrefix;
    int waterBagFrames;
    Vec2 waterBagPosition;
    const char* ladderTop;
    const char* ladderSegment;
    Vec2 ladderTopPosition;
    float propellerTurnsPer6s;
};

constexpr PlaneType kPlaneTypes[2] = {
    {"Content/PlaneRescue/zdj_1.png", "Content/PlaneRescue/zdj_2.png", 2, Rect{56, 0, 246, 75},
     "Content/PlaneRescue/zdj_waterbag_", 2, Vec2{152, -21}, "Content/PlaneRescue/zdj_up.png",
     "Content/PlaneRescue/zdj_down.png", Vec2{86, 56}, 0},
    {"Content/PlaneRescue/plane_1.png", "Content/PlaneRescue/plane_2.png", 2, Rect{26, 0, 197, 74},
     "Content/PlaneRescue/waterbag_", 2, Vec2{111, -32}, "Content/PlaneRescue/ladder_up.png",
     "Content/PlaneRescue/ladder_down.png", Vec2{74, 59}, 0},
};

constexpr int kFirstPlaneVehicle = static_cast<int>(Vehicle::Fighter);
constexpr int kLadderSegments = 7;
constexpr float kTapSpeed = 300;  // points per second toward a stop point
constexpr float kStopPointReach = 50;
constexpr float kWindStep = 0.3f;  // points per segment per wheel event
constexpr float kWoundUpDistance = 30;

const PlaneType& typeOf(int type) {
    return kPlaneTypes[type == 1 ? 1 : 0];
}

Vec2 centreOf(const Node* node) {
    const Size s = node->contentSize();
    return Vec2{s.width * 0.5f, s.height * 0.5f};
}

}  // namespace

FirePlane* FirePlane::create(Vehicle vehicle) {
    return initOrRelease("FirePlane::create", new FirePlane(vehicle));
}

bool FirePlane::init() {
    const int vehicle = static_cast<int>(m_eVehicle);
    m_iFirePlaneType = vehicle - kFirstPlaneVehicle;
    if (m_iFirePlaneType != 0 && m_iFirePlaneType != 1) {
        // Only the two planes lead here; anything else (a scene started on
        // its own) flies the first plane rather than reading past the table.
        logWarning("FirePlane::init: vehicle %d is not a plane, using the first plane", vehicle);
        m_iFirePlaneType = 0;
    }
    const PlaneType& type = typeOf(m_iFirePlaneType);
    m_iBumpCount = type.bumpCount;
    logDebug("m_iFirePlaneType = %d", m_iFirePlaneType);

    if (!Sprite::init() || !setTexture(type.bodyClosed)) {
        logWarning("FirePlane::init: %s missing", type.bodyClosed);
        return false;
    }

    m_pBumpLayer = ColorLayer::create(Color4{100, 100, 100, 0}, type.bumpArea.size.width,
                                      type.bumpArea.size.height);
    if (m_pBumpLayer) {
        m_pBumpLayer->setPosition(type.bumpArea.origin);
        addChild(m_pBumpLayer);
    }

    m_pWaterBag = Sprite::create(std::string(type.waterBagPrefix) + "1.png");
    if (m_pWaterBag) {
        m_pWaterBag->setPosition(type.waterBagPosition);
        m_pWaterBag->setVisible(false);
        addChild(m_pWaterBag);
    }

    m_pLadderTop = Sprite::create(type.ladderTop);
    if (m_pLadderTop) {
        m_pLadderTop->setAnchor(Vec2{0.5f, 1.0f});
        m_pLadderTop->setPosition(type.ladderTopPosition);
        m_pLadderTop->setVisible(false);
        addChild(m_pLadderTop);
        // Each segment hangs from the one before, so unrolling one carries
        // all below it; rolled up they all sit behind the top piece.
        Node* parent = m_pLadderTop;
        for (int tag = 1; tag <= kLadderSegments; ++tag) {
            Sprite* segment = Sprite::create(type.ladderSegment);
            if (!segment) break;
            segment->setTag(tag);
            segment->setPosition(centreOf(parent));
            parent->addChild(segment);
            m_pLadders.pushBack(segment);
            parent = segment;
        }
    }
    return true;
}

void FirePlane::start() {
    const float turns = typeOf(m_iFirePlaneType).propellerTurnsPer6s;
    if (turns == 0) return;
    for (Sprite* propeller : m_pPropellers) {
        propeller->runAction(RepeatForever::create(RotateBy::create(6.0f, turns * 360)));
    }
}

void FirePlane::swing() {
    runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(3.0f, Vec2{0, 10}), MoveBy::create(3.0f, Vec2{0, -10})})));
}

void FirePlane::onBump() {
    --m_iBumpCount;
    if (m_iBumpCount == 0 && m_pDelegate) m_pDelegate->onPlaneCrashed();
}

void FirePlane::resetBumpCount() {
    m_iBumpCount = typeOf(m_iFirePlaneType).bumpCount;
}

Rect FirePlane::getBumpRect() const {
    if (!m_pBumpLayer) return Rect{toWorldSpace(Vec2{}), Size{}};
    return Rect{toWorldSpace(m_pBumpLayer->position()), m_pBumpLayer->contentSize()};
}

void FirePlane::setActionManager(ActionManager* manager) {
    Sprite::setActionManager(manager);
    for (Sprite* propeller : m_pPropellers) propeller->setActionManager(manager);
}

// ---- The ladder -------------------------------------------------------------

void FirePlane::setDownLadder() {
    SoundUtil::getInstance()->playEffect(kMusicLadderMove);
    m_bMoveable = true;
    setOpenTheDoor(true);
    showLadder(true);
    for (Sprite* segment : m_pLadders) {
        // Always unroll from the rolled-up place, so a ladder lowered again
        // before it was quite wound up does not grow longer.
        segment->stopAllActions();
        segment->setPosition(centreOf(segment->parent()));
        segment->runAction(Sequence::create({
            Delay::create(segment->tag() * 0.5f),
            MoveBy::create(0.5f, Vec2{0, -segment->contentSize().height}),
        }));
    }
}

void FirePlane::setUpLadder() {
    SoundUtil::getInstance()->playEffect(kMusicLadderMove);
    for (Sprite* segment : m_pLadders) {
        // An unroll still under way would pull against the roll-up.
        segment->stopAllActions();
        segment->runAction(MoveTo::create(0.35f, centreOf(segment->parent())));
    }
}

void FirePlane::ladderOnPeople(Sprite* person, Sprite* segment) {
    if (!person || !segment) return;
    stopActionByTag(kMoveTag);
    m_pCurPeople = person;
    const Vec2 world =
        person->parent() ? person->parent()->toWorldSpace(person->position()) : person->position();
    Vec2 local = segment->toNodeSpace(world);
    local.x = segment->contentSize().width * 0.5f;
    NodeHelper::reparent(person, segment, 10, local);
}

void FirePlane::ladderUpCurPeople() {
    if (!m_pCurPeople || m_pLadders.size() == 0) return;
    for (Sprite* segment : m_pLadders) {
        const float top = segment->parent()->contentSize().height * 0.5f;
        Vec2 p = segment->position();
        p.y = std::min(p.y + kWindStep, top);
        segment->setPosition(p);
    }
    // The lift is over once the bottom segment is back near its rolled-up
    // place behind the top piece. (Measuring against the person's own half
    // height instead would leave a tall person hanging for ever: the bottom
    // segment never rises above the top piece's middle.)
    Sprite* last = m_pLadders[m_pLadders.size() - 1];
    const Vec2 bottom = last->toWorldSpace(centreOf(last));
    const Vec2 rolledUp = m_pLadderTop->toWorldSpace(centreOf(m_pLadderTop));
    const float delta = std::fabs(bottom.y - rolledUp.y);
    logDebug("delta = %f", delta);
    if (delta < kWoundUpDistance) {
        _loadCurPeopleDone();
        setUpLadder();
    }
}

void FirePlane::_loadCurPeopleDone() {
    Sprite* person = m_pCurPeople;
    m_pCurPeople = nullptr;
    if (!person) return;
    person->runAction(Sequence::create({
        Spawn::create({MoveBy::create(0.75f, Vec2{0, 80}), ScaleTo::create(0.75f, 0.5f),
                       FadeOut::create(1.25f)}),
        CallFunction::create(this, &FirePlane::_callLadderPeopleDoneDelegate),
    }));
}

void FirePlane::_callLadderPeopleDoneDelegate(Node* person) {
    if (m_pDelegate) m_pDelegate->onPlaneLadderPeopleDone(static_cast<Sprite*>(person));
}

void FirePlane::showLadder(bool show) {
    if (m_pLadderTop) m_pLadderTop->setVisible(show);
}

void FirePlane::setOpenTheDoor(bool open) {
    const PlaneType& type = typeOf(m_iFirePlaneType);
    setTexture(open ? type.bodyOpen : type.bodyClosed);
}

// ---- Water ----------------------------------------------------------------

void FirePlane::showWaterBag(bool show) {
    if (m_pWaterBag) m_pWaterBag->setVisible(show);
}

void FirePlane::putDownFire(ParticleSystem* fire) {
    SoundUtil::getInstance()->playEffect(kMusicSprayWater);
    if (!fire) return;
    const PlaneType& type = typeOf(m_iFirePlaneType);

    if (m_pWaterBag) {
        // Tip and back: every frame once, then the resting picture again.
        Animation* tip = Animation::create();
        const std::string prefix = type.waterBagPrefix;
        for (int i = 1; i <= type.waterBagFrames; ++i)
            tip->addFrameWithFile(prefix + std::to_string(i) + ".png");
        tip->addFrameWithFile(prefix + "1.png");
        tip->setDelayPerFrame(0.15f);
        m_pWaterBag->runAction(Animate::create(tip));
    }

    Node* scene = fire->parent();
    if (scene && m_pWaterBag) {
        if (ParticleSystem* water = ParticleSystem::create("Particle/water.plist")) {
            const Vec2 spout{m_pWaterBag->contentSize().width * 0.5f, 0};
            water->setPosition(scene->toNodeSpace(m_pWaterBag->toWorldSpace(spout)));
            // The pour is short; once it has fallen it goes.
            water->setAutoRemoveOnFinish(true);
            scene->addChild(water);
            water->runAction(
                Sequence::create({Delay::create(0.5f), MoveBy::create(1.0f, Vec2{0, -50})}));
        }
    }

    fire->runAction(Sequence::create({
        Delay::create(1.5f),
        ScaleTo::create(1.0f, 0),
        CallFunction::create(this, &FirePlane::_callFirePutDownDelegate),
    }));
}

void FirePlane::_callFirePutDownDelegate(Node* fire) {
    if (Node* scene = fire->parent()) {
        if (ParticleSystem* smoke = ParticleSystem::create("Particle/smoke.plist")) {
            smoke->setPosition(fire->position());
            smoke->setAutoRemoveOnFinish(true);
            scene->addChild(smoke);
        }
    }
    if (m_pDelegate) m_pDelegate->onFirePutDownDone(static_cast<ParticleSystem*>(fire));
}

// ---- Touch steering ---------------------------------------------------------

bool FirePlane::checkPositionX(float x) {
    for (int i = 0; i < 4; ++i) {
        const int toPerson = static_cast<int>(x - kPersonPositionX[i]);
        const int toFire = static_cast<int>(x - kFirePositionX[i]);
        if (std::abs(toPerson) < kStopPointReach || std::abs(toFire) < kStopPointReach) return true;
    }
    return false;
}

void FirePlane::onCaughtTouchBegan(Vec2 point) {
    if (!m_bMoveable) return;
    stopActionByTag(kMoveTag);
    if (checkPositionX(point.x)) {
        if (isScheduled(&FirePlane::_callMovingDelegate))
            unschedule(&FirePlane::_callMovingDelegate);
        const Vec2 here = position();
        Action* fly = Sequence::create({
            MoveTo::create(std::fabs(here.x - point.x) / kTapSpeed, Vec2{point.x + 50, here.y}),
            CallFunction::create(this, &FirePlane::_callMoveDoneDelegate),
        });
        fly->setTag(kMoveTag);
        runAction(fly);
        m_bMoveable = false;
    } else {
        runAction(
            Sequence::create({CallFunction::create(this, &FirePlane::_callMoveDoneDelegate)}));
        _restartMovingReports();
    }
}

void FirePlane::onCaughtTouchMoved(Vec2 delta) {
    if (!m_bMoveable) return;
    stopActionByTag(kMoveTag);
    // The plane stays over the picture it flies above (its parent), on every
    // screen size; without a parent, over the visible area.
    float right = Director::shared().visibleSize().width;
    if (parent() && parent()->contentSize().width > 0) right = parent()->contentSize().width;
    Vec2 p = position();
    p.x = std::clamp(p.x + delta.x, 0.0f, right);
    setPosition(p);
    _restartMovingReports();
}

void FirePlane::_restartMovingReports() {
    if (isScheduled(&FirePlane::_callMovingDelegate)) unschedule(&FirePlane::_callMovingDelegate);
    schedule(&FirePlane::_callMovingDelegate, 0.1f, 20, 0);
}

void FirePlane::_callMovingDelegate(float /*dt*/) {
    if (m_bMoveable && m_pDelegate) m_pDelegate->onPlaneMoving();
}

void FirePlane::_callMoveDoneDelegate() {
    if (!m_pDelegate) return;
    _restartMovingReports();
    // Moveable first: the delegate's answer (a water drop makes the plane
    // not moveable) must be the last word, or a tap could pull the plane
    // away in the middle of a drop.
    m_bMoveable = true;
    m_pDelegate->onPlaneMoveDone();
}
