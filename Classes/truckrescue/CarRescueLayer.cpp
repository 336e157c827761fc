#include "Classes/truckrescue/CarRescueLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include "Classes/frame/LayerFactory.h"

#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/truckrescue/CarRescuePlaces.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/control_button.h"

using namespace engine;

namespace {

constexpr const char* kHouse = "Content/CarRescue/bg.png";

// In the house picture's own points.
constexpr const auto& kWindowSlots = CarRescuePlaces::kWindowSlots;
constexpr const auto& kJumperPlaces = CarRescuePlaces::kJumperPlaces;
const Vec2 kFireSlots[11] = {{223, 326}, {420, 332}, {665, 295}, {854, 450}, {262, 530}, {418, 564},
                             {800, 598}, {251, 635}, {600, 692}, {578, 494}, {443, 468}};
constexpr int kFireCount = 2;

// From the picture's bottom edge (the gap under the wheels on 4:3) to the
// top of the raised, extended ladder, and the room kept above that, in the
// house picture's points.
constexpr float kTruckWithLadderHeight = 540;
constexpr float kLadderMargin = 8;
// The room a fire's flames need above it, in the house picture's points.
constexpr float kFireRoom = 40;

// Dim enough to read as unlit rooms, a little warm from the fire.
constexpr Color4 kRoomColour{28, 20, 24, 255};
// Behind the house's openings, in its picture's points: each window slot's
// opening is 124 x 140 from 60 below the slot, each jumper's 130 x 155 from
// 70 below; the panels reach a little past them, under the walls.
constexpr float kRoomMargin = 10;
const Rect kRooms[5] = {
    {360 - 62 - kRoomMargin, 501 - 60 - kRoomMargin, 124 + 2 * kRoomMargin, 140 + 2 * kRoomMargin},
    {598 - 62 - kRoomMargin, 478 - 60 - kRoomMargin, 124 + 2 * kRoomMargin, 140 + 2 * kRoomMargin},
    {772 - 62 - kRoomMargin, 478 - 60 - kRoomMargin, 124 + 2 * kRoomMargin, 140 + 2 * kRoomMargin},
    {270 - 65 - kRoomMargin, 320 - 70 - kRoomMargin, 130 + 2 * kRoomMargin, 155 + 2 * kRoomMargin},
    {449 - 65 - kRoomMargin, 320 - 70 - kRoomMargin, 130 + 2 * kRoomMargin, 155 + 2 * kRoomMargin},
};

// A float in [0, 1) from the game's one generator.
float random01() {
    return static_cast<float>(lrand48() * std::ldexp(1.0, -31));
}

}  // namespace

std::vector<int> CarRescueLayer::randomSubset(int k, int n) {
    if (n < 0) n = 0;
    if (k < 0) k = 0;
    if (k > n) k = n;
    std::vector<int> list;
    for (int i = 1; i <= n; ++i) list.push_back(i);
    while (static_cast<int>(list.size()) > k) {
        list.erase(list.begin() + lrand48() % static_cast<long>(list.size()));
    }
    for (std::size_t i = 1; i < list.size(); ++i) {
        std::swap(list[i], list[static_cast<std::size_t>(lrand48() % static_cast<long>(i + 1))]);
    }
    return list;
}

CarRescueLayer::CarRescueLayer() = default;
CarRescueLayer::~CarRescueLayer() = default;

Scene* CarRescueLayer::scene() {
    return sceneWithLayer(create());
}

CarRescueLayer* CarRescueLayer::create() {
    return initOrRelease("CarRescueLayer::create", new CarRescueLayer());
}

bool CarRescueLayer::init() {
    if (!initWithBgFileName(kHouse)) return false;
    // The house shows once, over the rooms (the scene picture below); this
    // copy under it only carries the people at the windows. Drawn as well,
    // it filled the whole screen a second time each frame, unseen.
    m_pBg->setOpacity(0);
    m_pButtonsLayer = ButtonsLayer::create();
    if (m_pButtonsLayer) {
        m_pButtonsLayer->setDelegate(this);
        m_pButtonsLayer->setNextHidden();
        addChild(m_pButtonsLayer, 4);
    }
    _initUI();
    // Without the truck there is no way through the rescue at all.
    if (!m_pCar || !m_pScenePicture) return false;
    _initPeople();
    _initFire();
    return true;
}

