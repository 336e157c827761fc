/*
 * Runs the vehicle choice from the drive-in to the next scene as a chain of timed steps. init
 * builds the strip, the four buttons with their wheels and a clear Santa; once the transition ends
 * the vehicles drive in, and taps are held off until Santa has faded in. A fitting tap stores the
 * vehicle and starts its leave animation, then the fire, whose callback enters the driving scene;
 * a tap on the wrong kind only sets the fitting ones moving. m_bBusy gates the taps, while
 * m_fVisibleWidth and m_fOffsetY remember the screen shape that positions were worked out for.
 */
#include "Classes/menus/VehicleSelectLayer.h"

#include "Classes/Component/SharedActions.h"
#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/frame/LayerFactory.h"
#include "Classes/util/DRScrollView.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/nine_slice_sprite.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/control_button.h"

using namespace engine;

namespace {

// At 0.6 s a round (four frames of 0.15 s) this many repeats last about eighty years, so the
// truck's rumble outlasts the screen.
constexpr unsigned kEndlessTimes = 4294967294u;

// Slot of each vehicle in m_pVehicles, in the order they join the strip.
int slotOf(Vehicle vehicle) {
    // -1 marks a vehicle without a button here; _vehicle turns it into null rather than index
    // m_pVehicles with it. _initUI indexes directly, which holds because its table lists just
    // these four.
    switch (vehicle) {
        case Vehicle::Car:
            return 0;
        case Vehicle::Fighter:
            return 1;
        case Vehicle::Truck:
            return 2;
        case Vehicle::Plane:
            return 3;
        default:
            return -1;
    }
}

// x and y are in the vehicle's own space, so a wheel rides along with its vehicle and only has to
// be turned. The result is null when the picture cannot be loaded.
Sprite* addWheel(Node* vehicle, const char* file, float x, float y) {
    Sprite* wheel = Sprite::create(file);
    if (!wheel || !vehicle) return wheel;
    wheel->setPosition(x, y);
    vehicle->addChild(wheel);
    return wheel;
}

// A null wheel is skipped, so a missing wheel picture costs only that wheel. The delay lets a
// wheel rest for as long as its vehicle waits before driving in.
void spin(Sprite* wheel, float seconds, float degrees, float delay = 0) {
    if (!wheel) return;
    if (delay > 0) {
        wheel->runAction(
            Sequence::create({Delay::create(delay), RotateBy::create(seconds, degrees)}));
    } else {
        wheel->runAction(RotateBy::create(seconds, degrees));
    }
}

}  // namespace

Scene* VehicleSelectLayer::scene() {
    return sceneWithLayer(create());
}

VehicleSelectLayer* VehicleSelectLayer::create() {
    return initOrRelease("VehicleSelectLayer::create", new VehicleSelectLayer());
}

bool VehicleSelectLayer::init() {
    if (!initWithBgFileName("Content/VehicleSelect/bg.png")) return false;
    m_bBusy = false;
    m_pButtonsLayer = ButtonsLayer::create();
    if (m_pButtonsLayer) {
        m_pButtonsLayer->setDelegate(this);
        m_pButtonsLayer->setNextHidden();
        addChild(m_pButtonsLayer, 4);
    }
    _initUI();
    // Later steps use m_pScrollView and m_pSanta without a check, so the layer is refused unless
    // both exist, and likewise when a vehicle is missing. Wheels and the buttons layer may be
    // absent, since the code that uses them tests for null.
    for (ControlButton* vehicle : m_pVehicles) {
        if (!vehicle) return false;
    }
    return m_pScrollView && m_pSanta;
}

