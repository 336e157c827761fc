#include "Classes/drive/DrivePlaneLayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include "Classes/frame/LayerFactory.h"

#include "Classes/Component/SharedActions.h"
#include "Classes/Component/SteeringFinger.h"
#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/SoundUtil.h"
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

constexpr const char* kSkyPicture = "Content/DrivePlane/bg.png";
constexpr double kTiltGain = 6;
constexpr double kTiltYBias = 0.5;
constexpr float kRoadShift = -1500;  // per 5 s of road-clock time
constexpr float kRoadShiftSeconds = 5.0f;
constexpr float kPlaneMinX = 100;
constexpr float kPlaneMaxXFromOffset = 450;
constexpr float kPlaneRangeY = 600;
// It flies in from kFlyIn points left of kPlaneStart, the same world point on
// every shape.
constexpr Vec2 kPlaneStart{300, 300};
constexpr float kFlyIn = 500;
constexpr float kObstacleStartX = 1300;
constexpr int kYesTag = GameOverBoard::kYesTag;
constexpr int kBoardNoTag = GameOverBoard::kNoTag;
constexpr int kHazard = 1;

int depthOf(float y) {
    return static_cast<int>(ScreenLayout::getDesignSize().height - y);
}

}  // namespace

Scene* DrivePlaneLayer::scene() {
    return sceneWithLayer(create());
}

DrivePlaneLayer* DrivePlaneLayer::create() {
    return initOrRelease("DrivePlaneLayer::create", new DrivePlaneLayer());
}

DrivePlaneLayer::~DrivePlaneLayer() {
    _stopRoadClock();
}

bool DrivePlaneLayer::init() {
    if (!initWithBgFileName(kSkyPicture)) return false;
    if (!m_pBg || !m_pBg->texture()) {
        // An empty stand-in background gives no sky to scroll.
        logWarning("DrivePlaneLayer::init: %s missing", kSkyPicture);
        return false;
    }
    m_pButtonsLayer = ButtonsLayer::create();
    if (m_pButtonsLayer) {
        m_pButtonsLayer->setDelegate(this);
        m_pButtonsLayer->setNextHidden();
        addChild(m_pButtonsLayer, 4);
    }

    m_pBg->setVisible(false);
    m_fRightEdge = _visibleRight();

    m_pRoadScheduler = Scheduler::create();
    m_pRoadActionManager = ActionManager::create();

    m_pRoadA = Sprite::create(kSkyPicture);
    m_pRoadB = Sprite::create(kSkyPicture);
    if (!m_pRoadA || !m_pRoadB) return false;
    for (Sprite* road : {m_pRoadA, m_pRoadB}) {
        road->setActionManager(m_pRoadActionManager.get());
        addChild(road, 0);
    }
    m_tSky.first = m_pRoadA;
    m_tSky.second = m_pRoadB;
    m_tSky.fitTo(*m_pBg, ScreenLayout::getDesignSize().width);

    // The nested clock: the main clock ticks the road clock, which ticks the
    // road's actions at its own speed.
    Scheduler* road = m_pRoadScheduler.get();
    ActionManager* actions = m_pRoadActionManager.get();
    Director::shared().scheduler()->scheduleUpdate(road, 0, false,
                                                   [road](float dt) { road->tick(dt); });
    road->scheduleUpdate(actions, 0, false, [actions](float dt) { actions->tick(dt); });

    _initUI();
    return m_pPlane != nullptr;
}

