#include "engine/platform/browser_motion.h"

#include <gtest/gtest.h>

namespace {

constexpr double g = 9.80665;

struct Case {
    const char* how;
    double x, y, z;  // the browser's reading, m/s^2
    int angle;
    double ax, ay, az;  // what the game must read, g
};

// How a phone is held, what its browser reports, and what the game's tilt
// code expects (the same signs as the emulated tilt: upright reads y = -1).
const Case kCases[] = {
    {"flat on a table", 0, 0, g, 0, 0, 0, -1},
    {"upright, portrait", 0, g, 0, 0, 0, -1, 0},
    {"upright, landscape turned left", g, 0, 0, 90, 0, -1, 0},
    {"upright, landscape turned right", -g, 0, 0, 270, 0, -1, 0},
    {"upright, turned right given as -90", -g, 0, 0, -90, 0, -1, 0},
    {"upright, upside down", 0, -g, 0, 180, 0, -1, 0},
    {"landscape left, leaning to the screen's right", g * 0.6, g * 0.8, 0, 90, 0.8, -0.6, 0},
    {"portrait, leaning to the right", -g * 0.6, g * 0.8, 0, 0, 0.6, -0.8, 0},
    {"a full turn is no turn", 0, g, 0, 360, 0, -1, 0},
};

TEST(BrowserMotion, ReadingsBecomeTheGamesTiltForEveryWayThePhoneIsHeld) {
    for (const Case& c : kCases) {
        engine::Acceleration a = engine::tiltFromBrowserMotion(c.x, c.y, c.z, c.angle);
        EXPECT_NEAR(a.x, c.ax, 1e-9) << c.how;
        EXPECT_NEAR(a.y, c.ay, 1e-9) << c.how;
        EXPECT_NEAR(a.z, c.az, 1e-9) << c.how;
    }
}

}  // namespace
