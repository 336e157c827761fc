#include "engine/media/frame_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/input_queue.h"
#include "engine/media/render_image.h"
#include "engine/nodes/layer.h"
#include "engine/platform/platform.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

// A red stage with a blue bar across its bottom quarter and a green square,
// hidden, at its top left, on a 100 x 100 design.
class FrameCaptureTest : public MediaTest {
  protected:
    void build(Size frame) {
        Director& d = Director::shared();
        d.screen().setFrameSize(frame);
        d.screen().setDesignResolution({100, 100}, ResolutionPolicy::ExactFit);
        Scene* s = Scene::create();
        s->addChild(ColorLayer::create({255, 0, 0, 255}, 100, 100));
        bar = ColorLayer::create({0, 0, 255, 255}, 100, 25);
        s->addChild(bar);
        square = ColorLayer::create({0, 255, 0, 255}, 20, 20);
        square->setPosition(0, 80);
        square->setVisible(false);
        s->addChild(square);
        d.runWithScene(s);
    }
    // A small window with the stage built on its frame (null if none opens).
    std::unique_ptr<Platform> openWindow() {
        WindowOptions o;
        o.frameSize = {160, 120};
        o.vsync = false;
        auto p = Platform::createWindow(o);
        if (p) build(p->frameSize());
        return p;
    }
    FrameCaptureRequest request() {
        FrameCaptureRequest r;
        r.leftOut.emplace_back(bar);
        r.shown.emplace_back(square);
        r.done = [this](FramePicture answer) {
            ++answers;
            picture = std::move(answer);
        };
        return r;
    }
    // What the picture shows, once its pixels are there.
    void look() {
        ASSERT_TRUE(picture);
        ASSERT_TRUE(picture.arrived());
        width = picture.width();
        height = picture.height();
        underBar = picture.pixelAt(width / 2, height - 2);
        inSquare = picture.pixelAt(2, 2);
        middle = picture.pixelAt(width / 2, height / 2);
    }
    // Frames until the picture's pixels arrive (a window reads them back
    // while it goes on); false if they never do.
    bool presentUntilArrived(Platform& p) {
        for (int i = 0; i < 10 && !picture.arrived(); ++i) p.present(Director::shared());
        return picture.arrived();
    }
    Node* bar = nullptr;
    Node* square = nullptr;
    FramePicture picture;
    int answers = 0, width = 0, height = 0;
    Color4 underBar, inSquare, middle;
};

// Headless (and in tests) the picture is drawn at once, in software: the
// whole frame at its pixels, what is left out not in it, what is shown in
// it, and every node as it was afterwards.
TEST_F(FrameCaptureTest, WithoutAWindowTheFrameIsDrawnAtOnceWithoutWhatIsLeftOut) {
    build({80, 60});
    captureFrame(request());
    EXPECT_EQ(answers, 1);
    look();
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 60);
    EXPECT_EQ(underBar, kRed);
    EXPECT_EQ(inSquare, kGreen);
    EXPECT_EQ(middle, kRed);
    EXPECT_TRUE(bar->visible());
    EXPECT_FALSE(square->visible());
}

// In a window the picture is the frame the window draws next, read back
// before the bar is drawn over it: asked for during a step, answered once
// that frame was shown, and the bar still on screen.
TEST_F(FrameCaptureTest, InAWindowThePictureIsTheNextFrameReadBackBeforeTheBar) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    auto p = openWindow();
    ASSERT_NE(p, nullptr);
    Director& d = Director::shared();
    InputQueue q;
    p->pollEvents(q, d.screen());
    captureFrame(request());
    EXPECT_EQ(answers, 0) << "answered by the frame, not at once";
    p->present(d);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(presentUntilArrived(*p));
    look();
    EXPECT_EQ(width, static_cast<int>(p->frameSize().width));
    EXPECT_EQ(height, static_cast<int>(p->frameSize().height));
    EXPECT_TRUE(near(underBar, kRed)) << "the bar is left out";
    EXPECT_TRUE(near(inSquare, kGreen));
    EXPECT_TRUE(near(middle, kRed));
    EXPECT_TRUE(bar->visible());
    EXPECT_FALSE(square->visible());
    // A frame with no request answers nothing.
    p->present(d);
    EXPECT_EQ(answers, 1);
    // A window closed with a request still waiting answers it without one.
    captureFrame(request());
    p.reset();
    EXPECT_EQ(answers, 2);
    look();
    EXPECT_EQ(underBar, kRed);
    EXPECT_EQ(inSquare, kGreen);
}

// A window closed while a picture's pixels are still on their way, or lent
// to whoever holds the picture, leaves that picture whole: the pixels
// arrive, and the holder keeps them after the window's buffers are gone.
TEST_F(FrameCaptureTest, AWindowClosedWhileAPictureIsReadBackLeavesItWhole) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    for (const bool arrivedFirst : {false, true}) {
        SCOPED_TRACE(arrivedFirst ? "lent when closed" : "on its way when closed");
        auto p = openWindow();
        ASSERT_NE(p, nullptr);
        captureFrame(request());
        p->present(Director::shared());
        if (arrivedFirst) {
            ASSERT_TRUE(presentUntilArrived(*p));
        }
        p.reset();
        look();
        EXPECT_TRUE(near(underBar, kRed)) << "the bar is left out";
        EXPECT_TRUE(near(inSquare, kGreen));
        EXPECT_TRUE(near(middle, kRed));
        picture = {};
    }
}

}  // namespace
