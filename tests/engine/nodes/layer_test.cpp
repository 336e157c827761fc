/*
 * Checks the size, drawing and touch registration of layers. Sizes are compared with the design
 * resolution or visible area set on the shared director's screen. Drawing is checked by visiting a
 * node with a canvas that records its calls, then reading back vertices and colours. The touch
 * test runs a scene and watches the director's dispatcher as layers go on and off the stage.
 */
#include "engine/core/canvas.h"
#include "engine/core/touch_dispatcher.h"
#include "tests/engine/nodes/node_fixture.h"

namespace nodes_test {
namespace {

using engine::ColorLayer;
using engine::Director;
using engine::RecordingCanvas;

class LayerTest : public SceneGraphTest {};

TEST_F(LayerTest, LayersAndScenesFillTheVisibleAreaAndIgnoreTheirAnchor) {
    Director::shared().screen().setFrameSize({1920, 1080});
    Director::shared().screen().setDesignResolution({1024, 768}, engine::ResolutionPolicy::ShowAll);
    auto* layer = engine::Layer::create();
    auto* scene = engine::Scene::create();
    // The casts give the braced list a single element type; without them Layer and Scene pointers
    // could not be deduced together.
    for (engine::Node* n : {static_cast<engine::Node*>(layer), static_cast<engine::Node*>(scene)}) {
        EXPECT_EQ(n->contentSize(), (engine::Size{1024, 768}));
        EXPECT_TRUE(n->anchorIgnoredForPosition());
        EXPECT_EQ(n->anchor(), (engine::Vec2{0.5f, 0.5f}));
    }
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->boundingBox().origin, (engine::Vec2{10, 20}));
    layer->setAnchorIgnoredForPosition(false);
    // Once the anchor counts, the box shifts by half the size: 0.5 * 1024 = 512 and 0.5 * 768 =
    // 384, so the origin moves from (10, 20) to (-502, -364).
    EXPECT_EQ(layer->boundingBox().origin, (engine::Vec2{10 - 512, 20 - 384}));
}

TEST_F(LayerTest, ColorLayerDrawsTwoUntexturedTrianglesInItsColour) {
    auto* layer = ColorLayer::create({10, 20, 30, 128}, 100, 50);
    layer->setPosition(5, 6);
    RecordingCanvas canvas;
    layer->visit(canvas, engine::Affine::identity());
    ASSERT_EQ(canvas.calls().size(), 1u);
    const auto& call = canvas.calls()[0];
    EXPECT_EQ(call.texture, nullptr);
    EXPECT_EQ(call.indices.size(), 6u);
    ASSERT_EQ(call.vertices.size(), 4u);
    // Only the extent is checked, so the order of the corners is left open. Placed at (5, 6) with
    // size 100 by 50, the layer must span x from 5 to 105 and y from 6 to 56.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : call.vertices) {
        EXPECT_EQ(v.r, 10);
        EXPECT_EQ(v.g, 20);
        EXPECT_EQ(v.b, 30);
        EXPECT_EQ(v.a, 128);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_EQ(minX, 5);
    EXPECT_EQ(maxX, 105);
    EXPECT_EQ(minY, 6);
    EXPECT_EQ(maxY, 56);
}

TEST_F(LayerTest, ColorLayerFadesWithACascadingParent) {
    auto* parent = engine::Node::create();
    parent->setCascadesOpacity(true);
    // 51 is a fifth of 255, so a fully opaque child must come out with alpha 255 * 51 / 255 = 51.
    parent->setOpacity(51);
    auto* layer = ColorLayer::create({255, 255, 255, 255}, 10, 10);
    parent->addChild(layer);
    RecordingCanvas canvas;
    parent->visit(canvas, engine::Affine::identity());
    ASSERT_EQ(canvas.calls().size(), 1u);
    EXPECT_EQ(canvas.calls()[0].vertices[0].a, 51);
}

TEST_F(LayerTest, TouchLayerRegistersOnlyWhileOnStageAndAfterItsChildLayers) {
    engine::TouchDispatcher* touches = Director::shared().touchDispatcher();
    Journal began;
    struct Grabber : engine::Layer {
        Journal* log;
        std::string name;
        // The comma expression logs the name and then returns false; declining lets the dispatcher
        // go on to the next layer, so both names appear.
        bool touchBegan(engine::Touch*) override { return log->push_back(name), false; }
    };
    auto make = [&](const std::string& name) {
        auto* g = new Grabber();
        g->init();
        g->log = &began;
        g->name = name;
        g->autorelease();
        // Enabled while still off the stage, which must not register anything yet: the handler
        // count stays 0 until the scene runs.
        g->setTouchEnabled(true);
        return g;
    };
    auto* scene = engine::Scene::create();
    auto* main = make("main");
    main->addChild(make("child"));
    scene->addChild(main);
    EXPECT_EQ(touches->handlerCount(), 0u);
    Director::shared().runWithScene(scene);
    EXPECT_EQ(touches->handlerCount(), 2u);
    // Equal priority: the newest registered is asked first, and the main layer
    // registered after its child.
    touches->touchDown(1, {1, 1});
    EXPECT_EQ(began, (Journal{"main", "child"}));
    // Switching touch off unregisters main at once while it stays on stage, leaving the child.
    // Removing main then takes the child off the stage too, and the count drops to 0.
    main->setTouchEnabled(false);
    EXPECT_EQ(touches->handlerCount(), 1u);
    scene->removeChild(main);
    EXPECT_EQ(touches->handlerCount(), 0u);
}

}  // namespace
}  // namespace nodes_test

namespace {

// A full-window layer placed at (0, 0) must cover what the screen shows on
// every screen shape, also where the visible area is cropped from the design
// resolution (a dimmer that missed a band at the top would look broken).
TEST(LayerSize, DefaultLayerCoversTheVisibleAreaOnEveryShape) {
    struct Shape {
        engine::Size frame, design;
    };
    // All three designs are 4:3. The first frame matches that shape, the second is wider at 16:9
    // and the third narrower at 5:4, so cropping is tried in both directions.
    for (Shape s : {Shape{{1024, 768}, {1024, 768}}, Shape{{1920, 1080}, {1365.333f, 1024}},
                    Shape{{1280, 1024}, {1092.267f, 819.2f}}}) {
        engine::Director::shared().reset();
        auto& screen = engine::Director::shared().screen();
        screen.setFrameSize(s.frame);
        screen.setDesignResolution(s.design, engine::ResolutionPolicy::NoBorder);
        engine::ColorLayer* dim = engine::ColorLayer::create({0, 0, 0, 150});
        engine::Rect box{{0, 0}, dim->contentSize()};
        engine::Rect visible = screen.visibleRect();
        // The design sizes are rounded decimals held as floats, so each edge is allowed to differ
        // by 0.01.
        EXPECT_LE(box.minX(), visible.minX() + 0.01f);
        EXPECT_LE(box.minY(), visible.minY() + 0.01f);
        EXPECT_GE(box.maxX(), visible.maxX() - 0.01f);
        EXPECT_GE(box.maxY(), visible.maxY() - 0.01f);
    }
    // This test has no fixture, so it must itself restore the shared director and empty the
    // autorelease pool for the tests that follow.
    engine::Director::shared().reset();
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