void VehicleSelectLayer::_initUI() {
    const float W = Director::shared().visibleSize().width;
    m_fVisibleWidth = W;
    m_fOffsetY = ScreenLayout::getDesignOffset().y;

    m_pScrollView = DRScrollView::create(Size{1024, 768});
    if (!m_pScrollView) return;
    m_pScrollView->setDirection(ScrollDirection::Horizontal);
    m_pScrollView->setPosition(0, 50);
    Layer* container = Layer::create();
    m_pScrollView->setContainer(container);
    m_pScrollView->setViewSize(Size{W, 768});
    // Two pages and 300 to spare: with W at 1024 the content is 2348 wide, and the fighter, the
    // furthest to the right, comes to rest with its left edge at 1602.
    m_pScrollView->setContentSize(Size{2 * W + 300, 768});
    m_pScrollView->setTouchEnabled(true);
    addChild(m_pScrollView, 2);

    const struct {
        Vehicle vehicle;
        const char* file;
    } kVehicles[4] = {
        {Vehicle::Car, "Content/VehicleSelect/car_close.png"},
        {Vehicle::Fighter, "Content/VehicleSelect/zdj_close.png"},
        {Vehicle::Truck, "Content/VehicleSelect/truck2_close.png"},
        {Vehicle::Plane, "Content/VehicleSelect/plane_close.png"},
    };
    // All four wait off the left edge; the drive-in brings them on.
    const float y0 = 0.5f * ScreenLayout::getDesignOffset().y;
    for (const auto& v : kVehicles) {
        NineSliceSprite* picture = NineSliceSprite::create(v.file);
        ControlButton* button = picture ? ControlButton::create(picture) : nullptr;
        if (!button) continue;  // the picture's file was logged
        // The wheel offsets further down are fixed numbers, so the button has to keep the
        // picture's own size.
        button->setPreferredSize(picture->originalSize());
        button->setAnchor(Vec2{0, 0});
        // onItemSelected casts the tag back to a Vehicle, so it must hold the enum value and not
        // the slot.
        button->setTag(static_cast<int>(v.vehicle));
        button->setTouchUpInside(this, &VehicleSelectLayer::onItemSelected);
        const bool ground = isGroundVehicle(v.vehicle);
        // The start lies 1700 left of the vehicle's share of the width; the drive-in adds 1500 and
        // a net 10 of overshoot. With W at 1024 the truck goes from -1444 to 66 and the plane from
        // -932 to 578. The car and the fighter travel W further and stop at 1090 and 1602.
        button->setPosition(ground ? 0.25f * W - 1700 : 0.75f * W - 1700,
                            y0 + (ground ? 137 : 131));
        container->addChild(button, 3);
        m_pVehicles[slotOf(v.vehicle)] = button;
    }

    Node* car = _vehicle(Vehicle::Car);
    m_pCarWheels[0] = addWheel(car, "Content/VehicleSelect/car_wheel.png", 100, 75);
    m_pCarWheels[1] = addWheel(car, "Content/VehicleSelect/car_wheel.png", 180, 75);
    m_pCarWheels[2] = addWheel(car, "Content/VehicleSelect/car_wheel.png", 379, 75);
    Node* truck = _vehicle(Vehicle::Truck);
    m_pTruckWheels[0] = addWheel(truck, "Content/VehicleSelect/truck2_wheel.png", 118, 82);
    m_pTruckWheels[1] = addWheel(truck, "Content/VehicleSelect/truck2_wheel.png", 382, 82);
    Node* fighter = _vehicle(Vehicle::Fighter);
    m_pFighterWheels[0] = addWheel(fighter, "Content/VehicleSelect/zdj_wheel_l.png", 154, 17);
    m_pFighterWheels[1] = addWheel(fighter, "Content/VehicleSelect/zdj_wheel_r.png", 321, 22);
    Node* plane = _vehicle(Vehicle::Plane);
    m_pPlaneWheels[0] = addWheel(plane, "Content/VehicleSelect/plane_wheel_l.png", 162, 64);
    m_pPlaneWheels[1] = addWheel(plane, "Content/VehicleSelect/plane_wheel_r.png", 302, 73);

    // The tank truck's body is an animated sprite over a transparent button
    // picture, so the button still takes the taps on the whole truck.
    if (ControlButton* truckButton = _vehicle(Vehicle::Truck)) {
        m_pTrailer = Sprite::create("Content/VehicleSelect/truck2_close.png");
        // If this sprite cannot be made, the button's own background stays visible and the truck
        // simply does not rumble.
        if (m_pTrailer) {
            m_pTrailer->setPosition(NodeHelper::getNodeCenterLocal(truckButton));
            truckButton->addChild(m_pTrailer);
            // Only the picture goes clear; the button itself stays opaque so
            // that it still counts as shown.
            truckButton->background()->setOpacity(0);
            Animation* rumble = Animation::create();
            for (const char* f :
                 {"Content/DriveCar/trailer_1.png", "Content/DriveCar/trailer_2.png",
                  "Content/DriveCar/trailer_3.png", "Content/DriveCar/trailer_4.png"}) {
                rumble->addFrameWithFile(f);
            }
            rumble->setDelayPerFrame(0.15f);
            rumble->setRestoreOriginalFrame(true);
            m_pTrailer->runAction(Repeat::create(Animate::create(rumble), kEndlessTimes));
        }
    }

    m_pSanta = Sprite::create("Content/VehicleSelect/santa.png");
    if (m_pSanta) {
        ScreenLayout::place(m_pSanta, ScreenLayout::getDesignCenter().x + 50, 250);
        // Clear until _showSantaLR fades it in, the moment from which taps are accepted.
        m_pSanta->setOpacity(0);
        addChild(m_pSanta, 3);
    }
}

