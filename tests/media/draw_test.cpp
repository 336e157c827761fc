// Drawing small scenes headless and reading pixels at chosen points.
#include <gtest/gtest.h>

#include "engine/media/nine_slice_sprite.h"
#include "engine/media/render_image.h"
#include "engine/media/sdl_canvas.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "media_fixture.h"

using namespace engine;
using namespace mediatest;

namespace {

// Draws nodes into an off-screen picture and compares single pixels, or the number of geometry
// calls, with what is expected. The set-up writes small pictures, tests load them by file name,
// image() supplies a black target and at() reads it back with y counted upwards. The clip tests
// drive an SdlCanvas directly, and the last three draw a whole frame through the Director, reading
// rows from the top.
class DrawTest : public MediaTest {
  protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base fixture's has to be called by
        // hand.
        MediaTest::SetUp();
        // 64 x 64 pixels = 32 x 32 points at content scale 2.
        writePicture(dir / "quad.png", 64, 64,
                     [](int x, int y) { return quadrants(x, y, 64, 64); });
        writePicture(dir / "white.png", 8, 8, [](int, int) { return kWhite; });
        writePicture(dir / "green.png", 8, 8, [](int, int) { return kGreen; });
    }

    // A 100 x 100-point picture at 1 pixel per point, black.
    RenderImage* image() {
        RenderImage* img = RenderImage::create({100, 100}, 1.0f);
        // EXPECT, because an ASSERT returns without a value and does not compile in a method that
        // returns a pointer.
        EXPECT_NE(img, nullptr);
        img->clear(kBlack);
        return img;
    }
};

// Pixel (x, y) with y up from the bottom, as a world point at scale 1.
Color4 at(RenderImage* img, int x, int yUp) {
    // Pixel rows count down from the top: in a picture 100 high, yUp 60 reads row 100 - 1 - 60 =
    // 39.
    return img->pixelAt(x, img->pixelHeight() - 1 - yUp);
}