void CarRescueLayer::_initUI() {
    logDebug("bg--------->%f", ScreenLayout::getRealDesignScale());

    // The rooms show only through the house's openings: a dark panel behind
    // each, under the people there. A full-screen colour under the whole
    // house filled the screen once more each frame for five small holes.
    m_pRooms = Node::create();
    if (m_pRooms && m_pBg) {
        m_pBg->addChild(m_pRooms, 0);
        for (const Rect& room : kRooms) {
            ColorLayer* panel = ColorLayer::create(kRoomColour, room.size.width, room.size.height);
            if (!panel) continue;
            panel->setPosition(room.origin);
            m_pRooms->addChild(panel);
        }
    }

    m_pScenePicture = Sprite::create(kHouse);
    if (!m_pScenePicture) return;
    ScreenLayout::cover(m_pScenePicture);
    addChild(m_pScenePicture, 2);

    m_pCar = FireTruck::create(GameController::getInstance()->getCurVehicleIndex());
    if (!m_pCar) return;
    m_pCar->setPosition(-300, 0);
    _fitCarToScreen();
    m_pCar->loadCushionAndHose(this, &CarRescueLayer::_onCushionSelected,
                               &CarRescueLayer::_onHoseSelected);
    m_pCar->setDelegate(this);
    m_pScenePicture->addChild(m_pCar, 10);

    m_pCushion = Cushion::create("Content/CarRescue/dianzi.png");
    if (m_pCushion) {
        m_pCushion->setStartPosition(_cushionStart());
        m_pCushion->setTouchEnabled(false);
        m_pCushion->setVisible(false);
        m_pCushion->setDelegate(this);
        m_pScenePicture->addChild(m_pCushion, 0);
    }
}

Sprite* CarRescueLayer::_makePerson() {
    const std::string file =
        "Content/FinishPage/Rescue/p_" + std::to_string(lrand48() % 4 + 1) + ".png";
    return Sprite::create(file);
}

void CarRescueLayer::_bob(Node* person) {
    const float up = 0.5f + 0.2f * random01();
    const float down = 0.5f + 0.2f * random01();
    person->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(up, Vec2{0, 10}), MoveBy::create(down, Vec2{0, -10})})));
}

void CarRescueLayer::_initPeople() {
    const int k = static_cast<int>(lrand48() % 3) + 1;
    for (int slot : randomSubset(k, 3)) {
        Sprite* person = _makePerson();
        if (!person) continue;  // the picture's file was logged
        person->setPosition(kWindowSlots[slot - 1]);
        person->setOpacity(0);
        m_pBg->addChild(person, 1);
        // One after another, each pops up at its window: a swell and a dip
        // relative to its size, as the people the plane rescues do (they end
        // a little smaller, at 0.99).
        person->runAction(
            Sequence::create({Delay::create(static_cast<float>(slot)), FadeIn::create(0.35f),
                              ScaleBy::create(0.15f, 1.1f), ScaleBy::create(0.3f, 0.9f),
                              ScaleBy::create(0.15f, 1.0f)}));
        _bob(person);
        person->setMustBeSeen();
        m_pWindowPeople.pushBack(person);
    }
    for (const Vec2& place : kJumperPlaces) {
        Sprite* person = _makePerson();
        if (!person) continue;
        person->setPosition(place);
        m_pBg->addChild(person, 3);
        _bob(person);
        person->setMustBeSeen();
        m_pJumpers.pushBack(person);
    }
}

void CarRescueLayer::_initFire() {
    for (int slot : randomSubset(kFireCount, 11)) {
        ParticleSystem* fire = ParticleSystem::create("Particle/fire_1.plist");
        if (!fire) continue;  // the description's file was logged
        const Vec2 spread = fire->positionVariance();
        fire->setPositionVariance(Vec2{spread.x * (0.8f + 0.4f * random01()), spread.y});
        fire->setMustBeSeen();
        m_pScenePicture->addChild(fire, 4);
        // The highest windows are cut off on the widest screens; a fire
        // there burns just inside the top edge instead.
        const Vec2 at = kFireSlots[slot - 1];
        ScreenLayout::follow(fire, [at](Node& self) {
            Director& director = Director::shared();
            const Vec2 top = director.visibleOrigin() + Vec2{0, director.visibleSize().height};
            const float shownTop = self.parent()->toNodeSpace(top).y;
            return Vec2{at.x, std::min(at.y, shownTop - kFireRoom)};
        });
        m_pFires.pushBack(fire);
    }
}