void DrivePlaneLayer::_initUI() {
    m_pSkyNode = Node::create();
    addChild(m_pSkyNode, 1);
    // Where the device cannot tilt, a finger steers.
    m_pSteeringFinger = SteeringFinger::create();
    if (m_pSteeringFinger) addChild(m_pSteeringFinger, 1);

    m_pPlane = FirePlane::create(GameController::getInstance()->getCurVehicleIndex());
    if (m_pPlane) {
        m_pPlane->setPosition(kPlaneStart.x - kFlyIn, kPlaneStart.y);
        m_pPlane->setActionManager(m_pRoadActionManager.get());
        m_pPlane->setAnchor(Vec2{0.5f, 0});
        m_pPlane->setDelegate(this);
        m_pPlane->setMustBeSeen();
        m_pSkyNode->addChild(m_pPlane, depthOf(kPlaneStart.y));
    }

    m_pCountDownLayer = CountDownLayer::create();
    if (m_pCountDownLayer) {
        m_pCountDownLayer->setDelegate(this);
        addChild(m_pCountDownLayer, 3);
        m_pCountDownLayer->setPosition(m_pCountDownLayer->position() + Vec2{0, 200});
    }
}

void DrivePlaneLayer::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    AdvertiseAdapter::showBannerAd();
    _showHint();
    _showPlane();
}

void DrivePlaneLayer::_showHint() {
    ShakeDeviceHintLayer* hint = ShakeDeviceHintLayer::create();
    if (!hint) {
        // Without the hint nobody would ever start the flight.
        logWarning("DrivePlaneLayer: no tilt hint, starting at once");
        onShakeDeviceHintLayerDismissed();
        return;
    }
    hint->setDelegate(this);
    hint->showInNode(this, 3);
}

void DrivePlaneLayer::_showPlane() {
    SoundUtil::getInstance()->playLoopEffect(kMusicPlaneDrive);
    m_pPlane->runAction(MoveBy::create(2.0f, Vec2{kFlyIn, 0}));
}

void DrivePlaneLayer::onShakeDeviceHintLayerDismissed() {
    _startGame();
    if (m_pCountDownLayer) {
        m_pCountDownLayer->runAction(
            EaseExponentialOut::create(MoveBy::create(1.0f, Vec2{0, -200})));
    }
}

void DrivePlaneLayer::_startGame() {
    m_pRoadScheduler->schedule(
        this, TimerKey::of(&DrivePlaneLayer::_updateBackground),
        [this](float dt) { _updateBackground(dt); }, 0, kRepeatForever, 0, false);
    schedule(&DrivePlaneLayer::_updatePlane);
    schedule(&DrivePlaneLayer::_createObstacle, kObstacleInterval);
    for (Sprite* road : {m_pRoadA, m_pRoadB}) {
        road->runAction(
            RepeatForever::create(MoveBy::create(kRoadShiftSeconds, Vec2{kRoadShift, 0})));
    }
    m_pPlane->start();
    setAccelerometerEnabled(true);
    if (m_pCountDownLayer) m_pCountDownLayer->start(kTimeLimit);
}

// Only stores the reading; the per-frame methods pick it up later. The y axis is neutral at -0.5,
// a device held at a slant: a.y = -0.3 gives (-0.3 + 0.5) * 6 = 1.2 points up per step, and a.x =
// 0.1 gives 0.6 to the right.
void DrivePlaneLayer::accelerated(const Acceleration& a) {
    m_dTiltX = static_cast<float>(a.x) * static_cast<float>(kTiltGain);
    m_dTiltY = (static_cast<double>(static_cast<float>(a.y)) + kTiltYBias) * kTiltGain;
}

void DrivePlaneLayer::_updateBackground(float /*dt*/) {
    // Positions are centres: a copy wholly off the left edge jumps behind the
    // other one; its endless move carries on from there.
    m_tSky.wrap();
    _updateAcceleration();
}

// Picks one of three speeds. The sky's 300 points per road second become 390 per real second at
// 1.3 and 240 at 0.8. A tilt of exactly 0.5 is already fast, while exactly -0.5 is still normal.
void DrivePlaneLayer::_updateAcceleration() {
    const float tilt = static_cast<float>(m_dTiltX);
    float speed = 1.0f;
    if (tilt >= 0.5f) {
        speed = 1.3f;
    } else if (tilt < -0.5f) {
        speed = 0.8f;
    }
    m_pRoadScheduler->setTimeScale(speed);
}

