/*
 * Builds a truck from a table row picked by vehicle, then animates it on the road and runs its
 * rescue gear. init() settles the row first, because later methods index the table with the stored
 * type. loadCushionAndHose() has to run before the ladder and button methods have anything to act
 * on; until then their null checks turn them into no-ops. During the rescue, setUpLadder() opens
 * the ladder phase, drags report the ladder's footprint to the delegate, and setDownLadder()
 * closes the phase and passes the child on to the hose button.
 */
#include "Classes/Component/FireTruck.h"

#include <algorithm>
#include <cstdio>
#include "Classes/frame/LayerFactory.h"

#include "Classes/Component/Ladder.h"
#include "Classes/util/NodeHelper.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/media/nine_slice_sprite.h"
#include "engine/nodes/layer.h"

using namespace engine;

namespace {

constexpr int kTruckTypes = 2;
// init() subtracts this from the vehicle to get a row of kTrucks, so the rows must follow the
// order of Vehicle from Car onwards.
constexpr int kFirstTruckVehicle = static_cast<int>(Vehicle::Car);
constexpr unsigned kEndlessTimes = 4294967294u;

// Everything that differs between the two trucks, in the body picture's own
// points (origin at its bottom-left corner).
struct TruckInfo {
    const char* body;
    const char* drive;  // "" when the body picture also serves on the road
    const char* wheel;
    int wheelCount;
    Vec2 wheels[3];
    // start() turns this into degrees per six seconds: 5 gives 1800, or 300 degrees a second, and
    // 2 gives 720, or 120 a second.
    float turnsPer6s;
    // Zero means start() only spins the wheels; 4 makes it load frames numbered 1 to 4 and add the
    // bounce.
    int driveFrames;
    // Read only when driveFrames is not zero, so a row without frames can leave it empty.
    Vec2 drivingWheels[2];
    Rect bump;
    const char* ladderBase;
    Vec2 ladderBaseAt;
    Vec2 ladderBaseAnchor;
    const char* cushion;
    Vec2 cushionAt;
    const char* hose;
    Vec2 hoseAt;
};

// wheelCount must stay within the three slots of wheels, since init() loops up to it without
// another check.
const TruckInfo kTrucks[kTruckTypes] = {
    {"Content/CarRescue/car.png",
     "Content/DriveCar/car.png",
     "Content/DriveCar/car_2.png",
     3,
     {{79, 32}, {144, 32}, {306, 32}},
     5,
     0,
     {},
     Rect{{54, 10}, {298, 70}},
     "Content/CarRescue/tizi_1.png",
     {32, 180},
     {0.056f, 0.234f},
     "Content/CarRescue/qidian.png",
     {98, 111},
     "Content/CarRescue/shuidai.png",
     {217, 114}},
    {"Content/CarRescue/truck2_00.png",
     "",
     "Content/CarRescue/truck2_03.png",
     2,
     {{91, 76}, {304, 71}},
     2,
     4,
     {{133, 89}, {355, 80}},
     Rect{{63, 31}, {360, 76}},
     "Content/CarRescue/tizi_1.png",
     {45, 198},
     {0.056f, 0.234f},
     "Content/CarRescue/qidian.png",
     {140, 248},
     "Content/CarRescue/shuidai2.png",
     {180, 139}},
};

// For the "kCarName = %s" line.
const char* const kCarName[kTruckTypes] = {kTrucks[0].body, kTrucks[1].body};

constexpr const char* kDriveFramePrefix = "Content/DriveCar/trailer_";

}  // namespace

FireTruck* FireTruck::create(Vehicle vehicle) {
    return initOrRelease("FireTruck::create", new FireTruck(vehicle));
}

