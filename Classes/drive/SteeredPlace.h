// Where a drive's vehicle goes on a new shape. It starts at the same world
// point on every shape and is steered in world points from there, so it keeps
// its place, as on a drive started on the new shape; only a place the new
// shape's span does not reach is brought to the span's edge (it could never be
// steered back in otherwise). That place is kept for as long as the vehicle
// stays at the edge, so that turned back it is where the child left it.
#pragma once

#include "engine/core/geometry.h"

class SteeredPlace {
  public:
    // The place for `at` inside the span from `low` to `high`, per axis.
    engine::Vec2 inside(engine::Vec2 at, engine::Vec2 low, engine::Vec2 high);

  private:
    struct Axis {
        bool held = false;  // `wanted` was out of the span and brought to `shown`
        float wanted = 0;
        float shown = 0;
        float inside(float at, float low, float high);
    };
    Axis m_tX;
    Axis m_tY;
};