void VehicleSelectLayer::screenChanged() {
    GameLayerBase::screenChanged();
    // The strip is as wide as the screen; the vehicles in it keep their
    // share of its width and sit as far above the bottom as before, wherever
    // their drive-in has taken them. One taken out keeps its road.
    const float W = Director::shared().visibleSize().width;
    const float dx = W - m_fVisibleWidth;
    const float dy = ScreenLayout::getDesignOffset().y - m_fOffsetY;
    if (m_pScrollView) {
        m_pScrollView->setViewSize(Size{W, 768});
        m_pScrollView->setContentSize(Size{2 * W + 300, 768});
    }
    for (Vehicle kind : {Vehicle::Car, Vehicle::Fighter, Vehicle::Truck, Vehicle::Plane}) {
        ControlButton* vehicle = _vehicle(kind);
        if (!vehicle) continue;
        const bool ground = kind == Vehicle::Car || kind == Vehicle::Truck;
        const bool inStrip = m_pScrollView && vehicle->parent() == m_pScrollView->container();
        // The shares match the places where the vehicles were put: 0.25 or 0.75 in _initUI, and
        // 0.25 for either kind once _takeOut has moved it onto the layer.
        float share = inStrip && !ground ? 0.75f : 0.25f;
        // The car and the fighter drive a screen's width further, to the
        // strip's second page.
        if (inStrip && m_bDrivenIn && (kind == Vehicle::Car || kind == Vehicle::Fighter))
            share += 1.0f;
        // If W grows from 1024 to 1224 after the drive-in has begun, dx is 200: the truck moves
        // 50, the plane 150, the car 250 and the fighter 350, so each ends where a drive-in begun
        // at 1224 would have left it. The vertical offset counts by half in the strip, as in
        // _initUI, and in full on the layer, as in _takeOut.
        vehicle->setPosition(vehicle->position() + Vec2{share * dx, inStrip ? 0.5f * dy : dy});
    }
    m_fVisibleWidth = W;
    m_fOffsetY = ScreenLayout::getDesignOffset().y;
}

ControlButton* VehicleSelectLayer::_vehicle(Vehicle vehicle) const {
    const int slot = slotOf(vehicle);
    return slot < 0 ? nullptr : m_pVehicles[slot];
}