void CarRescueLayer::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    AdvertiseAdapter::showBannerAd();
    _showCar();
}

void CarRescueLayer::exit() {
    AdvertiseAdapter::hideBannerAd();
    GameLayerBase::exit();
}

void CarRescueLayer::_showCar() {
    m_pCar->runAction(Sequence::create(
        {MoveBy::create(2, Vec2{600, 0}), MoveBy::create(0.15f, Vec2{20, 0}),
         MoveBy::create(0.35f, Vec2{-10, 0}),
         CallFunction::create([this] { _moveOn(Phase::Arriving, Phase::CushionButton); })}));
    m_pCar->rotateWheel(2, 1080);
}

void CarRescueLayer::_moveOn(Phase from, Phase to) {
    if (m_ePhase != from) return;
    m_ePhase = to;
    switch (to) {
        case Phase::Arriving:  // where the rescue starts; nothing moves back to it
            break;
        case Phase::CushionButton:
            m_pCar->hintCushion();
            break;
        case Phase::Pumping:
            _loadAddGasGame();
            break;
        case Phase::Catching:
            _showCushion();
            break;
        case Phase::LadderComing:
            if (m_pCushion) {
                logDebug("m_pDianZi->isTouchable() = %d", m_pCushion->isTouchEnabled() ? 1 : 0);
                m_pCushion->setTouchEnabled(false);
                m_pCushion->runAction(FadeOut::create(1.25f));
            }
            _moveOnAfter(1.5f, Phase::LadderComing, Phase::Ladder);
            break;
        case Phase::Ladder:
            m_pCar->setVisible(true);
            m_pCar->setTouchEnabled(true);
            m_pCar->setUpLadder();
            m_pCar->hintSlide();
            break;
        case Phase::LadderGoingHome:
            // On the truck's own clock, as the ladder it folds away.
            m_pCar->runAction(Sequence::create({
                Delay::create(3.2f),
                CallFunction::create(
                    [this] { _moveOn(Phase::LadderGoingHome, Phase::HoseButton); }),
            }));
            logDebug("m_pCar->getPositionX() = %f", m_pCar->position().x);
            break;
        case Phase::HoseButton:
            m_pCar->setDownLadder();
            _bringCarIntoView();
            break;
        case Phase::Hydrant:
            _loadHydrantGame();
            break;
        case Phase::Zooming:
            _zoomIntoTheHouse();
            break;
        case Phase::Room:
            _loadPutDownFireGame();
            break;
        case Phase::Over:
            GameController::getInstance()->enterDressScene();
            break;
    }
}

void CarRescueLayer::_moveOnAfter(float seconds, Phase from, Phase to) {
    scheduleTimer(
        TimerKey::of(static_cast<std::uintptr_t>(to)),
        [this, from, to](float) { _moveOn(from, to); }, 0, 0, seconds);
}

void CarRescueLayer::_quietButton(Ref* sender) {
    auto* button = dynamic_cast<ControlButton*>(sender);
    if (!button) return;
    button->setTouchEnabled(false);
    button->stopActionByTag(FireTruck::kPulseTag);
    button->setScale(1.0f);
}

void CarRescueLayer::_onCushionSelected(Ref* sender) {
    _quietButton(sender);
    _moveOn(Phase::CushionButton, Phase::Pumping);
}

void CarRescueLayer::_loadAddGasGame() {
    // Better an uninflated rescue than a child stuck before a button that
    // no longer answers.
    if (!_openSubGame<AddGasLayer>("CarRescueLayer: no cushion game, the cushion comes ready"))
        onAddGasGameOver();
}

void CarRescueLayer::onAddGasGameOver() {
    _moveOn(Phase::Pumping, Phase::Catching);
}

void CarRescueLayer::_showCushion() {
    if (m_pCushion) {
        m_pCushion->setVisible(true);
        m_pCushion->setTouchEnabled(true);
        m_pCushion->runAction(RepeatForever::create(Sequence::create(
            {MoveBy::create(0.75f, Vec2{-20, 0}), MoveBy::create(0.75f, Vec2{20, 0})})));
    } else {
        // No cushion to drag: the people come down by the ladder instead.
        logWarning("CarRescueLayer: no cushion, straight to the ladder");
        for (Sprite* jumper : m_pJumpers) m_pWindowPeople.pushBack(jumper);
        m_pJumpers.clear();
    }
    // Out of sight until the ladder: a hidden truck must not take the
    // touches meant for the cushion. The ladder phase gives them back.
    m_pCar->setVisible(false);
    m_pCar->setTouchEnabled(false);
    if (!m_pCushion) _moveOn(Phase::Catching, Phase::LadderComing);
}