void DrivePlaneLayer::_updatePlane(float dt) {
    const Vec2 now = m_pPlane->position();
    const float frames = SteeringFinger::paceFrames(dt);
    const float up = m_pSteeringFinger && m_pSteeringFinger->isSteering()
                         ? m_pSteeringFinger->stepFor(m_pSkyNode, m_pPlane->getBumpRect())
                         : static_cast<float>(m_dTiltY);
    const Vec2 candidate{now.x + static_cast<float>(m_dTiltX) * frames, now.y + up * frames};
    Vec2 next = now;
    // Strict bounds on each axis on its own: a refused axis keeps its value.
    const Vec2 offset = ScreenLayout::getDesignOffset();
    if (candidate.x > kPlaneMinX && candidate.x < offset.x + kPlaneMaxXFromOffset)
        next.x = candidate.x;
    if (candidate.y > offset.y && candidate.y < offset.y + kPlaneRangeY) next.y = candidate.y;
    m_pPlane->setPosition(next);
    m_pSkyNode->reorderChild(m_pPlane, depthOf(next.y));
    _updateAABB();
}

void DrivePlaneLayer::_updateAABB() {
    const Rect plane = m_pPlane->getBumpRect();
    for (Sprite* obstacle : m_pObstacles) {
        // A hit in this pass (or an obstacle whose path has ended) is out.
        if (!obstacle->parent()) continue;
        const Size size = obstacle->contentSize();
        // Full width but half the height, measured from the obstacle's local origin: a 200 by 120
        // picture collides as 200 by 60, so brushing its upper half does not count.
        const Rect box{obstacle->toWorldSpace(Vec2{0, 0}), Size{size.width, size.height * 0.5f}};
        if (!box.intersects(plane)) continue;
        if (reinterpret_cast<std::intptr_t>(obstacle->userData()) == kHazard) {
            _onBump();
        } else {
            _onAddScore(obstacle);
        }
        obstacle->setVisible(false);
        // Hits are gathered here and erased after the loop, because erasing from m_pObstacles now
        // would upset the iteration over it.
        m_pHits.pushBack(obstacle);
        obstacle->removeFromParent(true);
    }
    for (Sprite* hit : m_pHits) m_pObstacles.erase(hit);
    m_pHits.clear();
    // Obstacles whose flight has ended have left the sky by themselves; let
    // go of them too so the list stays as short as the sky is full.
    for (std::size_t i = m_pObstacles.size(); i-- > 0;) {
        if (!m_pObstacles[i]->parent()) m_pObstacles.eraseAt(i);
    }
}

void DrivePlaneLayer::screenChanged() {
    GameLayerBase::screenChanged();
    m_tSky.fitTo(*m_pBg, ScreenLayout::getDesignSize().width);
    const Vec2 offset = ScreenLayout::getDesignOffset();
    // The plane keeps its place inside the new band of sky (SteeredPlace;
    // its near end across is the same on every shape, and left of it the
    // plane is still flying in). On its way out it is as far along its trip
    // past the new right edge as it was along the old one.
    if (m_pPlane && !m_bGameComplete) {
        m_pPlane->setPosition(m_tPlanePlace.inside(
            m_pPlane->position(), Vec2{-std::numeric_limits<float>::infinity(), offset.y},
            Vec2{offset.x + kPlaneMaxXFromOffset, offset.y + kPlaneRangeY}));
    } else if (m_pPlane && m_fExitTo != m_fExitFrom) {
        const float along = (m_pPlane->position().x - m_fExitFrom) / (m_fExitTo - m_fExitFrom);
        m_fExitTo = _offRightEdge(m_pPlane);
        m_pPlane->setPosition(m_fExitFrom + along * (m_fExitTo - m_fExitFrom),
                              m_pPlane->position().y);
    }
    // Obstacles are born just past the right edge and fly as fast on every
    // shape: each keeps how far it has flown from where it was born.
    const float right = _visibleRight();
    for (Sprite* obstacle : m_pObstacles) {
        const float moved = _bornX(*obstacle, right) - _bornX(*obstacle, m_fRightEdge);
        obstacle->setPosition(obstacle->position() + Vec2{moved, 0});
    }
    m_fRightEdge = right;
}

