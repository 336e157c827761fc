#include "Classes/truckrescue/PutDownFireLayer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>
#include "Classes/Component/SharedActions.h"
#include "Classes/app/GameController.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/frame/LayerFactory.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"

using namespace engine;

namespace {

constexpr int kToolZ = 2;
constexpr int kFireZ = 1;
constexpr int kOverlayZ = 3;

// New fires: every 5 s from 5 s on, 13 in all.
constexpr float kNewFireSeconds = 5.0f;
constexpr unsigned kNewFireRepeats = 12;

// Rects that only touch still count: a spray edge on a flame edge puts it out.
bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() &&
           b.minY() <= a.maxY();
}

bool matches(const Fire* fire, const WaterGun* gun) {
    return (gun->getType() == kWaterGunHose && fire->getFireColor() == kFireColorRed) ||
           (gun->getType() == kWaterGunExtinguisher && fire->getFireColor() == kFireColorPurple);
}

// The room alone in a scene, to try it: it ends the mission as the car rescue
// does when the room reports.
class OnToTheDressUp : public PutDownFireLayerDelegate {
  public:
    void onPutDownFireGameOver(bool /*won*/) override {
        GameController::getInstance()->enterDressScene();
    }
};

}  // namespace

PutDownFireLayer* PutDownFireLayer::create() {
    return initOrRelease("PutDownFireLayer::create", new PutDownFireLayer());
}

Scene* PutDownFireLayer::scene() {
    static OnToTheDressUp alone;
    PutDownFireLayer* layer = create();
    if (layer) layer->setDelegate(&alone);
    return sceneWithLayer(layer);
}

bool PutDownFireLayer::init() {
    if (!initWithBgFileName("Content/PutDownFire/room_bg.png")) return false;
    m_pBg->setOpacity(0);
    m_fOffsetY = ScreenLayout::getDesignOffset().y;
    m_fRoomScale = m_pBg->scaleX();
    m_pBg->setScale(m_fRoomScale + 0.5f);
    _initFireTool();
    _initFire();
    // Without both tools the room could never be cleared.
    return m_pHose && m_pExtinguisher;
}

void PutDownFireLayer::_initFireTool() {
    const struct {
        WaterGunType type;
        float x, y;
        WaterGun** slot;
    } kTools[] = {
        {kWaterGunHose, 200, -500, &m_pHose},
        {kWaterGunExtinguisher, 850, 0, &m_pExtinguisher},
    };
    for (const auto& t : kTools) {
        WaterGun* gun = WaterGun::create(t.type);
        if (!gun) continue;  // the picture was logged; init fails below
        gun->setTouchEnabled(true);
        ScreenLayout::placeToVisibleEdge(gun, t.x, t.y);
        gun->setStartPosition(gun->position());
        gun->setDelegate(this);
        // The hose comes up from below the room; only its nozzle end shows.
        if (t.type == kWaterGunHose) gun->setLayoutMark(Node::LayoutMark::RunsOffEdge);
        addChild(gun, kToolZ);
        *t.slot = gun;
    }
}

Fire* PutDownFireLayer::_addFire(FireColor color, float lowestY) {
    Fire* fire = Fire::create(color);
    if (!fire) return nullptr;  // the picture was logged; the room plays on without it
    // x is drawn before y.
    const float x = 200 + static_cast<float>(lrand48() % 601);
    const float y =
        lowestY + static_cast<float>(lrand48() % 301) + ScreenLayout::getDesignOffset().y;
    fire->setPosition(x, y);
    fire->setDelegate(this);
    fire->setMustBeSeen();
    addChild(fire, kFireZ);
    m_pFires.pushBack(fire);
    return fire;
}

void PutDownFireLayer::screenChanged() {
    GameLayerBase::screenChanged();
    // A fire keeps its height over the design rectangle's bottom, as its
    // place was drawn; across it stays, as it was drawn from the left edge.
    const float shiftY = ScreenLayout::getDesignOffset().y - m_fOffsetY;
    m_fOffsetY = ScreenLayout::getDesignOffset().y;
    for (Fire* fire : m_pFires) fire->setPosition(fire->position() + Vec2{0, shiftY});
}

void PutDownFireLayer::_initFire() {
    _addFire(kFireColorRed, 300);
    _addFire(kFireColorPurple, 300);
}

void PutDownFireLayer::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    _startUIAnimation();
}

void PutDownFireLayer::exit() {
    SoundUtil::getInstance()->stopLoopEffect(kMusicBigFire);
    SoundUtil::getInstance()->stopLoopEffect(kMusicAlarm);
    GameLayerBase::exit();
}

void PutDownFireLayer::_startUIAnimation() {
    // Zoom out of the close-up the car rescue ended on.
    m_pBg->runAction(Spawn::create({FadeIn::create(0.5f), ScaleTo::create(0.5f, m_fRoomScale)}));
    m_pHose->showHint();
    m_pExtinguisher->showHint();
    _countIn();
}

void PutDownFireLayer::_countIn() {
    ReadyGoLayer* readyGo = ReadyGoLayer::create();
    if (!readyGo) {
        onReadyGo();
        return;
    }
    readyGo->setDelegate(this);
    readyGo->showInNode(this, kOverlayZ);
    readyGo->start();
}

