// Where the device gives no tilt (no motion sensor, the sensor refused, a
// desktop), a finger held on the screen steers a drive's vehicle instead:
// the vehicle heads up or down for the finger's height at the pace a tilt
// would move it, easing in as it arrives. An invisible layer that takes the
// touches nothing above it took.
#pragma once

#include <vector>

#include "engine/core/geometry.h"
#include "engine/nodes/layer.h"

class SteeringFinger : public engine::Layer {
  public:
    // The most a finger moves the vehicle in a frame, in points: what the
    // drives make of a lean of 30 degrees from the resting hold (0.5 g at
    // their gain of 6), as the arrow keys give it too.
    static constexpr float kMostPerFrame = 3.0f;
    // The share of the distance left that a frame covers: the vehicle slows
    // down under the finger rather than overshooting or stopping dead.
    static constexpr float kEase = 0.12f;
    // The drives' steps, a tilt's and a finger's, are each a frame's at 60
    // frames a second. A display that runs at another rate (a 120 Hz phone,
    // a busy one at 40) must not change how fast the vehicle goes: a frame
    // of `dt` seconds moves as far as this many of those frames. A stalled
    // frame counts as six at most, which the ease never overshoots at.
    static float paceFrames(float dt);

    static SteeringFinger* create();
    bool init() override;

    // True while a finger is held and the device has no tilt of its own.
    bool isSteering() const;
    // How far a vehicle moves up (negative: down) this frame, in `space`
    // (its parent), so that the middle of `worldBox` (its collision box, in
    // world points) heads for the held finger: a finger on an item brings
    // the vehicle onto it. 0 when no finger steers.
    float stepFor(const engine::Node* space, engine::Rect worldBox) const;
    // The step for `distance` points still to go.
    static float stepForDistance(float distance);

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    const char* className() const override { return "SteeringFinger"; }

  private:
    SteeringFinger() = default;
    void _release(const engine::Touch* touch);

    struct HeldFinger {
        int iId;
        engine::Vec2 tWorld;
    };
    // The latest finger down steers; lifting it hands back to the one before.
    std::vector<HeldFinger> m_vFingers;
};