void VehicleSelectLayer::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    AdvertiseAdapter::showBannerAd();
    _startUIAnimation();
}

void VehicleSelectLayer::exit() {
    // Stopped here as well, in case the layer leaves the stage before _nextScene has ended the
    // loop.
    SoundUtil::getInstance()->stopLoopEffect(kMusicBigFire);
    AdvertiseAdapter::hideBannerAd();
    GameLayerBase::exit();
}

void VehicleSelectLayer::_startUIAnimation() {
    _disableTouch();
    const float W = m_fVisibleWidth;
    // The distances of the car and the fighter include W and are fixed below, so from now on
    // screenChanged has to shift these two by one more whole dx, even while they are still under
    // way.
    m_bDrivenIn = true;
    // The net travel is dx + 10: 20 past the mark, then 10 back. The wheels sit out that settling,
    // so each spin below takes the same delay and seconds as its vehicle's main move.
    auto driveIn = [](Node* vehicle, float delay, float dx, float seconds) {
        if (!vehicle) return;
        // A little overshoot and settle as it brakes.
        vehicle->runAction(Sequence::create({
            Delay::create(delay),
            MoveBy::create(seconds, Vec2{dx, 0}),
            MoveBy::create(0.15f, Vec2{20, 0}),
            MoveBy::create(0.35f, Vec2{-10, 0}),
        }));
    };
    driveIn(_vehicle(Vehicle::Car), 0, W + 1500, 8.0f);
    for (Sprite* wheel : m_pCarWheels) spin(wheel, 8.0f, 3600);
    driveIn(_vehicle(Vehicle::Fighter), 0, W + 1500, 6.0f);
    spin(m_pFighterWheels[0], 6.0f, 6480);
    spin(m_pFighterWheels[1], 6.0f, 5760);
    driveIn(_vehicle(Vehicle::Plane), 6.0f, 1500, 3.0f);
    for (Sprite* wheel : m_pPlaneWheels) spin(wheel, 3.0f, 3600, 6.0f);
    driveIn(_vehicle(Vehicle::Truck), 6.0f, 1500, 4.0f);
    for (Sprite* wheel : m_pTruckWheels) spin(wheel, 4.0f, 1080, 6.0f);

    // The truck is the last to stop, at 6 + 4 s plus 0.5 s of settling. Santa starts to fade in at
    // 10 s and takes 0.75 s, so touch opens at about 10.75 s, when the vehicles stand still.
    scheduleOnce(&VehicleSelectLayer::_showSantaLR, 10.0f);
}

void VehicleSelectLayer::_showSantaLR(float /*dt*/) {
    m_pSanta->runAction(Sequence::create({
        FadeIn::create(0.75f),
        CallFunction::create(this, &VehicleSelectLayer::_starAnimation),
        CallFunction::create(this, &VehicleSelectLayer::_enableTouch),
    }));
}

void VehicleSelectLayer::_enableTouch() {
    m_bBusy = false;
    m_pScrollView->setTouchEnabled(true);
}

// There are two locks: m_bBusy makes onItemSelected ignore taps, and the strip's own switch stops
// the scrolling. Later steps that need to block only taps set m_bBusy alone.
void VehicleSelectLayer::_disableTouch() {
    m_bBusy = true;
    m_pScrollView->setTouchEnabled(false);
}

void VehicleSelectLayer::_starAnimation(Node* node) {
    if (!node) return;
    ParticleSystem* stars = ParticleSystem::create("Particle/starBlink.plist");
    if (stars) {
        const Size size = node->contentSize();
        // The variance reaches to both sides of the centre, so 0.4 covers the middle 80 percent:
        // on a node 400 wide, stars appear between 40 and 360.
        stars->setPositionVariance(Vec2{size.width * 0.4f, size.height * 0.4f});
        stars->setPosition(NodeHelper::getNodeCenterLocal(node));
        stars->setAutoRemoveOnFinish(true);
        node->addChild(stars, 10);
    }
    SoundUtil::getInstance()->playEffect(kMusicStarBlink);
}