float DrivePlaneLayer::_visibleRight() {
    return Director::shared().visibleOrigin().x + Director::shared().visibleSize().width;
}

float DrivePlaneLayer::_bornX(const Node& obstacle, float right) {
    // Past the screen's right edge, so that it flies in, on every shape.
    return std::max(kObstacleStartX, right + obstacle.contentSize().width * 0.5f);
}

void DrivePlaneLayer::_createObstacle(float /*dt*/) {
    const int kind = 1 + static_cast<int>(lrand48() % 3);
    const std::string first = "Content/DrivePlane/obs_" + std::to_string(kind) + "_1.png";
    const std::string second = "Content/DrivePlane/obs_" + std::to_string(kind) + "_2.png";
    Sprite* obstacle = Sprite::create(first);
    const int dy = static_cast<int>(lrand48() % 101) - 50;
    if (!obstacle) return;  // the missing picture was logged
    obstacle->setActionManager(m_pRoadActionManager.get());
    obstacle->setAnchor(Vec2{0.5f, 0});
    obstacle->setPosition(_bornX(*obstacle, _visibleRight()),
                          m_pPlane->position().y + static_cast<float>(dy));
    obstacle->setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(kHazard)));

    Animation* flap = Animation::create();
    flap->addFrameWithFile(first);
    flap->addFrameWithFile(second);
    flap->setDelayPerFrame(0.15f);
    obstacle->runAction(RepeatForever::create(Animate::create(flap)));

    m_pSkyNode->addChild(obstacle, depthOf(obstacle->position().y));
    SharedActions::stoneAction(obstacle, kind);
    m_pObstacles.pushBack(obstacle);
}

void DrivePlaneLayer::_onBump() {
    SoundUtil::getInstance()->playEffect(kMusicCarCrash);
    SharedActions::shakeScreen(this, 1.0f);
    m_pPlane->onBump();
}

void DrivePlaneLayer::_onAddScore(Node* /*item*/) {}

void DrivePlaneLayer::onPlaneCrashed() {
    _showGameOverBoard();
    // The checks matter because without a board _showGameOverBoard has already gone through
    // _gameComplete, which removes both timers. The road clock is left running, so the sky still
    // scrolls behind the board.
    if (isScheduled(&DrivePlaneLayer::_createObstacle))
        unschedule(&DrivePlaneLayer::_createObstacle);
    if (isScheduled(&DrivePlaneLayer::_updatePlane)) unschedule(&DrivePlaneLayer::_updatePlane);
    if (m_pCountDownLayer) m_pCountDownLayer->stopTimer();
}

void DrivePlaneLayer::_showGameOverBoard() {
    GameOverBoard* board = GameOverBoard::create(GameOverBoard::kCrashPicture);
    if (!board) {
        // No board to ask: go on as "no" would, rather than leave the child
        // in a sky with nothing flying.
        logWarning("DrivePlaneLayer: no game-over board, finishing the flight");
        _gameComplete();
        return;
    }
    board->setDelegate(this);
    board->showInNode(this);
}

void DrivePlaneLayer::onGameOverBoardClicked(int tag) {
    if (tag == kYesTag) {
        _restartGame();
    } else if (tag == kBoardNoTag) {
        _gameComplete();
    }
}

// Starts again just what onPlaneCrashed stopped, with a full time bar and no bumps counted. The
// sky's moves and _updateBG were never halted, so scheduling them here would double them.
void DrivePlaneLayer::_restartGame() {
    if (m_bGameComplete) return;
    schedule(&DrivePlaneLayer::_createObstacle, kObstacleInterval);
    schedule(&DrivePlaneLayer::_updatePlane);
    if (m_pCountDownLayer) m_pCountDownLayer->start(kTimeLimit);
    m_pPlane->resetBumpCount();
}

void DrivePlaneLayer::onTimesUp() {
    _gameComplete();
}

void DrivePlaneLayer::onPassScore() {
    if (m_pCountDownLayer) m_pCountDownLayer->stopTimer();
    _gameComplete();
}

