#include "Classes/drive/DriveCarLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include "Classes/frame/LayerFactory.h"

#include "Classes/Component/FireTruck.h"
#include "Classes/Component/SharedActions.h"
#include "Classes/Component/SteeringFinger.h"
#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/action_manager.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"

using namespace engine;

namespace {

const char* const kRoadPicture = "Content/DriveCar/bg.jpg";
const char* const kStarBlink = "Particle/starBlink.plist";
// The gauge's centre from the screen's right edge, and how far off screen it
// waits until the drive starts.
constexpr float kScoreBoardEdgeGap = 70;
constexpr float kScoreBoardSlide = 200;

int depthOf(float y) {
    return static_cast<int>(ScreenLayout::getDesignSize().height - y);
}

// A burst that stops emitting after `seconds`; the description's own length
// otherwise.
ParticleSystem* burst(const char* file, float seconds) {
    // The first system is made just to read its description; the one returned is built from a copy
    // with the new duration.
    ParticleSystem* base = ParticleSystem::create(file);
    if (!base || seconds <= 0) return base;
    ParticleConfig config = base->config();
    config.duration = seconds;
    return ParticleSystem::createWithConfig(config, file);
}

}  // namespace

Scene* DriveCarLayer::scene() {
    return sceneWithLayer(create());
}

DriveCarLayer* DriveCarLayer::create() {
    return initOrRelease("DriveCarLayer::create", new DriveCarLayer());
}

DriveCarLayer::~DriveCarLayer() {
    // A layer built but never shown still has its clock hooked on.
    _detachRoadClock();
    // The entry for _updateBG holds a bare pointer to this layer, so it must not outlive it.
    if (m_pRoadScheduler) m_pRoadScheduler->unscheduleAll();
}

bool DriveCarLayer::init() {
    if (!initWithBgFileName(kRoadPicture)) return false;
    m_pButtonsLayer = ButtonsLayer::create();
    if (m_pButtonsLayer) {
        m_pButtonsLayer->setDelegate(this);
        m_pButtonsLayer->setNextHidden();
        addChild(m_pButtonsLayer, 4);
    }
    _initUI();
    // Only the time bar is needed to play on: without it nothing ever ends.
    return m_pCountDownLayer != nullptr;
}

void DriveCarLayer::_initUI() {
    m_pBg->setVisible(false);
    m_tOffset = ScreenLayout::getDesignOffset();
    m_tShown = _shown();

    m_pRoadScheduler = Scheduler::create();
    m_pRoadActionManager = ActionManager::create();

    m_pRoadA = Sprite::create(kRoadPicture);
    m_pRoadB = Sprite::create(kRoadPicture);
    if (!m_pRoadA || !m_pRoadB) {
        // A bare road still drives, times out and leads on to the rescue.
        logWarning("DriveCarLayer: %s missing, driving on an empty road", kRoadPicture);
        m_pRoadA = Sprite::create();
        m_pRoadB = Sprite::create();
    }
    for (Sprite* road : {m_pRoadA, m_pRoadB}) {
        road->setActionManager(m_pRoadActionManager.get());
        addChild(road, 0);
    }
    m_tRoads.first = m_pRoadA;
    m_tRoads.second = m_pRoadB;
    m_tRoads.fitTo(*m_pBg, ScreenLayout::getDesignSize().width);
    _attachRoadClock();

    m_pRoadNode = Node::create();
    addChild(m_pRoadNode, 1);
    // Where the device cannot tilt, a finger steers.
    m_pSteeringFinger = SteeringFinger::create();
    if (m_pSteeringFinger) addChild(m_pSteeringFinger, 1);
    m_pCar = FireTruck::create(GameController::getInstance()->getCurVehicleIndex());
    if (m_pCar) {
        m_pCar->setPosition(kStart.x - kDriveIn, kStart.y);
        m_pCar->setActionManager(m_pRoadActionManager.get());
        m_pCar->setAnchor(Vec2{0.5f, 0});
        m_pRoadNode->addChild(m_pCar, depthOf(kStart.y));
        m_pCar->setDriveDisplayFrame();
    } else {
        // Without the truck the clock and the board still lead on to the
        // rescue, so the child is never stuck here.
        logWarning("DriveCarLayer: no fire truck to drive, the road runs empty");
    }

    m_pCountDownLayer = CountDownLayer::create();
    if (m_pCountDownLayer) {
        m_pCountDownLayer->setDelegate(this);
        addChild(m_pCountDownLayer, 3);
        m_pCountDownLayer->setPosition(m_pCountDownLayer->position() + Vec2{0, 200});
    }
    m_pScoreBoard = ScoreBoard::create("Content/DriveCar/oil_meter_1.png");
    if (m_pScoreBoard) {
        m_pScoreBoard->setDelegate(this);
        m_pScoreBoard->setMustBeSeen();
        addChild(m_pScoreBoard, 3);
        // At the right edge, where the truck never goes (its whole reach is
        // left of x 700), at the same height under the screen's top as on
        // 4:3 whatever its shape; it slides in from the right, 200 points away.
        ScreenLayout::follow(m_pScoreBoard, [](Node&) {
            const Vec2 shown = Director::shared().visibleOrigin();
            const Size size = Director::shared().visibleSize();
            return Vec2{shown.x + size.width - kScoreBoardEdgeGap + kScoreBoardSlide,
                        shown.y + size.height - (ScreenLayout::getDesignSize().height - 320)};
        });
    }
}