void VehicleSelectLayer::onItemSelected(Ref* sender) {
    auto* vehicle = dynamic_cast<ControlButton*>(sender);
    // A finger that scrolled the strip and let go over a vehicle chose nothing.
    if (!vehicle || m_bBusy || m_pScrollView->getTouchMoved()) return;

    const Mission game = GameController::getInstance()->getCurGameIndex();
    const Vehicle chosen = static_cast<Vehicle>(vehicle->tag());
    SoundUtil::getInstance()->playEffect(kMusicVehicleSelect);

    // The mission decides which kind fits. In the car mission a tap on the plane ends in
    // _hintSelectCar with nothing stored, while the truck passes both tests.
    const bool ground = isGroundVehicle(chosen);
    if (ground && game != Mission::Car) {
        _hintSelectPlane();
        return;
    }
    if (!ground && game != Mission::Plane) {
        _hintSelectCar();
        return;
    }

    // The leave animation is scheduled 1 s later, which leaves time for the star burst while the
    // vehicle still stands in the strip.
    _starAnimation(vehicle);
    switch (chosen) {
        case Vehicle::Car:
            scheduleOnce(&VehicleSelectLayer::_carAnimation, 1.0f);
            break;
        case Vehicle::Truck:
            scheduleOnce(&VehicleSelectLayer::_truckAnimation, 1.0f);
            break;
        case Vehicle::Fighter:
            scheduleOnce(&VehicleSelectLayer::_fighterAnimation, 1.0f);
            break;
        case Vehicle::Plane:
            scheduleOnce(&VehicleSelectLayer::_planeAnimation, 1.0f);
            break;
        default:
            break;
    }
    GameController::getInstance()->setCurVehicleIndex(chosen);
    _starAnimation(m_pSanta);
    // Nothing on the way out clears this again, so the first choice is final and a second tap
    // cannot schedule another leave animation.
    m_bBusy = true;
}

void VehicleSelectLayer::_hintSelectCar() {
    SharedActions::shakeNode(_vehicle(Vehicle::Car), 2.0f, 4);
    SharedActions::shakeNode(_vehicle(Vehicle::Truck), 2.0f, 4);
}

void VehicleSelectLayer::_hintSelectPlane() {
    SharedActions::rotateNode(_vehicle(Vehicle::Fighter), 0.5f, 2);
    SharedActions::rotateNode(_vehicle(Vehicle::Plane), 0.5f, 2);
    // Taps are ignored for 3 s while the two planes are pointed out; _hintSelectPlaneCallback
    // opens them again.
    m_bBusy = true;
    runAction(Sequence::create({
        Delay::create(3.0f),
        CallFunction::create(this, &VehicleSelectLayer::_hintSelectPlaneCallback),
    }));
}

void VehicleSelectLayer::_hintSelectPlaneCallback() {
    m_bBusy = false;
}

// The strip and Santa go even when the vehicle is null; the callers then skip its move but still
// schedule the fire, so the screen moves on.
ControlButton* VehicleSelectLayer::_takeOut(Vehicle which) {
    ControlButton* vehicle = _vehicle(which);
    m_pScrollView->setVisible(false);
    m_pSanta->runAction(FadeOut::create(0.35f));
    if (!vehicle) return nullptr;
    // Chosen and on its way off the screen: nothing more to tap.
    vehicle->setTouchEnabled(false);
    // Out of the strip, which is hidden now, onto the layer; its running
    // actions (the trailer's rumble, the star burst) carry on.
    NodeHelper::reparent(
        vehicle, this, 3,
        Vec2{0.25f * m_fVisibleWidth - 500, ScreenLayout::getDesignOffset().y + 237});
    SharedActions::shakeNode(vehicle, 0.8f, 2);
    return vehicle;
}

