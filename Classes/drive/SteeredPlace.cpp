#include "Classes/drive/SteeredPlace.h"

#include <algorithm>

engine::Vec2 SteeredPlace::inside(engine::Vec2 at, engine::Vec2 low, engine::Vec2 high) {
    return {m_tX.inside(at.x, low.x, high.x), m_tY.inside(at.y, low.y, high.y)};
}

float SteeredPlace::Axis::inside(float at, float low, float high) {
    // Not steered since it was brought to the edge: the place it had then.
    const float base = held && at == shown ? wanted : at;
    const float placed = std::clamp(base, low, high);
    held = placed != base;
    wanted = base;
    shown = placed;
    return placed;
}
