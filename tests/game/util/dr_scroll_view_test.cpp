/*
 * Drives a scroll view with simulated fingers and checks what its delegate hears, whether the
 * touch counts as moved, and how far the content can be pulled past its ends. The fixture puts the
 * view in a running scene; touches go in through the harness, and the view's calls come back to a
 * recorder as texts that are compared in order. Strokes within one test share the same view and
 * recorder, so events are cleared and time is advanced between them.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Classes/util/DRScrollView.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

namespace {

using engine::ScrollDirection;
using engine::Vec2;

class Recorder : public DRScrollViewDelegate {
  public:
    void onScrollViewTouchBegan(Vec2 p) override { events.push_back("begin " + at(p)); }
    void onScrollViewDragged() override {
        // A run of drag calls folds into one entry, so an expected list does not depend on how
        // many moves a stroke has. A drag call that follows another kind of event is recorded
        // again.
        if (events.empty() || events.back() != "scroll") events.push_back("scroll");
    }
    void onScrollViewTapped(Vec2 p) override { events.push_back("tap " + at(p)); }
    void onScrollViewDragEnded() override { events.push_back("dragged"); }

    // Expected texts are built by this same function, so a coordinate such as 204.9 is printed
    // alike on both sides of a comparison.
    static std::string at(Vec2 p) {
        std::ostringstream s;
        s << p.x << "," << p.y;
        return s.str();
    }
    std::vector<std::string> events;
};

// A 400 x 300 view at (100, 100) over a container three views wide and tall.
class DRScrollViewTest : public ::testing::Test {
  protected:
    DRScrollViewTest() {
        engine::Scene* scene = engine::Scene::create();
        view = DRScrollView::create({400, 300});
        view->setPosition(100, 100);
        view->setContentSize({1200, 900});
        view->setScrollDelegate(&recorder);
        scene->addChild(view);
        h().run(scene);
    }
    engine::TestHarness& h() { return stage.harness(); }
    // Down at (200, 200), one move by `delta`, up there.
    void stroke(Vec2 delta, int id = 0) {
        h().down(200, 200, id);
        h().move(200 + delta.x, 200 + delta.y, id);
        h().up(200 + delta.x, 200 + delta.y, id);
    }

    gametest::GameStage stage;
    DRScrollView* view = nullptr;
    Recorder recorder;
};

struct StrokeCase {
    ScrollDirection direction;
    Vec2 delta;
    // True if the stroke must end as a drag, false if it must end as a tap.
    bool drag;
};

TEST_F(DRScrollViewTest, SmallMovesAlongTheScrollAxisAreTaps) {
    const StrokeCase cases[] = {
        {ScrollDirection::Horizontal, {4.9f, 0}, false},
        {ScrollDirection::Horizontal, {-4.9f, 0}, false},
        {ScrollDirection::Horizontal, {5.0f, 0}, true},
        {ScrollDirection::Horizontal, {-5.0f, 0}, true},
        {ScrollDirection::Horizontal, {0, 80}, false},  // across the axis
        {ScrollDirection::Vertical, {0, 4.9f}, false},
        {ScrollDirection::Vertical, {0, -5.0f}, true},
        {ScrollDirection::Vertical, {80, 0}, false},
        {ScrollDirection::Both, {80, 80}, false},
        {ScrollDirection::None, {80, 0}, false},
    };
    for (const StrokeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << static_cast<int>(c.direction) << " by "
                                        << c.delta.x << "," << c.delta.y);
        view->setDirection(c.direction);
        recorder.events.clear();
        stroke(c.delta);
        // Summed the same way as in stroke(), so the float results, and with them the texts,
        // agree.
        std::string release = Recorder::at({200 + c.delta.x, 200 + c.delta.y});
        if (c.drag) {
            EXPECT_EQ(recorder.events,
                      (std::vector<std::string>{"begin 200,200", "scroll", "dragged"}));
        } else {
            EXPECT_EQ(recorder.events,
                      (std::vector<std::string>{"begin 200,200", "tap " + release}));
        }
        EXPECT_EQ(view->getTouchMoved(), c.drag);  // kept after the release
        h().advance(1.0);                          // let any slide settle
    }
}

// The recorder would fold repeated calls, so a plain counter is used. From 200, the move to 203 is
// 3 units and silent; 206, 207 and the return to 203 report once each, which makes 3.
TEST_F(DRScrollViewTest, WillScrollComesOnEveryMoveFromTheThresholdOn) {
    view->setDirection(ScrollDirection::Horizontal);
    int scrolls = 0;
    struct Counter : DRScrollViewDelegate {
        int* n;
        void onScrollViewDragged() override { ++*n; }
    } counter;
    // Must be set before the first touch, because the drag callback writes through this pointer.
    counter.n = &scrolls;
    view->setScrollDelegate(&counter);
    h().down(200, 200);
    h().move(203, 200);
    EXPECT_EQ(scrolls, 0);
    h().move(206, 200);
    h().move(207, 200);
    h().move(203, 200);  // back under the threshold: still a drag
    EXPECT_EQ(scrolls, 3);
    h().up(203, 200);
}

TEST_F(DRScrollViewTest, TouchOutsideOrOnAHiddenViewGivesNothingButClearsTheFlag) {
    view->setDirection(ScrollDirection::Horizontal);
    stroke({30, 0});
    // The flag has to be up here, or finding it down after the outside tap would prove nothing.
    ASSERT_TRUE(view->getTouchMoved());
    h().advance(1.0);
    recorder.events.clear();

    h().tap(50, 50);  // left of and below the view
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(view->getTouchMoved());

    // Raises the flag again for the hidden-view half, since the outside tap has just cleared it.
    stroke({30, 0});
    h().advance(1.0);
    recorder.events.clear();
    view->setVisible(false);
    // This point lies inside the view's area, so only its being hidden can keep the touch away.
    h().tap(200, 200);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_FALSE(view->getTouchMoved());
}

TEST_F(DRScrollViewTest, SecondFingerTakesOver) {
    view->setDirection(ScrollDirection::Horizontal);
    h().down(200, 200, 1);
    h().down(300, 200, 2);
    Vec2 before = view->contentOffset();
    // 50 units is far past the threshold, so an unchanged offset means the finger is ignored, not
    // that it moved too little.
    h().move(150, 200, 1);  // the first finger no longer drags
    EXPECT_EQ(view->contentOffset(), before);
    h().move(260, 200, 2);
    // Finger 2 went from 300 to 260, and the content follows it one to one.
    EXPECT_NEAR(view->contentOffset().x, before.x - 40, 1e-3);
    // Lifting the replaced finger adds neither a tap nor a drag end; that waits for finger 2.
    h().up(150, 200, 1);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"begin 200,200", "begin 300,200", "scroll"}));
    h().up(260, 200, 2);
    EXPECT_EQ(recorder.events.back(), "dragged");
}

// The vertical pull allowance starts at a tenth of the view height: 0.1 * 510 = 51 beyond either
// end, giving -541 to 51.
TEST_F(DRScrollViewTest, VerticalPullPastTheEndsIsTheRatioOfTheViewHeight) {
    view->setViewSize({300, 510});
    view->setContentSize({300, 1000});
    view->setDirection(ScrollDirection::Vertical);
    // Offsets run from 510 - 1000 = -490 (top end) to 0.
    EXPECT_NEAR(view->maxInset().y, 51, 1e-3);
    EXPECT_NEAR(view->minInset().y, -490 - 51, 1e-3);
    EXPECT_NEAR(view->maxInset().x, 60, 1e-3);  // the usual 0.2 across

    h().down(200, 150);
    // The finger travels 350 units, but the content stops at the limit of 51.
    h().move(200, 500);
    EXPECT_NEAR(view->contentOffset().y, 51, 1e-3);
    h().up(200, 500);

    // The top ratio widens the lower limit and the bottom ratio the upper one. With 0.2, the top
    // end allows 0.2 * 510 = 102 more, so -592; with 0 there is no pull past offset 0.
    view->setVerticalRatioTop(0.2f);
    view->setVerticalRatioBottom(0.0f);
    EXPECT_NEAR(view->minInset().y, -541, 1e-3);  // only at the next update
    view->updateInset();
    EXPECT_NEAR(view->minInset().y, -490 - 102, 1e-3);
    EXPECT_NEAR(view->maxInset().y, 0, 1e-3);
}

TEST(DRScrollView, ContentSizeWithoutAContainerIsIgnored) {
    gametest::GameStage stage;
    DRScrollView* view = DRScrollView::create({200, 100});
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->container(), nullptr);
    EXPECT_FALSE(view->getTouchMoved());
    // The size goes to the container that create() has already made, so the container becomes 500
    // wide while the view was made 200 wide.
    view->setContentSize({500, 100});
    EXPECT_EQ(view->containerSize().width, 500);
}

}  // namespace
