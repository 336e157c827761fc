#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/platform.h"
#include "engine/platform/sdl/video_driver.h"
#include "media_fixture.h"
#include "tests/fixtures/scoped_env.h"

using namespace engine;
using namespace mediatest;
using fixtures::ScopedEnv;

namespace {

TEST(VideoDriverTest, OnlyAStandInNobodyAskedForCountsAsNoDisplay) {
    struct Case {
        const char* current;
        const char* requested;
        bool unasked;
    } cases[] = {
        {"offscreen", nullptr, true},
        {"offscreen", "", true},
        {"dummy", nullptr, true},
        {"evdev", nullptr, true},
        {"offscreen", "offscreen", false},
        {"offscreen", "OffScreen", false},  // SDL reads the names in any case
        {"offscreen", "x11, offscreen", false},
        {"offscreen", "x11,wayland", true},
        {"dummy", "offscreen", true},
        {"x11", nullptr, false},
        {"wayland", "x11", false},
        {"kmsdrm", nullptr, false},
        {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isUnaskedStandInDriver(c.current, c.requested), c.unasked)
            << (c.current ? c.current : "(null)") << " / "
            << (c.requested ? c.requested : "(null)");
    }
}

TEST(VideoDriverTest, TheListTriedLeavesOutStandInsAndAnUnreachableWayland) {
    const std::vector<std::string> debian{"x11",       "wayland", "KMSDRM", "kmsdrm",
                                          "offscreen", "dummy",   "evdev"};
    // The order is kept, since it is the order in which drivers are tried, and both spellings of
    // one driver stay in.
    EXPECT_EQ(realDriverList(debian, true), "x11,wayland,KMSDRM,kmsdrm");
    EXPECT_EQ(realDriverList(debian, false), "x11,KMSDRM,kmsdrm");
    EXPECT_EQ(realDriverList({"offscreen", "dummy"}, true), "");
}

TEST(VideoDriverTest, WaylandIsReachableThroughAPathOrTheRuntimeFolder) {
    // A full path needs no runtime folder; a bare name does.
    EXPECT_TRUE(waylandReachable("/run/user/1000/wayland-1", nullptr));
    EXPECT_TRUE(waylandReachable("wayland-1", "/run/user/1000"));
    EXPECT_TRUE(waylandReachable(nullptr, "/run/user/1000"));  // wayland-0
    EXPECT_FALSE(waylandReachable("wayland-1", nullptr));
    EXPECT_FALSE(waylandReachable(nullptr, ""));
}

TEST(VideoDriverTest, TheMessageNamesBothDisplaySettings) {
    EXPECT_EQ(displaysTried(nullptr, nullptr), "DISPLAY unset and WAYLAND_DISPLAY unset");
    EXPECT_EQ(displaysTried(":7", ""), "DISPLAY=:7 and WAYLAND_DISPLAY unset");
    EXPECT_EQ(displaysTried(nullptr, "wayland-0"), "DISPLAY unset and WAYLAND_DISPLAY=wayland-0");
}

class NoDisplayTest : public MediaTest {};

TEST_F(NoDisplayTest, AWindowWithoutADisplayIsRefusedQuietlyNotDrawnOffscreen) {
    struct Case {
        const char* name;
        const char* display;
    } cases[] = {{"no display", nullptr}, {"a stale display", ":4719"}};
    // The second case has DISPLAY set but expects no server behind it, so a set variable alone
    // must not pass for a display.
    for (const Case& c : cases) {
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        LogRecorder log;
        WindowProblem problem = WindowProblem::None;
        WindowOptions options;
        options.frameSize = {160, 120};
        EXPECT_EQ(Platform::createWindow(options, &problem), nullptr) << c.name;
        EXPECT_EQ(problem, WindowProblem::NoDisplay) << c.name;
        // The streamed text is evaluated only on failure, when there is a line for front() to
        // return.
        EXPECT_TRUE(log.lines.empty()) << c.name << ": " << log.lines.front();
    }
}

}  // namespace
