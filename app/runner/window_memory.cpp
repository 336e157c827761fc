/*
 * Keeps one width and height pair in the shared settings, with a single range test guarding both
 * directions. A size that fails it is neither written nor handed back, so callers get a usable
 * size or none.
 */
#include "app/runner/window_memory.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/user_defaults.h"
#include "engine/platform/platform.h"

namespace firecrew {
namespace {

// Both limits are inclusive. A NaN fails every comparison and so is refused, before any cast to
// int when storing.
bool usable(float width, float height) {
    return width >= engine::kMinWindowWidth && height >= engine::kMinWindowHeight &&
           width <= engine::kMaxWindowSide && height <= engine::kMaxWindowSide;
}

}  // namespace

std::optional<engine::Size> rememberedWindowSize() {
    engine::UserDefaults& settings = engine::UserDefaults::shared();
    const bool hasWidth = settings.hasKey(kWindowWidthKey);
    const bool hasHeight = settings.hasKey(kWindowHeightKey);
    // Neither key present is the ordinary case of nothing stored, so it passes without a warning;
    // one key alone counts as damage below.
    if (!hasWidth && !hasHeight) return std::nullopt;
    // A wrong type reads as the fallback, which no window can be.
    const int width = settings.intForKey(kWindowWidthKey, -1);
    const int height = settings.intForKey(kWindowHeightKey, -1);
    if (!hasWidth || !hasHeight || !usable(static_cast<float>(width), static_cast<float>(height))) {
        engine::logWarning(
            "window: the remembered window size in %s is not usable (%s x %s); opening at the "
            "default size",
            settings.filePath().c_str(),
            hasWidth ? settings.stringForKey(kWindowWidthKey, std::to_string(width)).c_str()
                     : "none",
            hasHeight ? settings.stringForKey(kWindowHeightKey, std::to_string(height)).c_str()
                      : "none");
        return std::nullopt;
    }
    return engine::Size{static_cast<float>(width), static_cast<float>(height)};
}

void rememberWindowSize(engine::Size size) {
    // Rounded before the test, so the values checked are the very ones stored: 799.6 is judged and
    // kept as 800.
    const float width = std::round(size.width);
    const float height = std::round(size.height);
    // Returning here leaves the previously stored pair in place.
    if (!usable(width, height)) return;
    engine::UserDefaults& settings = engine::UserDefaults::shared();
    // Both keys are set together, because reading refuses one without the other.
    settings.setInt(kWindowWidthKey, static_cast<int>(width));
    settings.setInt(kWindowHeightKey, static_cast<int>(height));
}

}  // namespace firecrew