void DriveCarLayer::screenChanged() {
    GameLayerBase::screenChanged();
    const Vec2 was = m_tOffset;
    m_tOffset = ScreenLayout::getDesignOffset();
    m_tRoads.fitTo(*m_pBg, ScreenLayout::getDesignSize().width);
    // The truck keeps its place inside the new lanes (SteeredPlace; their
    // near end across is the same on every shape, and left of it the truck
    // is still driving in). On its way out it is as far along its trip past
    // the new right edge as it was along the old one.
    if (m_pCar && !m_bComplete) {
        m_pCar->setPosition(m_tCarPlace.inside(
            m_pCar->position(), Vec2{-std::numeric_limits<float>::infinity(), m_tOffset.y},
            Vec2{m_tOffset.x + kLaneRight, m_tOffset.y + kLaneHeight}));
    } else if (m_pCar && m_fExitTo != m_fExitFrom) {
        const float along = (m_pCar->position().x - m_fExitFrom) / (m_fExitTo - m_fExitFrom);
        m_fExitTo = _offRightEdge();
        m_pCar->setPosition(m_fExitFrom + along * (m_fExitTo - m_fExitFrom), m_pCar->position().y);
    }
    // Items run as fast on every shape: each keeps how far it has run from
    // where items are born, and its height beside the truck's, and runs on
    // to where it leaves the new screen. (The move is less than the truck's
    // bump box and an item together are wide, so none is carried past the
    // truck unmet.)
    const Rect shownBefore = m_tShown;
    m_tShown = _shown();
    for (Sprite* item : m_pItems) {
        if (!item->parent()) continue;  // its run is over
        const float moved =
            _bornX(*item, m_tOffset.x, m_tShown) - _bornX(*item, was.x, shownBefore);
        item->setPosition(item->position() + Vec2{moved, 0});
        item->stopAllActions();
        _runOff(item, item->position().x - _goneX(*item, m_tOffset.x, m_tShown));
    }
}

Rect DriveCarLayer::_shown() {
    return Rect{Director::shared().visibleOrigin(), Director::shared().visibleSize()};
}

float DriveCarLayer::_bornX(const Node& item, float offsetX, const Rect& shown) {
    // A set way right of the design rectangle, as on 4:3, but never nearer
    // than just past the screen's right edge: an item runs into sight rather
    // than popping up in it.
    const float half = 0.5f * item.contentSize().width * item.scaleX();
    return std::max(offsetX + kItemBornFromOffset, shown.origin.x + shown.size.width + half);
}