bool FireTruck::init() {
    int type = static_cast<int>(m_eVehicle) - kFirstTruckVehicle;
    if (type < 0 || type >= kTruckTypes) {
        // A plane (or nothing) was chosen but the truck is needed: the ladder
        // truck is the one every play-through can start with.
        logWarning("FireTruck::init: vehicle %d is no truck, using the ladder truck",
                   type + kFirstTruckVehicle);
        type = 0;
    }
    // From here on the type is a valid row, 0 or 1, even when the vehicle was not a truck;
    // m_eVehicle keeps the original choice.
    m_iTruckType = type;
    const TruckInfo& info = kTrucks[type];
    if (!Sprite::init() || !setTexture(info.body)) {
        logWarning("FireTruck::init: no body picture %s", info.body);
        return false;
    }
    logDebug("kCarName = %s", kCarName[type]);

    for (int i = 0; i < info.wheelCount; ++i) {
        Sprite* wheel = Sprite::create(info.wheel);
        if (!wheel) continue;  // a truck without that wheel still drives
        wheel->setPosition(info.wheels[i]);
        addChild(wheel);
        m_pWheels.pushBack(wheel);
    }

    // Alpha 0 keeps the layer invisible; it serves as a measure that getBumpRect() reads back.
    m_pCollisionLayer =
        ColorLayer::create(Color4{100, 100, 100, 0}, info.bump.size.width, info.bump.size.height);
    if (m_pCollisionLayer) {
        m_pCollisionLayer->setPosition(info.bump.origin);
        addChild(m_pCollisionLayer);
    }
    return true;
}

void FireTruck::setDriveDisplayFrame() {
    const char* drive = kTrucks[m_iTruckType].drive;
    if (!drive[0]) return;
    if (!setTexture(drive)) logWarning("FireTruck::setDriveDisplayFrame: no picture %s", drive);
}

// Each call adds another set of endless actions on top of the running ones, so call it once per
// drive.
void FireTruck::start() {
    const TruckInfo& info = kTrucks[m_iTruckType];
    for (Sprite* wheel : m_pWheels) {
        wheel->runAction(RepeatForever::create(RotateBy::create(6, 360 * info.turnsPer6s)));
    }
    if (info.driveFrames == 0) return;

    Animation* rumble = Animation::create();
    for (int i = 1; i <= info.driveFrames; ++i) {
        rumble->addFrameWithFile(kDriveFramePrefix + std::to_string(i) + ".png");
    }
    rumble->setDelayPerFrame(0.15f);
    runAction(RepeatForever::create(Animate::create(rumble)));
    // The two moves cancel out (+20, then -20, in 0.7 seconds), so the truck bounces without
    // drifting however long it drives.
    runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(0.35f, Vec2{0, 20}), MoveBy::create(0.35f, Vec2{0, -20})})));
    // The rumbling frames stand higher than the body picture.
    for (std::size_t i = 0; i < 2 && i < m_pWheels.size(); ++i) {
        // For the tank truck this shifts the first wheel by (42, 13) and the second by (51, 9).
        m_pWheels[i]->setPosition(info.drivingWheels[i]);
    }
}

void FireTruck::rotateWheel(float duration, float angle) {
    for (Sprite* wheel : m_pWheels) wheel->runAction(RotateBy::create(duration, angle));
}

Rect FireTruck::getBumpRect() const {
    // Without the layer the box has no area and sits at the truck's own origin.
    if (!m_pCollisionLayer) return Rect{toWorldSpace(Vec2{}), Size{}};
    return Rect{toWorldSpace(m_pCollisionLayer->position()), m_pCollisionLayer->contentSize()};
}

void FireTruck::setActionManager(ActionManager* manager) {
    Sprite::setActionManager(manager);
    for (Sprite* wheel : m_pWheels) wheel->setActionManager(manager);
}

