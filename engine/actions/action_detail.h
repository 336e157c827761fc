// Helpers shared by the action implementations (not part of the public
// surface): the end-of-time tolerance and the create() tail.
#pragma once

#include <algorithm>

namespace engine {

// Frame times arrive as floats; summing them rarely lands exactly on a
// duration, so an action counts as finished within a microsecond of its end.
inline constexpr double kActionTimeTolerance = 1e-6;

inline bool reached(double elapsed, double duration) {
    return elapsed >= duration - kActionTimeTolerance;
}

// Progress 0..1 for `elapsed` seconds into `duration` (> 0), snapped to 1 at
// the end so that end values come out exact.
inline float progressAt(double elapsed, double duration) {
    if (reached(elapsed, duration)) return 1.0f;
    if (elapsed <= 0.0) return 0.0f;
    return static_cast<float>(std::min(1.0, elapsed / duration));
}

// Hands a freshly built action to the autorelease pool, the way every
// create() returns it.
template <typename T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

}  // namespace engine