float DriveCarLayer::_goneX(const Node& item, float offsetX, const Rect& shown) {
    // A road's length from where it was born, as on 4:3, and further on
    // wide screens until it is wholly past the left edge.
    const float half = 0.5f * item.contentSize().width * item.scaleX();
    return std::min(_bornX(item, offsetX, shown) - kRoadDistance, shown.origin.x - half);
}

void DriveCarLayer::_runOff(Sprite* item, float distance) {
    if (distance <= 0) {
        // Out of sight already on the new shape.
        item->removeFromParent();
        return;
    }
    item->runAction(Sequence::create({
        MoveBy::create(kRoadSeconds * distance / kRoadDistance, Vec2{-distance, 0}),
        RemoveSelf::create(),
    }));
}

// Builds the chain main scheduler, road scheduler, road actions, each ticking the next, so a time
// scale on the road scheduler reaches every action under it. Both _initUI and enter call this, and
// the checks keep a second call from hooking anything twice. The lambdas hold bare pointers, so
// _detachRoadClock must run before the two objects go.
void DriveCarLayer::_attachRoadClock() {
    Scheduler* main = Director::shared().scheduler();
    if (!main || !m_pRoadScheduler || !m_pRoadActionManager) return;
    // Remembered so that detaching, pausing and resuming address the very scheduler the road was
    // hooked to.
    m_pMainScheduler = main;
    Scheduler* road = m_pRoadScheduler.get();
    ActionManager* actions = m_pRoadActionManager.get();
    if (!main->isUpdateScheduled(road))
        main->scheduleUpdate(road, 0, false, [road](float dt) { road->tick(dt); });
    if (!road->isUpdateScheduled(actions))
        road->scheduleUpdate(actions, 0, false, [actions](float dt) { actions->tick(dt); });
}

// May run repeatedly, as exit and the destructor both call it: each link is taken off only if it
// is still there.
void DriveCarLayer::_detachRoadClock() {
    Scheduler* road = m_pRoadScheduler.get();
    if (road && m_pRoadActionManager && road->isUpdateScheduled(m_pRoadActionManager.get()))
        road->unscheduleUpdate(m_pRoadActionManager.get());
    if (m_pMainScheduler && road && m_pMainScheduler->isUpdateScheduled(road))
        m_pMainScheduler->unscheduleUpdate(road);
}

void DriveCarLayer::enter() {
    GameLayerBase::enter();
    // Hooks the clock on again if an earlier exit took it off; on the first entry it is already
    // running from _initUI.
    _attachRoadClock();
}

void DriveCarLayer::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    // Entering again must not bring a second hint or drive the truck in twice.
    if (m_bStarted) return;
    m_bStarted = true;
    AdvertiseAdapter::showBannerAd();
    _showHint();
    _showCar();
}

void DriveCarLayer::exit() {
    SoundUtil::getInstance()->stopLoopEffect(kMusicCarDrive);
    SoundUtil::getInstance()->stopLoopEffect(kMusicBigFire);
    AdvertiseAdapter::hideBannerAd();
    _detachRoadClock();
    GameLayerBase::exit();
}

void DriveCarLayer::_showHint() {
    ShakeDeviceHintLayer* hint = ShakeDeviceHintLayer::create();
    if (!hint) {
        // Without a hint nobody would report it dismissed, and the game would never start.
        onShakeDeviceHintLayerDismissed();
        return;
    }
    hint->setDelegate(this);
    hint->showInNode(this, 3);
}

void DriveCarLayer::_showCar() {
    if (m_pCar) {
        m_pCar->runAction(MoveBy::create(2.0f, Vec2{kDriveIn, 0}));
        m_pCar->rotateWheel(2, 720);
    }
    SoundUtil::getInstance()->playLoopEffect(kMusicCarDrive);
}

void DriveCarLayer::onShakeDeviceHintLayerDismissed() {
    _startGame();
    if (m_pCountDownLayer)
        m_pCountDownLayer->runAction(
            EaseExponentialOut::create(MoveBy::create(1.0f, Vec2{0, -200})));
    if (m_pScoreBoard)
        m_pScoreBoard->runAction(
            EaseExponentialOut::create(MoveBy::create(1.0f, Vec2{-kScoreBoardSlide, 0})));
}

