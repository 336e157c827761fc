#include <gtest/gtest.h>

#include <vector>

#include "Classes/Component/TouchLayer.h"
#include "engine/core/director.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/menu.h"
#include "tests/game/game_test.h"

namespace {

class Recorder : public TouchLayerDelegate {
  public:
    void onCaughtTouchBegan(engine::Vec2 point) override { began.push_back(point); }
    void onCaughtTouchMoved(engine::Vec2 delta) override { moves.push_back(delta); }
    std::vector<engine::Vec2> began;
    std::vector<engine::Vec2> moves;
};

class Probe : public engine::TouchHandler {
  public:
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// The catcher inside a parent that is moved and scaled, as the rescue scene's
// background is.
class TouchLayerTest : public ::testing::Test {
  protected:
    TouchLayerTest() {
        engine::Scene* scene = engine::Scene::create();
        parent = engine::Node::create();
        parent->setPosition(100, 50);
        parent->setScale(2);
        scene->addChild(parent);
        catcher = TouchLayer::create();
        catcher->setTouchDelegate(&recorder);
        parent->addChild(catcher);
        h().run(scene);
    }
    engine::TestHarness& h() { return stage.harness(); }
    engine::TouchDispatcher& touches() { return *engine::Director::shared().touchDispatcher(); }

    gametest::GameStage stage;
    engine::Node* parent = nullptr;
    TouchLayer* catcher = nullptr;
    Recorder recorder;
};

TEST_F(TouchLayerTest, ReportsWhereATouchBeganInItsParentsSpace) {
    h().tap(300, 250);
    ASSERT_EQ(recorder.began.size(), 1u);
    EXPECT_FLOAT_EQ(recorder.began[0].x, 100);
    EXPECT_FLOAT_EQ(recorder.began[0].y, 100);
    EXPECT_TRUE(recorder.moves.empty());
}

// Measured in the parent's space too (scaled by 2 here), so a piece moved
// by the deltas keeps under the finger.
TEST_F(TouchLayerTest, ReportsEachMoveAsTheFingersStepSinceTheLastEvent) {
    h().down(300, 250);
    h().move(310, 250);
    h().move(310, 230);
    h().move(280, 250);
    h().up(280, 250);
    ASSERT_EQ(recorder.moves.size(), 3u);
    const engine::Vec2 expected[] = {{5, 0}, {0, -10}, {-15, 10}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(recorder.moves[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(recorder.moves[i].y, expected[i].y) << i;
    }
}

TEST_F(TouchLayerTest, ClaimsEveryTouchEvenWithoutADelegate) {
    catcher->setTouchDelegate(nullptr);
    h().down(300, 250);
    // Held by the catcher: a delegate set now hears the rest of that touch.
    catcher->setTouchDelegate(&recorder);
    h().move(320, 250);
    h().up(320, 250);
    ASSERT_EQ(recorder.moves.size(), 1u);
    EXPECT_FLOAT_EQ(recorder.moves[0].x, 10);
    EXPECT_TRUE(recorder.began.empty());
}

TEST_F(TouchLayerTest, ComesAfterTheMenusAndLetsLaterHandlersSeeTheTouchToo) {
    // Priority -127, not swallowing: a swallowing menu at -128 takes the touch
    // first; a handler at -126 still gets what the catcher took.
    Probe menu, later;
    touches().addHandler(&later, -126, true);
    h().tap(300, 250);
    EXPECT_EQ(recorder.began.size(), 1u);
    EXPECT_EQ(later.began, 1);

    touches().addHandler(&menu, engine::kMenuTouchPriority, true);
    h().tap(300, 250);
    EXPECT_EQ(menu.began, 1);
    EXPECT_EQ(recorder.began.size(), 1u);
    EXPECT_EQ(later.began, 1);
    touches().removeHandler(&menu);
    touches().removeHandler(&later);
}

TEST_F(TouchLayerTest, HearsTouchesOnlyWhileOnStage) {
    EXPECT_TRUE(touches().hasHandler(catcher));
    engine::RefPtr<TouchLayer> keep(catcher);
    catcher->removeFromParent();
    EXPECT_FALSE(touches().hasHandler(catcher));
    h().tap(300, 250);
    EXPECT_TRUE(recorder.began.empty());
}

}  // namespace
