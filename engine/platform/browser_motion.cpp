#include "engine/platform/browser_motion.h"

namespace engine {
namespace {

constexpr double kGravity = 9.80665;

}  // namespace

Acceleration tiltFromBrowserMotion(double x, double y, double z, int screenAngle) {
    // Browsers report the push that holds the device up; the game reads the
    // pull of gravity.
    double dx = -x / kGravity, dy = -y / kGravity, dz = -z / kGravity;
    // Screens only turn in quarter turns.
    int quarter = ((screenAngle % 360 + 360) % 360 + 45) / 90 % 4;
    static constexpr int kCos[] = {1, 0, -1, 0};
    static constexpr int kSin[] = {0, 1, 0, -1};
    double c = kCos[quarter], s = kSin[quarter];
    Acceleration a;
    a.x = dx * c - dy * s;
    a.y = dx * s + dy * c;
    a.z = dz;
    return a;
}

}  // namespace engine