void DriveCarLayer::_startGame() {
    DriveCarLayer* self = this;
    m_pRoadScheduler->schedule(
        this, TimerKey::of(&DriveCarLayer::_updateBackground),
        [self](float dt) { self->_updateBackground(dt); }, 0, kRepeatForever, 0, false);
    schedule(&DriveCarLayer::_updateCar);
    schedule(&DriveCarLayer::_createObstacle, kItemInterval);
    for (Sprite* road : {m_pRoadA, m_pRoadB}) {
        road->runAction(
            RepeatForever::create(MoveBy::create(kRoadSeconds, Vec2{-kRoadDistance, 0})));
    }
    if (m_pCar) m_pCar->start();
    setAccelerometerEnabled(true);
    m_pCountDownLayer->start(kTimeLimit);
}

// Stores the tilt as the step in points that _updateCar adds at each call. The bias is added to y
// before the gain, so the truck holds its height when the reading is -kTiltYBias, not when it is
// 0.
void DriveCarLayer::accelerated(const Acceleration& a) {
    m_dAccelX = static_cast<double>(static_cast<float>(a.x) * static_cast<float>(kTiltGain));
    m_dAccelY = (static_cast<double>(static_cast<float>(a.y)) + kTiltYBias) * kTiltGain;
}

void DriveCarLayer::_updateBackground(float) {
    // Positions are centres: a copy wholly off the left edge goes round to
    // the right of the other one. Its move-by carries on from there.
    m_tRoads.wrap();
    _updateAcceleration();
}

void DriveCarLayer::_updateAcceleration() {
    const float tiltX = static_cast<float>(m_dAccelX);
    float scale = 1.0f;
    if (tiltX >= 0.5f)
        scale = 1.3f;
    else if (tiltX < -0.5f)
        scale = 0.8f;
    m_pRoadScheduler->setTimeScale(scale);
}

void DriveCarLayer::_updateCar(float dt) {
    if (m_pCar) {
        const Vec2 offset = ScreenLayout::getDesignOffset();
        const Vec2 now = m_pCar->position();
        const float frames = SteeringFinger::paceFrames(dt);
        const float up = m_pSteeringFinger && m_pSteeringFinger->isSteering()
                             ? m_pSteeringFinger->stepFor(m_pRoadNode, m_pCar->getBumpRect())
                             : static_cast<float>(m_dAccelY);
        const Vec2 candidate{now.x + static_cast<float>(m_dAccelX) * frames, now.y + up * frames};
        Vec2 next = now;
        if (candidate.x > kLaneLeft && candidate.x < offset.x + kLaneRight) next.x = candidate.x;
        if (candidate.y > offset.y && candidate.y < offset.y + kLaneHeight) next.y = candidate.y;
        m_pCar->setPosition(next);
        m_pRoadNode->reorderChild(m_pCar, depthOf(next.y));
    }
    _updateAABB();
}

void DriveCarLayer::_createObstacle(float) {
    const long r = lrand48() % 10;
    int picture;
    intptr_t kind;
    if (r < 7) {
        picture = 4 + static_cast<int>(lrand48() % 2);
        kind = kItemCollectible;
    } else {
        picture = 1 + static_cast<int>(lrand48() % 2);
        kind = kItemHazard;
    }
    const float truckY = m_pCar ? m_pCar->position().y : kStart.y;
    const float y = truckY + static_cast<float>(lrand48() % 61 - 30);
    addItem(kind == kItemHazard, picture, y);
}

Sprite* DriveCarLayer::addItem(bool hazard, int picture, float y) {
    char file[64];
    std::snprintf(file, sizeof file, "Content/DriveCar/obs_%d.png", picture);
    Sprite* item = Sprite::create(file);
    if (!item) return nullptr;  // the file was logged; the road just stays empty this time
    item->setActionManager(m_pRoadActionManager.get());
    item->setAnchor(Vec2{0.5f, 0});
    const float offsetX = ScreenLayout::getDesignOffset().x;
    const Rect shown = _shown();
    const float born = _bornX(*item, offsetX, shown);
    item->setPosition(born, y);
    item->setUserData(reinterpret_cast<void*>(hazard ? kItemHazard : kItemCollectible));
    m_pRoadNode->addChild(item, depthOf(y));
    _runOff(item, born - _goneX(*item, offsetX, shown));
    m_pItems.pushBack(item);
    return item;
}

