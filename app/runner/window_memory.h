// The desktop window's size as the player left it, kept in the settings
// beside the sound switch, so that the next start opens the window there.
#pragma once

#include <optional>

#include "engine/core/geometry.h"

namespace firecrew {

// Settings keys (window units, whole numbers).
inline constexpr const char* kWindowWidthKey = "windowWidth";
inline constexpr const char* kWindowHeightKey = "windowHeight";

// The size stored last time, or nothing: none was stored, or what is there
// is damaged (not two whole numbers) or absurd (smaller than the window's
// minimum, larger than a frame may be), which is logged and left alone.
std::optional<engine::Size> rememberedWindowSize();
// Keeps `size` for the next start (written with the next flush of the
// settings). A size the window could not open at again is not kept.
void rememberWindowSize(engine::Size size);

}  // namespace firecrew