void FireTruck::loadCushionAndHose(ControlButton::Callback onCushion,
                                   ControlButton::Callback onHose) {
    const TruckInfo& info = kTrucks[m_iTruckType];
    // The ladder is not listed because it is a child of the bed and leaves the truck with it.
    for (Node* old : {static_cast<Node*>(m_pLadderBase), static_cast<Node*>(m_pCushionButton),
                      static_cast<Node*>(m_pHoseButton)}) {
        if (old) old->removeFromParent();
    }
    // Cleared before rebuilding, so a picture that fails to load below leaves null, not a pointer
    // to the removed piece.
    m_pLadderBase = nullptr;
    m_pLadder = nullptr;
    m_pCushionButton = nullptr;
    m_pHoseButton = nullptr;

    m_pLadderBase = Sprite::create(info.ladderBase);
    if (m_pLadderBase) {
        m_pLadderBase->setAnchor(info.ladderBaseAnchor);
        m_pLadderBase->setPosition(info.ladderBaseAt);
        // Order 2 draws the bed above the gear buttons, which are added at 1.
        addChild(m_pLadderBase, 2);
        m_pLadder = Ladder::create("Content/CarRescue/tizi_2.png");
        if (m_pLadder) {
            // Given in the bed's own points, because the ladder becomes the bed's child and turns
            // with it.
            m_pLadder->setStartPosition(NodeHelper::getNodeCenterLocal(m_pLadderBase));
            m_pLadderBase->addChild(m_pLadder);
        }
    }
    m_pCushionButton = _makeGearButton(info.cushion, info.cushionAt, std::move(onCushion));
    m_pHoseButton = _makeGearButton(info.hose, info.hoseAt, std::move(onHose));
}

ControlButton* FireTruck::_makeGearButton(const char* image, Vec2 at,
                                          ControlButton::Callback callback) {
    NineSliceSprite* picture = NineSliceSprite::create(image);
    ControlButton* button = picture ? ControlButton::create(picture) : nullptr;
    if (!button) return nullptr;  // the picture's file was logged
    button->setPreferredSize(picture->originalSize());
    button->setTag(kGearButtonTag);
    button->setTouchUpInside(std::move(callback));
    button->setPosition(at);
    // _hintButton() switches touches on when the button's turn comes.
    button->setTouchEnabled(false);
    addChild(button, 1);
    return button;
}

void FireTruck::setUpLadder() {
    // A relative turn: a second call without setDownLadder() in between would swing the bed a
    // further 90 degrees.
    if (m_pLadderBase) m_pLadderBase->runAction(RotateBy::create(1, -90));
    if (m_pLadder) m_pLadder->setTouchEnabled(true);
    if (isScheduled(&FireTruck::_hintLadder)) unschedule(&FireTruck::_hintLadder);
    // One second matches the bed's turn, so the wiggle waits until the bed stands upright.
    // Dropping a pending timer first restarts that wait.
    scheduleOnce(&FireTruck::_hintLadder, 1);
    // The scene shows a fresh hand right after; an old one must not stay
    // behind, orphaned, on the truck.
    _removeSlideHint();
}

void FireTruck::_hintLadder(float /*dt*/) {
    // A child who already tapped the ladder needs no invitation, and the
    // wiggle must not add itself to a slide that is under way.
    if (!m_pLadder || m_pLadder->isExtended() || m_pLadder->runningActionCount() > 0) return;
    // Moves along the bed's x axis, which is vertical on screen once the bed is upright, and
    // returns to its start every two seconds.
    m_pLadder->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1, Vec2{50, 0}), MoveBy::create(1, Vec2{-50, 0})})));
}

void FireTruck::setDownLadder() {
    setTouchEnabled(false);
    // The truck cannot be dragged any more; a hand inviting it would lie.
    _removeSlideHint();
    // A hint still pending would otherwise set the ladder wiggling after its phase is over.
    if (isScheduled(&FireTruck::_hintLadder)) unschedule(&FireTruck::_hintLadder);
    if (m_pLadder) m_pLadder->workDone();
    if (m_pLadderBase) {
        // Turns to an absolute 0, so the bed ends flat whatever angle it had reached.
        m_pLadderBase->runAction(Sequence::create({Delay::create(1), RotateTo::create(0.75f, 0)}));
    }
    hintHose();
}

void FireTruck::hintCushion() {
    _hintButton(m_pCushionButton);
}
void FireTruck::hintHose() {
    _hintButton(m_pHoseButton);
}

void FireTruck::_hintButton(ControlButton* button) {
    if (!button) return;
    // Repeated hints keep the one pulse. Reading the scale during a pulse would take a swollen or
    // shrunken size as the new base; from a resting 1 it swings between 1.1 and 0.9.
    if (!button->actionByTag(kPulseTag)) {
        const float s = button->scaleX();
        Action* pulse = Repeat::create(
            Sequence::create({ScaleTo::create(1, s * 1.1f), ScaleTo::create(1, s * 0.9f)}),
            kEndlessTimes);
        pulse->setTag(kPulseTag);
        button->runAction(pulse);
    }
    button->setTouchEnabled(true);
}