void PutDownFireLayer::onReadyGo() {
    _startGame();
}

void PutDownFireLayer::_startGame() {
    m_ePhase = Phase::Playing;
    schedule(&PutDownFireLayer::_createFire, kNewFireSeconds, kNewFireRepeats, kNewFireSeconds);
    for (Fire* fire : std::vector<Fire*>(m_pFires.begin(), m_pFires.end())) fire->start();
}

void PutDownFireLayer::_createFire(float /*dt*/) {
    const FireColor color = lrand48() % 2 == 0 ? kFireColorRed : kFireColorPurple;
    // These come 100 points higher than the first two.
    if (Fire* fire = _addFire(color, 400)) fire->start();
}

void PutDownFireLayer::onWaterGunMoved(WaterGun* gun, const Rect& rect) {
    gun->hideHint();
    _checkFire(rect, gun);
}

void PutDownFireLayer::_checkFire(const Rect& rect, WaterGun* gun) {
    for (Fire* fire : m_pFires) {
        if (!matches(fire, gun)) continue;
        if (overlaps(rect, fire->getBumpRect())) {
            fire->setPutDown(true);
        } else if (fire->getPutDown()) {
            fire->setPutDown(false);
        }
    }
}

void PutDownFireLayer::onWaterGunMoveEnded(WaterGun* gun) {
    for (Fire* fire : m_pFires) {
        if (matches(fire, gun)) fire->setPutDown(false);
    }
}

void PutDownFireLayer::onFirePutDown() {
    ++m_iFireCount;
    logDebug("m_iFireCount = %d", m_iFireCount);
    if (m_iFireCount == kFiresToClear) {
        unschedule(&PutDownFireLayer::_createFire);
        for (Fire* fire : m_pFires) fire->stopScaleUp();
        if (m_ePhase == Phase::Playing) m_ePhase = Phase::Clearing;
    }
    if (m_iFireCount >= kFiresToClear && m_iFireCount == static_cast<int>(m_pFires.size()) &&
        m_ePhase == Phase::Clearing) {
        m_ePhase = Phase::Over;
        SoundUtil::getInstance()->playEffect(kMusicYeah);
        scheduleOnce(&PutDownFireLayer::_gameWon, 1.0f);
    }
}

void PutDownFireLayer::onFireOutOfControl() {
    // Only the first fire to get away ends the attempt: one big fire, one board.
    if (m_ePhase != Phase::Playing) return;
    m_ePhase = Phase::Lost;
    unschedule(&PutDownFireLayer::_createFire);
    for (Fire* fire : m_pFires) fire->stop();
    _gameOverFire();
}

void PutDownFireLayer::_gameOverFire() {
    SoundUtil::getInstance()->playLoopEffect(kMusicBigFire);
    ParticleSystem* bigFire = SharedActions::createBigFire();
    if (!bigFire) {
        // No fire to watch rise, but the child still needs the board.
        _showGameOverBoard();
        return;
    }
    bigFire->setMustBeSeen();
    bigFire->setTotalParticles(bigFire->totalParticles() / 2);
    addChild(bigFire, 1, kBigFireTag);
    SharedActions::placeRisingFire(bigFire);
    bigFire->runAction(Sequence::create({
        SharedActions::riseOfFire(this),
        CallFunction::create([this] { _showGameOverBoard(); }),
    }));
}

void PutDownFireLayer::_showGameOverBoard() {
    SoundUtil::getInstance()->playLoopEffect(kMusicAlarm);
    GameOverBoard* board = GameOverBoard::create(GameOverBoard::kFireLostPicture);
    if (!board) {
        // A board that cannot be built must not leave the child in a lost
        // room: the mission goes on as after "no".
        logWarning("PutDownFireLayer: the game-over board could not be built");
        onGameOverBoardClicked(GameOverBoard::kNoTag);
        return;
    }
    board->setDelegate(this);
    board->showInNode(this, kOverlayZ);
}

void PutDownFireLayer::onGameOverBoardClicked(int tag) {
    if (m_ePhase != Phase::Lost) return;
    if (tag == GameOverBoard::kYesTag) {
        _restartGame();
        removeChildByTag(kBigFireTag);
    } else if (tag == GameOverBoard::kNoTag) {
        // Over for good: the board cannot be answered twice.
        m_ePhase = Phase::Over;
        _reportOver(false);
    }
    SoundUtil::getInstance()->stopLoopEffect(kMusicBigFire);
    SoundUtil::getInstance()->stopLoopEffect(kMusicAlarm);
}

void PutDownFireLayer::_restartGame() {
    m_ePhase = Phase::Intro;
    m_iFireCount = 0;
    for (Fire* fire : std::vector<Fire*>(m_pFires.begin(), m_pFires.end()))
        fire->removeFromParent();
    m_pFires.clear();
    _initFire();
    _countIn();
}

void PutDownFireLayer::_gameWon(float /*dt*/) {
    _reportOver(true);
}

void PutDownFireLayer::_reportOver(bool won) {
    if (m_pDelegate) m_pDelegate->onPutDownFireGameOver(won);
}
