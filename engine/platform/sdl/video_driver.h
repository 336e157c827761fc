// Tells a real display from SDL's stand-in video drivers: with no display,
// SDL quietly starts its offscreen driver, and a window "opens" that nobody
// can see while the game runs on at full speed.
#pragma once

#include <string>
#include <vector>

namespace engine {

// True when `current` (SDL_GetCurrentVideoDriver()) draws to no screen
// (offscreen, dummy) and `requested` (the SDL_VIDEODRIVER setting, a
// comma-separated list, null or empty when unset) did not name it.
bool isUnaskedStandInDriver(const char* current, const char* requested);

// Whether a Wayland compositor could be found at all: WAYLAND_DISPLAY is a
// full path, or names a socket in XDG_RUNTIME_DIR (wayland-0 when unset).
// Without one the Wayland library prints its own complaint when tried.
bool waylandReachable(const char* waylandDisplay, const char* runtimeDir);

// The SDL_VIDEODRIVER list to try when nobody named a driver: every one of
// `available` (SDL's compiled-in drivers, in its order of preference) that
// shows a window, Wayland only when reachable. Empty when none is left.
std::string realDriverList(const std::vector<std::string>& available, bool wayland);

// The display settings SDL looked at, for a message: "DISPLAY=:1 and
// WAYLAND_DISPLAY unset". Null values read as unset.
std::string displaysTried(const char* x11Display, const char* waylandDisplay);

}  // namespace engine