TEST_F(DrawTest, SpriteIsUprightAtItsAnchor) {
    Sprite* s = Sprite::create("quad.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), (Size{32, 32}));
    s->setPosition(50, 50);  // centred anchor: covers 34..66
    RenderImage* img = image();
    img->draw(s);
    EXPECT_EQ(at(img, 40, 60), kRed);     // top left
    EXPECT_EQ(at(img, 60, 60), kGreen);   // top right
    EXPECT_EQ(at(img, 40, 40), kBlue);    // bottom left
    EXPECT_EQ(at(img, 60, 40), kYellow);  // bottom right
    EXPECT_EQ(at(img, 30, 50), kBlack);   // outside
    EXPECT_EQ(at(img, 70, 50), kBlack);
}

struct TransformCase {
    const char* name;
    std::function<void(Sprite*)> setup;
    Color4 topLeft, topRight, bottomLeft;
};

// Each expected colour is the one the transform carries to that corner. A clockwise quarter turn
// takes bottom left (blue) to top left, top left (red) to top right and bottom right (yellow) to
// bottom left. A scale of -1 about the centred anchor must look the same as flipX.
TEST_F(DrawTest, TransformsMoveTheQuadrants) {
    const TransformCase cases[] = {
        {"flipX", [](Sprite* s) { s->setFlipX(true); }, kGreen, kRed, kYellow},
        {"flipY", [](Sprite* s) { s->setFlipY(true); }, kBlue, kYellow, kRed},
        {"rotate 90 clockwise", [](Sprite* s) { s->setRotation(90); }, kBlue, kRed, kYellow},
        {"mirror by negative scale", [](Sprite* s) { s->setScaleX(-1); }, kGreen, kRed, kYellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::create("quad.png");
        s->setPosition(50, 50);
        c.setup(s);
        RenderImage* img = image();
        img->draw(s);
        EXPECT_EQ(at(img, 40, 60), c.topLeft);
        EXPECT_EQ(at(img, 60, 60), c.topRight);
        EXPECT_EQ(at(img, 40, 40), c.bottomLeft);
    }
}

TEST_F(DrawTest, ParentsTransformsApply) {
    Node* parent = Node::create();
    parent->setPosition(20, 10);
    parent->setScale(2);
    Sprite* s = Sprite::create("quad.png");
    s->setAnchor({0, 0});
    s->setPosition(5, 5);  // world: 20 + 2*5 = 30, 10 + 10 = 20; 64 points wide
    parent->addChild(s);
    RenderImage* img = image();
    img->draw(parent);
    // The sprite spans x 30..94 and y 20..84, so the samples lie just outside its left edge, just
    // inside two opposite corners and just past the top right one.
    EXPECT_EQ(at(img, 28, 25), kBlack);
    EXPECT_EQ(at(img, 32, 22), kBlue);
    EXPECT_EQ(at(img, 92, 82), kGreen);
    EXPECT_EQ(at(img, 95, 87), kBlack);  // past 94
}

TEST_F(DrawTest, TintAndOpacityMultiplyThePicture) {
    Sprite* s = Sprite::create("white.png");
    s->setScale(10);
    s->setPosition(50, 50);
    s->setColor({255, 128, 0});
    s->setOpacity(128);
    RenderImage* img = image();
    img->draw(s);
    Color4 c = at(img, 50, 50);
    // Over black, red is 255 * 128 / 255 = 128 and green 128 * 128 / 255, about 64, while the tint
    // removes blue. Alpha stays 255 because the ground is opaque. The tolerance of 3 allows for
    // rounding.
    EXPECT_TRUE(near(c, Color4{128, 64, 0, 255}, 3))
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST_F(DrawTest, OpacityCascadesFromParents) {
    Node* parent = Node::create();
    parent->setCascadesOpacity(true);
    parent->setOpacity(0);
    Sprite* s = Sprite::create("white.png");
    s->setPosition(50, 50);
    parent->addChild(s);
    RenderImage* img = image();
    img->draw(s);  // drawn on its own, it still takes its parent's opacity
    EXPECT_EQ(at(img, 50, 50), kBlack);
}

TEST_F(DrawTest, SwappingTheTextureShowsTheNewPicture) {
    Sprite* s = Sprite::create("white.png");
    s->setPosition(50, 50);
    ASSERT_TRUE(s->setTexture("green.png"));
    EXPECT_EQ(s->imageFile(), "green.png");
    RenderImage* img = image();
    img->draw(s);
    EXPECT_EQ(at(img, 50, 50), kGreen);
    // A missing one shows its placeholder: no longer green, not left blank.
    EXPECT_TRUE(s->setTexture("missing.png"));
    EXPECT_EQ(s->imageFile(), "missing.png");
    // Removes the first draw's green, so that black here would mean nothing was drawn, and green
    // that the old texture was.
    img->clear(kBlack);
    img->draw(s);
    const Color4 shown = at(img, 50, 50);
    EXPECT_FALSE(shown == kGreen);
    EXPECT_FALSE(shown == kBlack);
}

TEST_F(DrawTest, SpriteFrameShowsPartOfThePicture) {
    Texture* t = TextureCache::shared().add("quad.png");
    // The bottom-right 16 x 16 points: yellow only.
    SpriteFrame* f = SpriteFrame::createWithTexture(t, Rect{16, 16, 16, 16});
    Sprite* s = Sprite::createWithFrame(f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->contentSize(), (Size{16, 16}));
    s->setPosition(50, 50);
    RenderImage* img = image();
    img->draw(s);
    // The sprite covers 42..58. The frame's rect counts y down from the top; read from the bottom
    // up it would show green here.
    EXPECT_EQ(at(img, 44, 56), kYellow);
    EXPECT_EQ(at(img, 56, 44), kYellow);
}

TEST_F(DrawTest, HundredSpritesOfOnePictureAreOneCall) {
    Node* root = Node::create();
    for (int i = 0; i < 100; ++i) {
        Sprite* s = Sprite::create("white.png");
        s->setPosition(static_cast<float>(i % 10) * 10, static_cast<float>(i / 10) * 10);
        // Every sprite has its own place and angle, such as number 37 at (70, 30) turned by 37
        // degrees. A single call is possible only if vertices are transformed before they are
        // joined into a batch.
        s->setRotation(static_cast<float>(i));
        root->addChild(s);
    }
    RenderImage* img = image();
    img->draw(root);
    EXPECT_EQ(img->geometryCalls(), 1);
}

TEST_F(DrawTest, PictureOrBlendChangesSplitTheBatch) {
    Node* root = Node::create();
    // Green and white alternate, so no sprite can join its neighbour's batch: 10 calls here, and
    // the additive one makes 11. Sorting by picture would need fewer calls but would change the
    // drawing order.
    for (int i = 0; i < 10; ++i) root->addChild(Sprite::create(i % 2 ? "white.png" : "green.png"));
    Sprite* additive = Sprite::create("green.png");
    additive->setBlendMode(BlendMode::Additive);
    root->addChild(additive);
    RenderImage* img = image();
    img->draw(root);
    EXPECT_EQ(img->geometryCalls(), 11);
}

TEST_F(DrawTest, ColorLayerBlendsOverWhatIsBelow) {
    Node* root = Node::create();
    ColorLayer* below = ColorLayer::create({255, 255, 255, 255}, 100, 100);
    ColorLayer* over = ColorLayer::create({0, 0, 255, 128}, 50, 100);
    root->addChild(below);
    root->addChild(over);
    RenderImage* img = image();
    img->draw(root);
    // White keeps 255 * 127 / 255 = 127 of red and green under the blue, whose own channel stays
    // at 255.
    EXPECT_TRUE(near(at(img, 25, 50), Color4{127, 127, 255, 255}, 3));
    EXPECT_EQ(at(img, 75, 50), kWhite);
}

TEST_F(DrawTest, ClipsNestAndIntersect) {
    RenderImage* img = image();
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(img->surface());
    {
        SdlCanvas canvas(r, SdlCanvas::imageMapping(1.0f, 100));
        DrawContext ctx{canvas, Affine::identity(), 255, {}};
        canvas.pushClip(Rect{10, 10, 50, 50});
        canvas.pushClip(Rect{40, 40, 50, 50});  // together: 40..60
        fillRect(ctx, Rect{0, 0, 100, 100}, kRed);
        canvas.popClip();
        canvas.popClip();
        fillRect(ctx, Rect{90, 90, 10, 10}, kGreen);  // no clip any more
        canvas.pushClip(Rect{0, 0, 5, 5});
        canvas.pushClip(Rect{50, 50, 5, 5});  // disjoint: nothing may show
        fillRect(ctx, Rect{0, 0, 100, 100}, kBlue);
        canvas.finish();
    }
    // SDL may still hold queued drawing, so it is flushed to the surface while the renderer exists
    // and before pixels are read.
    SDL_RenderFlush(r);
    SDL_DestroyRenderer(r);
    EXPECT_EQ(at(img, 50, 50), kRed);
    // 30 lies only in the first clip and 65 only in the second, so both have to apply at once.
    EXPECT_EQ(at(img, 30, 30), kBlack);
    EXPECT_EQ(at(img, 65, 65), kBlack);
    EXPECT_EQ(at(img, 95, 95), kGreen);
    EXPECT_EQ(at(img, 2, 2), kBlack);
    // Inside the last clip pushed but outside the one beneath it: blue here would mean the inner
    // clip had replaced the outer one.
    EXPECT_EQ(at(img, 52, 52), kRed);
}

TEST_F(DrawTest, PopClipWithoutPushIsRefused) {
    // Misuse is to be logged here, not asserted. The setting outlives this test, so it is turned
    // on again below.
    setMisuseAsserts(false);
    LogRecorder log;
    RenderImage* img = image();
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(img->surface());
    {
        SdlCanvas canvas(r, SdlCanvas::imageMapping(1.0f, 100));
        canvas.popClip();
        Vertex v[3];
        // Three vertices allow indices 0 to 2. The single 7 makes the canvas refuse the whole
        // draw, so no call is counted.
        uint16_t bad[3] = {0, 1, 7};
        canvas.drawTriangles(nullptr, BlendMode::Alpha, v, 3, bad, 3);
        EXPECT_EQ(canvas.geometryCalls(), 0);
    }
    SDL_DestroyRenderer(r);
    setMisuseAsserts(true);
    EXPECT_TRUE(log.contains("popClip"));
    EXPECT_TRUE(log.contains("index 7"));
}

TEST_F(DrawTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // 30 x 30 points: a 10-point red frame around a green centre.
    writePicture(dir / "frame.png", 60, 60, [](int x, int y) {
        bool edge = x < 20 || y < 20 || x >= 40 || y >= 40;
        return edge ? kRed : kGreen;
    });
    NineSliceSprite* n = NineSliceSprite::create("frame.png", Rect{}, Rect{10, 10, 10, 10});
    ASSERT_NE(n, nullptr);
    n->setAnchor({0, 0});
    // The caps stay 10 points wide, so the middle grows from 10 x 10 to 70 x 20 points, over x
    // 15..85 and y 40..60.
    n->setPreferredSize({90, 40});
    n->setPosition(5, 30);  // covers x 5..95, y 30..70
    RenderImage* img = image();
    img->draw(n);
    EXPECT_EQ(at(img, 10, 35), kRed);    // bottom-left corner
    EXPECT_EQ(at(img, 90, 65), kRed);    // top-right corner
    EXPECT_EQ(at(img, 50, 35), kRed);    // bottom edge, stretched
    // Stretching the whole picture evenly would widen the left border to 30 points, up to x 35,
    // and this would be red.
    EXPECT_EQ(at(img, 17, 50), kGreen);  // just inside the 10-point left cap
    EXPECT_EQ(at(img, 83, 50), kGreen);  // just inside the right cap
    EXPECT_EQ(at(img, 50, 50), kGreen);
    EXPECT_EQ(at(img, 3, 50), kBlack);
}

TEST_F(DrawTest, ScreenPictureMapsTheDesignOntoTheFrame) {
    Director& d = Director::shared();
    d.screen().setFrameSize({200, 100});
    d.screen().setDesignResolution({100, 50}, ResolutionPolicy::ExactFit);  // 2 pixels a point
    Scene* scene = Scene::create();
    ColorLayer* corner = ColorLayer::create({0, 255, 0, 255}, 10, 10);  // world 0..10
    scene->addChild(corner);
    d.runWithScene(scene);
    RenderImage* img = RenderImage::createForScreen(d.screen());
    ASSERT_NE(img, nullptr);
    img->clear(kBlack);
    img->drawFrame(d);
    EXPECT_EQ(img->pixelWidth(), 200);
    // The 10-point square is 20 pixels a side, filling columns 0..19 and rows 80..99. The next two
    // samples lie just right of it and just above it.
    EXPECT_EQ(img->pixelAt(5, 95), kGreen);  // world bottom left = pixel bottom left
    EXPECT_EQ(img->pixelAt(25, 95), kBlack);
    EXPECT_EQ(img->pixelAt(5, 75), kBlack);
}

TEST_F(DrawTest, FadeOverlayIsDrawnOverTheScene) {
    Director& d = Director::shared();
    d.screen().setFrameSize({100, 100});
    d.screen().setDesignResolution({100, 100}, ResolutionPolicy::ExactFit);
    Scene* a = Scene::create();
    a->addChild(ColorLayer::create({255, 255, 255, 255}, 100, 100));
    d.runWithScene(a);
    Scene* b = Scene::create();
    b->addChild(ColorLayer::create({255, 255, 255, 255}, 100, 100));
    d.replaceScene(b, 1.0f, Color3{0, 0, 0});
    d.step(0.5f);  // the middle of a fade through black
    RenderImage* img = RenderImage::createForScreen(d.screen());
    // With both scenes and the ground white, a dark centre can come only from the fade.
    img->clear(kWhite);
    img->drawFrame(d);
    Color4 c = img->pixelAt(50, 50);
    EXPECT_LT(c.r, 40) << "the fade's black should cover the white scenes";
}

TEST_F(DrawTest, BarsCoverWhatTheSceneDrawsPastTheAllowedShape) {
    Director& d = Director::shared();
    d.screen().setFrameSize({200, 100});  // 2:1, wider than allowed
    // Width over height may be 1 to 1.5, so a frame 100 high shows at most 150 across. The other
    // 50 pixels become bars of 25 on each side.
    d.screen().setAspectLimits(1.0f, 1.5f);
    d.screen().setBarColor(Color3{10, 20, 30});
    d.screen().setDesignResolution({150, 100}, ResolutionPolicy::NoBorder);  // the content's shape
    Scene* scene = Scene::create();
    // A layer far wider than the world: its sides run into the bars.
    ColorLayer* wide = ColorLayer::create({0, 255, 0, 255}, 400, 100);
    // Centred on the 150-point world, the layer spans -125..275, which is pixels -100..300. It
    // would fill the whole frame if the bars were not drawn after the scene.
    wide->setPosition(-125, 0);
    scene->addChild(wide);
    d.runWithScene(scene);
    RenderImage* img = RenderImage::createForScreen(d.screen());
    ASSERT_NE(img, nullptr);
    img->clear(kBlack);
    img->drawFrame(d);
    const Color4 bar{10, 20, 30, 255};
    // The content is pixels 25..175 across.
    EXPECT_EQ(img->pixelAt(5, 50), bar);
    EXPECT_EQ(img->pixelAt(24, 50), bar);
    EXPECT_EQ(img->pixelAt(26, 50), kGreen);
    EXPECT_EQ(img->pixelAt(174, 50), kGreen);
    EXPECT_EQ(img->pixelAt(176, 50), bar);
    EXPECT_EQ(img->pixelAt(195, 5), bar);
}

}  // namespace
