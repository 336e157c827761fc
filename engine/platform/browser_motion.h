// A browser's motion reading (DeviceMotion: m/s^2 including gravity, in the
// device's own axes) as the game's tilt: in g, in the screen's axes (x right,
// y up) and with the game's signs, where a phone flat on a table reads
// z = -1 and one held upright in front of the child reads y = -1.
#pragma once

#include "engine/core/accelerometer.h"

namespace engine {

// `screenAngle`: how far the screen is turned from the device's natural
// orientation, in degrees (the browser's screen.orientation.angle).
Acceleration tiltFromBrowserMotion(double x, double y, double z, int screenAngle);

}  // namespace engine
