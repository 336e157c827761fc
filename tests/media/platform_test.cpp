/*
 * Draws one red scene through a headless platform and through a real window, and checks the
 * draw-call count, the frame size and the saved picture. Both drawing tests set the scene up with
 * the same helper before they present or take a screenshot, since it sizes the shared Director's
 * screen to the platform's frame and gives it something to draw.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/input_queue.h"
#include "engine/nodes/layer.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/window_platform.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

class PlatformTest : public MediaTest {
  protected:
    void showRed(Director& d, Size frame) {
        d.screen().setFrameSize(frame);
        d.screen().setDesignResolution({100, 100}, ResolutionPolicy::ExactFit);
        Scene* s = Scene::create();
        s->addChild(ColorLayer::create({255, 0, 0, 255}, 100, 100));
        d.runWithScene(s);
    }
};

TEST_F(PlatformTest, HeadlessScreenshotDrawsTheFrame) {
    auto p = Platform::createHeadless({64, 48});
    ASSERT_TRUE(p->headless());
    Director& d = Director::shared();
    showRed(d, p->frameSize());
    p->present(d);  // draws nothing headless
    EXPECT_EQ(p->lastFrameDrawCalls(), 0);
    std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(p->screenshot(d, path));
    EXPECT_EQ(p->lastFrameDrawCalls(), 1);
    SDL_Surface* s = loadImageSurface(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 64);
    // The layer fills the frame under ExactFit, so even the corner pixel is red.
    EXPECT_EQ(static_cast<uint8_t*>(s->pixels)[0], 255);
    SDL_FreeSurface(s);
    EXPECT_FALSE(p->screenshot(d, (dir / "none/shot.png").string()));
}

TEST_F(PlatformTest, HeadlessRefusesUnusableFrameSizes) {
    LogRecorder log;
    // One unusable side replaces both, and the log says so.
    auto p = Platform::createHeadless({0, -3});
    EXPECT_EQ(p->frameSize(), (Size{1024, 768}));
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(PlatformTest, WindowDrawsThroughItsRenderer) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    WindowOptions o;
    o.frameSize = {160, 120};
    o.vsync = false;
    auto p = Platform::createWindow(o);
    ASSERT_NE(p, nullptr);
    Director& d = Director::shared();
    showRed(d, p->frameSize());
    InputQueue q;
    p->pollEvents(q, d.screen());
    p->present(d);
    EXPECT_EQ(p->lastFrameDrawCalls(), 1);
    double t0 = p->now();
    p->waitForNextFrame();
    p->waitForNextFrame();
    // Asks only that the clock does not run backwards, so waits that return at once pass too.
    EXPECT_GE(p->now(), t0);
    EXPECT_TRUE(p->screenshot(d, (dir / "w.jpg").string()));
}

}  // namespace