void FireTruck::hintSlide() {
    _removeSlideHint();
    m_pSlideHint = Sprite::create("UI/hand_1.png");
    if (!m_pSlideHint) return;
    m_pSlideHint->setAnchor(Vec2{0, 0.5f});
    m_pSlideHint->setPosition(NodeHelper::getNodeCenterLocal(this));
    addChild(m_pSlideHint, 10);
    // The four moves add up to zero, so the hand swings 200 points to each side of its start and
    // repeats every 4.5 seconds without drifting.
    m_pSlideHint->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1.25f, Vec2{200, 0}), MoveBy::create(1, Vec2{-200, 0}),
                          MoveBy::create(1.25f, Vec2{-200, 0}), MoveBy::create(1, Vec2{200, 0})})));
}

void FireTruck::_removeSlideHint() {
    if (!m_pSlideHint) return;
    m_pSlideHint->stopAllActions();
    m_pSlideHint->removeFromParent();
    m_pSlideHint = nullptr;
}

void FireTruck::ladderDownPeople(Node* person) {
    if (!person || !m_pLadderBase) return;
    // Cancels the upright bed's -90, so the person stands straight on screen once it is the bed's
    // child.
    person->setRotation(90);
    // Taken while the person still hangs on its old parent, going through world points, so it does
    // not jump when it changes parent.
    const Vec2 p =
        m_pLadderBase->toNodeSpace(person->toWorldSpace(NodeHelper::getNodeCenterLocal(person)));
    // The bob it had at the window would shake it across the ladder.
    person->stopAllActions();
    const float foot = m_pLadderBase->contentSize().height * 0.5f;
    NodeHelper::reparent(person, m_pLadderBase, 1, Vec2{p.x, foot});
    // Positions are in the bed's points: x runs along the ladder, so the person slides to the end
    // at 0, hops 100 points beyond it and fades out. It stays a child of the bed, invisible.
    person->runAction(
        Sequence::create({MoveTo::create(2, Vec2{0, foot}),
                          JumpBy::create(1, Vec2{-100, 100}, 50, 1), FadeOut::create(0.15f)}));
}

Rect FireTruck::ladderFootprint() const {
    if (!m_pLadder) return Rect{};
    // The box around the ladder's four corners: for the upright ladder this
    // is the ladder itself, its width and height swapped, at whatever scale
    // the house picture is shown.
    const Size s = m_pLadder->contentSize();
    const Vec2 corners[4] = {m_pLadder->toWorldSpace(Vec2{0, 0}),
                             m_pLadder->toWorldSpace(Vec2{s.width, 0}),
                             m_pLadder->toWorldSpace(Vec2{0, s.height}),
                             m_pLadder->toWorldSpace(Vec2{s.width, s.height})};
    // Starts from a real corner; starting from zero would stretch the box to the world's origin.
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return Rect{lo, Size{hi.x - lo.x, hi.y - lo.y}};
}

void FireTruck::_touchTaken(Touch& /*touch*/) {
    logDebug("touched FireTruck!");
    _removeSlideHint();
}

// Claimed, so it cannot reach the street; the truck stays with the first.
bool FireTruck::_touchAnotherFinger(Touch& touch) {
    _touchTaken(touch);
    return true;
}

void FireTruck::_touchDragged(Touch& touch) {
    const Vec2 to = drag().candidate(*this, touch);
    // A move outside the range is dropped whole, not clamped: with the default range, x = 1024
    // leaves the truck where it was.
    if (!(to.x > m_fMinX && to.x < m_fMaxX)) return;
    setPosition(to);

    // Measured after the move, so the delegate gets the ladder's new place.
    const Rect rect = ladderFootprint();
    if (!m_pDelegate) return;
    m_pDelegate->onFireTruckMoved(rect);
    char text[96];
    std::snprintf(text, sizeof text, "%.1f, %.1f, %.1f ,%.1f", rect.origin.x, rect.origin.y,
                  rect.size.width, rect.size.height);
    logDebug("SLOG: %s", text);
}