void CarRescueLayer::onCushionTouchEnded() {
    _checkJumpPeople();
}

void CarRescueLayer::_checkJumpPeople() {
    if (!m_pCushion || m_ePhase != Phase::Catching) return;
    const Vec2 c = m_pCushion->toWorldSpace(NodeHelper::getNodeCenterLocal(m_pCushion));
    for (Sprite* jumper : m_pJumpers) {
        const Vec2 p = jumper->toWorldSpace(NodeHelper::getNodeCenterLocal(jumper));
        if (!(std::fabs(p.x - c.x) < kJumpReach)) continue;
        jumper->stopAllActions();
        // Same place and scale as the background, so its position carries
        // over as it is; now it is in front of the house.
        NodeHelper::reparent(jumper, m_pScenePicture);
        m_pCushion->tempDisableTouch();
        m_pRescued.pushBack(jumper);
        const Vec2 onto = m_pCushion->position() + Vec2{0, 50};
        jumper->runAction(
            Sequence::create({JumpTo::create(1, onto, 90, 1),
                              JumpBy::create(0.5f, Vec2{120, -50}, 50, 1), FadeOut::create(0.5f)}));
        SoundUtil::getInstance()->playEffect(kMusicJump);
    }
    for (Sprite* rescued : m_pRescued) m_pJumpers.erase(rescued);
    m_pRescued.clear();
    if (m_pJumpers.empty()) _moveOn(Phase::Catching, Phase::LadderComing);
}

void CarRescueLayer::onFireTruckMoved(Rect rect) {
    _checkLadderPeople(rect);
}

void CarRescueLayer::_checkLadderPeople(Rect rect) {
    if (m_ePhase != Phase::Ladder) return;
    for (Sprite* person : m_pWindowPeople) {
        const Vec2 p = person->toWorldSpace(NodeHelper::getNodeCenterLocal(person));
        if (!rect.contains(p)) continue;
        m_pRescued.pushBack(person);
        m_pCar->ladderDownPeople(person);
        m_pCar->tempDisableTouch();
        SoundUtil::getInstance()->playEffect(kMusicJump);
        break;  // one person per drag step
    }
    for (Sprite* rescued : m_pRescued) m_pWindowPeople.erase(rescued);
    m_pRescued.clear();
    if (m_pWindowPeople.empty()) _moveOn(Phase::Ladder, Phase::LadderGoingHome);
}

void CarRescueLayer::_fitCarToScreen() {
    // Measured on the house as it covers the screen, not as the view has
    // zoomed into it (the room): the truck zoomed with the house and stays
    // where the zoom took it, as it does when the screen keeps its shape.
    const float zoomedX = m_pScenePicture->scaleX();
    const float zoomedY = m_pScenePicture->scaleY();
    const float scale = ScreenLayout::getRealDesignScale();
    m_pScenePicture->setScale(scale);
    _fitCarToHouse(scale);
    m_pScenePicture->setScale(zoomedX, zoomedY);
}

void CarRescueLayer::_fitCarToHouse(float scale) {
    // The lowest point of the house picture that the screen shows: 0 on
    // 4:3, higher where a wide screen cuts the picture's bottom off.
    const float shownBottom =
        std::max(0.0f, m_pScenePicture->toNodeSpace(Director::shared().visibleOrigin()).y);
    const float shownHeight = Director::shared().visibleSize().height / scale;
    // The truck stands as far above the screen's bottom as on 4:3; where the
    // screen shows too little of the house for the truck with its ladder
    // out, the truck is drawn smaller so the ladder's top stays in view.
    const float carScale = std::min(1.0f, (shownHeight - kLadderMargin) / kTruckWithLadderHeight);
    const float wheelsDrop = m_pCar->contentSize().height * m_pCar->anchor().y * (1.0f - carScale);
    m_pCar->setPosition(m_pCar->position().x, shownBottom + 150 - wheelsDrop);
    m_pCar->setScale(carScale);
    // Where the screen is narrower than the house (taller than 4:3), the
    // truck's middle stays on screen however far it is dragged.
    const Vec2 shown = Director::shared().visibleOrigin();
    const float shownLeft = m_pScenePicture->toNodeSpace(shown).x;
    const float shownRight =
        m_pScenePicture->toNodeSpace(shown + Vec2{Director::shared().visibleSize().width, 0}).x;
    m_pCar->setDragRange(std::max(0.0f, shownLeft), std::min(FireTruck::kMaxX, shownRight));
}