void DriveCarLayer::_updateAABB() {
    if (m_pCar) {
        const Rect truck = m_pCar->getBumpRect();
        const int truckZ = m_pCar->zOrder();
        // By index: a report below may add to the scene, never to this list.
        for (std::size_t i = 0; i < m_pItems.size(); ++i) {
            Sprite* item = m_pItems[i];
            if (!item->parent()) continue;  // its run is over
            const Size size = item->contentSize();
            const Rect box{item->toWorldSpace(Vec2{0, 0}), Size{size.width, 0.5f * size.height}};
            if (!box.intersects(truck) || std::abs(item->zOrder() - truckZ) >= kDepthTolerance)
                continue;
            if (reinterpret_cast<intptr_t>(item->userData()) == kItemHazard)
                _onBump();
            else
                _onAddScore(item);
            item->setVisible(false);
            m_pHits.pushBack(item);
        }
    }
    for (Sprite* hit : m_pHits) m_pItems.erase(hit);
    m_pHits.clear();
    // Items that ran off the road and removed themselves are dropped too, so
    // the list stays as short as the road.
    for (std::size_t i = m_pItems.size(); i-- > 0;) {
        if (!m_pItems[i]->parent()) m_pItems.eraseAt(i);
    }
}

void DriveCarLayer::_onBump() {
    SoundUtil::getInstance()->playEffect(kMusicCarCrash);
    SharedActions::shakeScreen(this, 1.0f);
    // Without a board the crash is still heard and felt, but there is no score to lower and
    // nowhere to put the stars.
    if (!m_pScoreBoard) return;
    m_pScoreBoard->subScore();
    if (ParticleSystem* stars = ParticleSystem::create(kStarBlink)) {
        const Size board = m_pScoreBoard->contentSize();
        stars->setPositionVariance(Vec2{0.4f * board.width, 0.4f * board.height});
        stars->setPosition(NodeHelper::getNodeCenterLocal(m_pScoreBoard));
        stars->setAutoRemoveOnFinish(true);
        m_pScoreBoard->addChild(stars, 10);
    }
}

void DriveCarLayer::_onAddScore(Sprite* item) {
    SoundUtil::getInstance()->playEffect(kMusicWater);
    if (!m_pScoreBoard) return;
    // Emits for one second, the same time the flight below takes, so the stars trail all the way
    // to the board.
    if (ParticleSystem* stars = burst(kStarBlink, 1.0f)) {
        const Size itemSize = item->contentSize();
        stars->setPositionVariance(
            Vec2{0.4f * itemSize.width, 0.5f * m_pScoreBoard->contentSize().height});
        stars->setAutoRemoveOnFinish(true);
        // The item lives in the road node and the stars in this layer, so the point goes through
        // world space. The board is this layer's child as well, so its position can serve directly
        // as the target.
        stars->setPosition(toNodeSpace(item->toWorldSpace(NodeHelper::getNodeCenterLocal(item))));
        addChild(stars, 10);
        stars->runAction(MoveTo::create(1.0f, m_pScoreBoard->position()));
    }
    m_pScoreBoard->addScore();
}

void DriveCarLayer::onPassScore() {
    // Stops the clock first, so that time cannot run out during the ending.
    if (m_pCountDownLayer) m_pCountDownLayer->stopTimer();
    _gameComplete();
}

