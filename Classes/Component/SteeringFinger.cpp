/*
 * Keeps a list of the fingers held on the screen and turns the newest one's height into a vertical
 * step for one frame. Touch events add, update and remove entries by touch id, and stepFor only
 * reads the list. While tilt comes from a real sensor, new touches are refused and the step is 0.
 */
#include "Classes/Component/SteeringFinger.h"

#include <algorithm>
#include "Classes/frame/TouchPriorities.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/core/accelerometer.h"
#include "engine/core/director.h"
#include "engine/core/touch.h"

using namespace engine;

namespace {

bool deviceTilts() {
    const Accelerometer* a = Director::shared().accelerometer();
    return a && a->source() == TiltSource::Sensor;
}

}  // namespace

SteeringFinger* SteeringFinger::create() {
    return initOrRelease("SteeringFinger::create", new SteeringFinger());
}

bool SteeringFinger::init() {
    if (!Layer::init()) return false;
    // Not swallowing: whatever else wants the same touch still gets it.
    setTouchPriority(TouchPriorities::kSteeringFinger);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

bool SteeringFinger::isSteering() const {
    return !m_vFingers.empty() && !deviceTilts();
}

float SteeringFinger::paceFrames(float dt) {
    constexpr float kPaceFrameSeconds = 1.0f / 60.0f;
    // At 120 Hz a frame counts as 0.5; a stall of 0.2 s would be 12 and is cut to 6, where 6 x
    // 0.12 covers 0.72 of the distance left.
    return std::clamp(dt / kPaceFrameSeconds, 0.0f, 6.0f);
}

float SteeringFinger::stepForDistance(float distance) {
    return std::clamp(distance * kEase, -kMostPerFrame, kMostPerFrame);
}

float SteeringFinger::stepFor(const Node* space, Rect worldBox) const {
    if (!isSteering()) return 0;
    Vec2 finger = m_vFingers.back().tWorld;
    Vec2 middle{worldBox.midX(), worldBox.midY()};
    // Both points are converted, so the difference is in the parent's own units; with a null space
    // it stays in world points.
    if (space) {
        finger = space->toNodeSpace(finger);
        middle = space->toNodeSpace(middle);
    }
    return stepForDistance(finger.y - middle.y);
}

bool SteeringFinger::touchBegan(Touch* touch) {
    // With a motion sensor the tilt steers; a thumb resting on the screen
    // must not.
    if (deviceTilts()) return false;
    // An entry left under the same id goes first, so an id is listed once and the new touch lands
    // at the back, where stepFor looks.
    _release(touch);
    m_vFingers.push_back({touch->id(), touch->location()});
    return true;
}

void SteeringFinger::touchMoved(Touch* touch) {
    for (HeldFinger& f : m_vFingers) {
        if (f.iId == touch->id()) f.tWorld = touch->location();
    }
}

void SteeringFinger::touchEnded(Touch* touch) {
    _release(touch);
}

void SteeringFinger::touchCancelled(Touch* touch) {
    _release(touch);
}

void SteeringFinger::_release(const Touch* touch) {
    std::erase_if(m_vFingers, [&](const HeldFinger& f) { return f.iId == touch->id(); });
}