Vec2 CarRescueLayer::_cushionStart() const {
    // Its lower edge stays on screen where the picture's bottom is cut.
    const float shownBottom =
        std::max(0.0f, m_pScenePicture->toNodeSpace(Director::shared().visibleOrigin()).y);
    const float lowest = shownBottom + m_pCushion->contentSize().height * 0.5f + kLadderMargin;
    return Vec2{600, std::max(200.0f, lowest)};
}

void CarRescueLayer::screenChanged() {
    GameLayerBase::screenChanged();
    if (!m_pCar || !m_pScenePicture) return;
    _fitCarToScreen();
    // The cushion moves with its start, wherever the jumpers have taken it.
    if (m_pCushion) {
        const Vec2 moved = m_pCushion->position() - m_pCushion->getStartPosition();
        m_pCushion->setStartPosition(_cushionStart());
        m_pCushion->setPosition(m_pCushion->position() + moved);
    }
}

// The ladder may have taken the truck partly off the screen's side; the hose
// button on it comes next, so the truck rolls back until the button is in
// view (and the picture rests as it is when the button already is).
void CarRescueLayer::_bringCarIntoView() {
    ControlButton* hose = m_pCar->getHoseButton();
    if (!hose || !hose->parent()) return;
    const Rect box = hose->boundingBox();
    const float left = hose->parent()->toWorldSpace(Vec2{box.minX(), box.minY()}).x;
    const float right = hose->parent()->toWorldSpace(Vec2{box.maxX(), box.minY()}).x;
    const float shownLeft = Director::shared().visibleOrigin().x;
    const float shownRight = shownLeft + Director::shared().visibleSize().width;
    float dx = 0;
    if (right > shownRight)
        dx = shownRight - right - kLadderMargin;
    else if (left < shownLeft)
        dx = shownLeft - left + kLadderMargin;
    if (dx == 0) return;
    m_pCar->runAction(MoveBy::create(0.75f, Vec2{dx / m_pScenePicture->scaleX(), 0}));
}

void CarRescueLayer::_onHoseSelected(Ref* sender) {
    _quietButton(sender);
    _moveOn(Phase::HoseButton, Phase::Hydrant);
}

void CarRescueLayer::_loadHydrantGame() {
    if (!_openSubGame<HydrantLayer>("CarRescueLayer: no hydrant game, the water is on"))
        onHydrantGameOver();
}

void CarRescueLayer::onHydrantGameOver() {
    _moveOn(Phase::Hydrant, Phase::Zooming);
}

void CarRescueLayer::_zoomIntoTheHouse() {
    _moveOnAfter(1.0f, Phase::Zooming, Phase::Room);
    m_pBg->setVisible(false);
    // The room the view zooms into covers the house and its fires.
    for (ParticleSystem* fire : m_pFires) fire->setLayoutMark(Node::LayoutMark::None);
    const float scale = m_pScenePicture->scaleX();
    m_pScenePicture->runAction(
        Sequence::create({Delay::create(0.5f), ScaleTo::create(0.35f, scale + 0.5f)}));
}

void CarRescueLayer::_loadPutDownFireGame() {
    // The room could not be built: the mission still ends where it would, in
    // the dress-up scene.
    if (!_openSubGame<PutDownFireLayer>(
            "CarRescueLayer: no extinguishing game, on to the dress-up"))
        onPutDownFireGameOver(true);
}

// Won or lost, the mission ends in the dress-up scene.
void CarRescueLayer::onPutDownFireGameOver(bool /*won*/) {
    _moveOn(Phase::Room, Phase::Over);
}

void CarRescueLayer::onButtonClicked(Node* node) {
    if (node && node->tag() == ButtonsLayer::kPhotoTag) logDebug("share......");
}

void CarRescueLayer::onAlertDismissed(int /*alertTag*/, int buttonIndex) {
    logDebug("ButtonsLayer::onAlertDismissed:%d", buttonIndex);
}
