// The window's canvas counts what it sends as the headless counting canvas
// does, so a headless run's fill figures stand for a window's.
#include <gtest/gtest.h>

#include "engine/core/fill_meter.h"
#include "engine/media/render_image.h"
#include "engine/media/sdl_canvas.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

class FillCountTest : public MediaTest {};

TEST_F(FillCountTest, WindowCanvasAndCountingCanvasAgree) {
    writePicture(dir / "dot.png", 16, 16, [](int, int) { return kWhite; });
    writePicture(dir / "see.png", 16, 16, [](int x, int) {
        return x < 8 ? kRed : Color4{0, 0, 0, 0};
    });
    RefPtr<Node> root = Node::create();
    ColorLayer* back = ColorLayer::create(Color4{10, 20, 30, 128}, 300, 200);  // past the edges
    root->addChild(back);
    Sprite* turned = Sprite::create("see.png");
    turned->setPosition(20, 30);
    turned->setRotation(30);
    turned->setScale(3);
    root->addChild(turned);
    Sprite* added = Sprite::create("dot.png");
    added->setBlendMode(BlendMode::Additive);
    added->setPosition(95, 5);  // a corner of the frame
    added->setScale(4);
    root->addChild(added);

    RenderImage* img = RenderImage::create({100, 80}, 1.0f);
    ASSERT_NE(img, nullptr);
    const Affine mapping = SdlCanvas::imageMapping(1.0f, img->pixelHeight());
    SdlCanvas window(img->renderer(), mapping);
    FillCountingCanvas counting(mapping, img->pixelWidth(), img->pixelHeight());
    for (Canvas* c : {static_cast<Canvas*>(&window), static_cast<Canvas*>(&counting)}) {
        root->visit(*c, Affine::identity());
        c->pushClip({10, 10, 30, 20});
        turned->visit(*c, Affine::identity());
        c->popClip();
    }
    window.finish();
    const FillTally& w = window.fill();
    const FillTally& h = counting.fill();
    EXPECT_NEAR(w.opaque, h.opaque, 0.5);
    EXPECT_NEAR(w.blended, h.blended, 0.5);
    EXPECT_NEAR(w.additive, h.additive, 0.5);
    // The colour layer fills the frame, the turned sprite adds its whole
    // 24 x 24 points and, clipped, some of them again; the additive one
    // the corner of its 32 x 32 inside the frame.
    EXPECT_EQ(h.opaque, 0);
    EXPECT_GT(h.blended, 100.0 * 80 + 24.0 * 24 + 100);
    EXPECT_LT(h.blended, 100.0 * 80 + 24.0 * 24 * 2 - 100);
    EXPECT_NEAR(h.additive, 21.0 * 21, 0.5);
}

}  // namespace