void DrivePlaneLayer::_gameComplete() {
    // Only one ending: a second one would raise a second fire and change the
    // scene twice.
    if (m_bGameComplete) return;
    m_bGameComplete = true;
    m_pRoadA->stopAllActions();
    m_pRoadB->stopAllActions();
    const TimerKey updateBackground = TimerKey::of(&DrivePlaneLayer::_updateBackground);
    if (m_pRoadScheduler->isScheduled(this, updateBackground))
        m_pRoadScheduler->unschedule(this, updateBackground);
    if (isScheduled(&DrivePlaneLayer::_updatePlane)) unschedule(&DrivePlaneLayer::_updatePlane);
    if (isScheduled(&DrivePlaneLayer::_createObstacle))
        unschedule(&DrivePlaneLayer::_createObstacle);
    if (m_pCountDownLayer) m_pCountDownLayer->stopTimer();

    SoundUtil::getInstance()->playLoopEffect(kMusicBigFire);
    m_pBigFire = SharedActions::fireAnimation(this, &DrivePlaneLayer::_nextScene, 100, false);
    // Off past the screen's right edge, however wide the screen is; it is on
    // its way out, so leaving the screen is what it should do.
    m_pPlane->setLayoutMark(Node::LayoutMark::None);
    m_fExitFrom = m_pPlane->position().x;
    m_fExitTo = _offRightEdge(m_pPlane);
    m_pPlane->runAction(MoveBy::create(2.5f, [this] {
        return Vec2{_offRightEdge(m_pPlane) - m_fExitFrom, 0};
    }));
}

float DrivePlaneLayer::_offRightEdge(const Node* node) {
    return std::max(
        1500.0f, _visibleRight() + node->contentSize().width * node->anchor().x * node->scaleX());
}

void DrivePlaneLayer::_nextScene() {
    SoundUtil::getInstance()->stopLoopEffect(kMusicBigFire);
    GameController::getInstance()->enterPlaneRescueScene();
}

void DrivePlaneLayer::onPause() {
    GameLayerBase::onPause();
    // Pausing this one outer link freezes what hangs below it: the sky, the plane's and obstacles'
    // actions and _updateBG. The time bar and the fire are not on that clock and are paused
    // separately.
    Director::shared().scheduler()->pauseTarget(m_pRoadScheduler.get());
    if (m_pCountDownLayer) m_pCountDownLayer->pause();
    // The rising fire would change the scene under the open dialog.
    if (m_pBigFire) m_pBigFire->pauseTimersAndActions();
}

void DrivePlaneLayer::onResume() {
    GameLayerBase::onResume();
    Director::shared().scheduler()->resumeTarget(m_pRoadScheduler.get());
    if (m_pCountDownLayer) m_pCountDownLayer->resume();
    if (m_pBigFire) m_pBigFire->resumeTimersAndActions();
}

void DrivePlaneLayer::exit() {
    SoundUtil::getInstance()->stopLoopEffect(kMusicPlaneDrive);
    SoundUtil::getInstance()->stopLoopEffect(kMusicBigFire);
    AdvertiseAdapter::hideBannerAd();
    _stopRoadClock();
    GameLayerBase::exit();
}

void DrivePlaneLayer::_stopRoadClock() {
    // The null check covers an init that failed before the clock existed. The flag makes the
    // second call, from the destructor after exit, harmless, and it is never cleared, so a stopped
    // clock stays stopped for this layer.
    if (m_pRoadScheduler && !m_bRoadClockStopped) {
        m_bRoadClockStopped = true;
        m_pRoadScheduler->unscheduleAll();
        Director::shared().scheduler()->unscheduleUpdate(m_pRoadScheduler.get());
    }
}

void DrivePlaneLayer::onButtonClicked(Node* /*node*/) {}

void DrivePlaneLayer::onAlertDismissed(int alertTag, int buttonIndex) {
    logDebug("DrivePlaneLayer::onAlertDismissed %d %d", alertTag, buttonIndex);
}