// Halts new items and the truck's steering and hit tests while the board asks. The road itself
// rolls on, because _updateBG and the road's actions are left running.
void DriveCarLayer::onTimesUp() {
    if (m_bComplete) return;
    _showGameOverBoard();
    // The checks matter: when no board could be made, _gameComplete has already taken both timers
    // off.
    if (isScheduled(&DriveCarLayer::_createObstacle)) unschedule(&DriveCarLayer::_createObstacle);
    if (isScheduled(&DriveCarLayer::_updateCar)) unschedule(&DriveCarLayer::_updateCar);
}

void DriveCarLayer::_showGameOverBoard() {
    GameOverBoard* board = GameOverBoard::create();
    if (!board) {
        // No board to ask: carry on as if the child chose to go on.
        _gameComplete();
        return;
    }
    board->setDelegate(this);
    board->showInNode(this, 3);
}

void DriveCarLayer::onGameOverBoardClicked(int tag) {
    if (tag == GameOverBoard::kYesTag)
        _restartGame();
    else if (tag == GameOverBoard::kNoTag)
        _gameComplete();
}

// Brings back just what onTimesUp stopped. Items still on the list from the last try count again,
// and those whose run has ended are dropped at the next _updateAABB.
void DriveCarLayer::_restartGame() {
    if (m_bComplete) return;
    schedule(&DriveCarLayer::_createObstacle, kItemInterval);
    schedule(&DriveCarLayer::_updateCar);
    m_pCountDownLayer->start(kTimeLimit);
    if (m_pScoreBoard) m_pScoreBoard->resetScore();
}

void DriveCarLayer::_gameComplete() {
    // The 11th point and a late board answer must not start a second ending.
    if (m_bComplete) return;
    m_bComplete = true;
    m_pRoadA->stopAllActions();
    m_pRoadB->stopAllActions();
    if (m_pRoadScheduler->isScheduled(this, TimerKey::of(&DriveCarLayer::_updateBackground)))
        m_pRoadScheduler->unschedule(this, TimerKey::of(&DriveCarLayer::_updateBackground));
    if (isScheduled(&DriveCarLayer::_updateCar)) unschedule(&DriveCarLayer::_updateCar);
    if (isScheduled(&DriveCarLayer::_createObstacle)) unschedule(&DriveCarLayer::_createObstacle);

    SoundUtil::getInstance()->playLoopEffect(kMusicBigFire);
    SharedActions::fireAnimation(this, &DriveCarLayer::_nextScene, 100, false);
    // Off past the screen's right edge, however wide the screen is (asked
    // again on a new shape).
    if (m_pCar) {
        m_fExitFrom = m_pCar->position().x;
        m_fExitTo = _offRightEdge();
        m_pCar->runAction(MoveBy::create(2.5f, [this] {
            return Vec2{_offRightEdge() - m_fExitFrom, 0};
        }));
    }
}

float DriveCarLayer::_offRightEdge() const {
    const float right =
        Director::shared().visibleOrigin().x + Director::shared().visibleSize().width;
    return std::max(1500.0f,
                    right + m_pCar->contentSize().width * m_pCar->anchor().x * m_pCar->scaleX());
}

void DriveCarLayer::_nextScene() {
    SoundUtil::getInstance()->stopLoopEffect(kMusicBigFire);
    GameController::getInstance()->enterCarRescueScene();
}

void DriveCarLayer::onPause() {
    GameLayerBase::onPause();
    // Pausing this one target freezes the road, the items, the truck's actions and _updateBG
    // together, as all of them get their time through it.
    if (m_pMainScheduler && m_pRoadScheduler) m_pMainScheduler->pauseTarget(m_pRoadScheduler.get());
    if (m_pCountDownLayer) m_pCountDownLayer->pause();
}

void DriveCarLayer::onResume() {
    GameLayerBase::onResume();
    if (m_pMainScheduler && m_pRoadScheduler)
        m_pMainScheduler->resumeTarget(m_pRoadScheduler.get());
    if (m_pCountDownLayer) m_pCountDownLayer->resume();
}

void DriveCarLayer::onButtonClicked(Node*) {}

void DriveCarLayer::onAlertDismissed(int alertTag, int buttonIndex) {
    logDebug("DriveCarLayer::onAlertDismissed %d %d", alertTag, buttonIndex);
}