// wheels points at the first of wheelCount entries and carries no length, so the count must fit
// the array: 3 for the car, 2 for the truck.
void VehicleSelectLayer::_leaveByRoad(Vehicle which, Sprite* const* wheels, int wheelCount,
                                      float degrees) {
    if (ControlButton* vehicle = _takeOut(which)) {
        // With a width of 1024 the vehicle starts at 256 - 500 = -244 and ends at 1756, well past
        // the right edge.
        vehicle->runAction(MoveBy::create(3.0f, Vec2{2000, 0}));
    }
    for (int i = 0; i < wheelCount; ++i) spin(wheels[i], 3.5f, degrees);
    scheduleOnce(&VehicleSelectLayer::_fireAnimation, 3.0f);
}

void VehicleSelectLayer::_leaveByAir(Vehicle which, Sprite* leftWheel, float leftDegrees,
                                     Sprite* rightWheel, float rightDegrees) {
    ControlButton* vehicle = _takeOut(which);
    SoundUtil::getInstance()->playEffect(kMusicPlaneUp);
    // With a width of 1024 the run goes from -244 to 456 in the first second. When the fire starts
    // at 3 s, the climb has added its full 500 upwards and 1000 of its 1500 sideways, so the plane
    // is at 1456, beyond the right edge.
    if (vehicle) {
        // A run along the floor, then up and away.
        vehicle->runAction(Sequence::create({
            MoveBy::create(1.0f, Vec2{700, 0}),
            Spawn::create({
                MoveBy::create(3.0f, Vec2{1500, 0}),
                MoveBy::create(2.0f, Vec2{0, 500}),
                RotateBy::create(2.5f, -15),
            }),
        }));
    }
    // The wheels turn through the 1 s run and the first half second in the air.
    spin(leftWheel, 1.5f, leftDegrees);
    spin(rightWheel, 1.5f, rightDegrees);
    scheduleOnce(&VehicleSelectLayer::_fireAnimation, 3.0f);
}

void VehicleSelectLayer::_carAnimation(float /*dt*/) {
    _leaveByRoad(Vehicle::Car, m_pCarWheels, 3, 3600);
}

void VehicleSelectLayer::_truckAnimation(float /*dt*/) {
    _leaveByRoad(Vehicle::Truck, m_pTruckWheels, 2, 1080);
}

void VehicleSelectLayer::_fighterAnimation(float /*dt*/) {
    _leaveByAir(Vehicle::Fighter, m_pFighterWheels[0], 1800, m_pFighterWheels[1], 1800);
}

void VehicleSelectLayer::_planeAnimation(float /*dt*/) {
    _leaveByAir(Vehicle::Plane, m_pPlaneWheels[0], 1800, m_pPlaneWheels[1], 1080);
}

void VehicleSelectLayer::_fireAnimation(float /*dt*/) {
    // The sound loops until it is stopped; _nextScene, handed to fireAnimation as its callback,
    // does that.
    SoundUtil::getInstance()->playLoopEffect(kMusicBigFire);
    SharedActions::fireAnimation(this, &VehicleSelectLayer::_nextScene, 100, false);
}

void VehicleSelectLayer::_nextScene() {
    SoundUtil::getInstance()->stopLoopEffect(kMusicBigFire);
    // The mission picks the scene; the vehicle was already stored in onItemSelected. Other
    // missions need no branch, because there a tap on either kind ends in a hint.
    const Mission game = GameController::getInstance()->getCurGameIndex();
    if (game == Mission::Car) {
        GameController::getInstance()->enterCarDriveScene();
    } else if (game == Mission::Plane) {
        GameController::getInstance()->enterPlaneDriveScene();
    }
}

void VehicleSelectLayer::onButtonClicked(Node* /*node*/) {}

void VehicleSelectLayer::onAlertDismissed(int alertTag, int buttonIndex) {
    logDebug("VehicleSelectLayer::onAlertDismissed %d %d", alertTag, buttonIndex);
}
