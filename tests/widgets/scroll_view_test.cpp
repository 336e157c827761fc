/*
 * Drives scroll views with scripted touches and stepped frames, then checks the offset, the drag
 * and scroll flags, and the recorded drawing. Most tests share a fixture that puts one horizontal
 * view in a running scene; the last two build their own harness and view. A typical test presses
 * and moves a finger, releases or cancels it, then advances time so that sliding or bouncing can
 * finish before the resting offset is read. Offsets are zero or negative along the scrolling axis,
 * so dragging left or down makes them smaller.
 */
#include "engine/widgets/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/director.h"
#include "engine/harness/test_harness.h"
#include "widget_fixture.h"

namespace engine {
namespace {

struct Counter : ScrollViewDelegate {
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
};

// A 300 x 200 view at (100, 100) over a 900 x 200 strip, scrolling sideways:
// offsets run from -600 to 0, and a finger may pull 60 past either end.
class ScrollViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view_ = ScrollView::create({300, 200});
        view_->setDirection(ScrollDirection::Horizontal);
        view_->setPosition(100, 100);
        view_->setContentSize({900, 200});
        view_->setDelegate(&counter_);
        // Gives the container something to draw; the clipping test needs at least one recorded
        // draw call.
        view_->container()->addChild(testing::fakeSprite(900, 200));
        Scene* scene = Scene::create();
        scene->addChild(view_);
        h_.run(scene);
    }
    float x() const { return view_->contentOffset().x; }
    // Down, `steps` moves of `dx` each, one frame apart, no release.
    void pull(float fromX, float dx, int steps) {
        // Positions are computed from fromX, so the whole pull is steps * dx: pull(150, 40, 6)
        // ends at 390, and the caller must lift or cancel the finger there. The height of 200 lies
        // inside the view, which spans 100 to 300.
        h_.down(fromX, 200);
        for (int i = 1; i <= steps; ++i) h_.move(fromX + dx * static_cast<float>(i), 200);
    }

    // Constructed before SetUp runs, so the harness exists before the view and scene are created.
    TestHarness h_;
    ScrollView* view_ = nullptr;
    Counter counter_;
};

// The far end is the view width less the content width, 300 - 900 = -600; the insets widen the
// range by 60 on both sides.
TEST_F(ScrollViewTest, OffsetsAndInsets) {
    EXPECT_EQ(view_->minContainerOffset(), (Vec2{-600, 0}));
    EXPECT_EQ(view_->maxContainerOffset(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(view_->minInset().x, -660);
    EXPECT_FLOAT_EQ(view_->maxInset().x, 60);
}

TEST_F(ScrollViewTest, DragMovesTheContainerAlongItsDirectionOnly) {
    // The finger travels 100 left and 60 up; only the sideways part may reach the offset.
    h_.down(400, 200);
    h_.move(350, 230);
    h_.move(300, 260);
    EXPECT_TRUE(view_->isDragging());
    EXPECT_TRUE(view_->isTouchMoved());
    EXPECT_FLOAT_EQ(x(), -100);
    EXPECT_FLOAT_EQ(view_->contentOffset().y, 0);
    EXPECT_GT(counter_.scrolls, 0);
    h_.up(300, 260);
    EXPECT_FALSE(view_->isDragging());
}

TEST_F(ScrollViewTest, InsetsLimitThePullAndTheContentBouncesBack) {
    pull(150, 40, 6);  // 240 to the right, past the start
    EXPECT_FLOAT_EQ(x(), 60);
    h_.up(390, 200);
    h_.advance(1.0);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_FALSE(view_->isScrolling());

    view_->setContentOffset({-580, 0});
    // Unclamped this would reach -580 - 200 = -780, so the pull has to stop at the inset, -660.
    pull(390, -20, 10);  // 200 to the left, past the far end
    EXPECT_FLOAT_EQ(x(), -660);
    h_.up(190, 200);
    h_.advance(1.0);
    EXPECT_FLOAT_EQ(x(), -600);
}

TEST_F(ScrollViewTest, KeepsSlidingAfterAQuickFlickThenStops) {
    pull(380, -20, 3);  // -60, moving 20 points a frame
    h_.up(320, 200);
    float atRelease = x();
    h_.frames(5);
    float after5 = x();
    // If a frame keeps 0.95 of the previous step, five frames cover about 86 points, so 40 leaves
    // a wide margin.
    EXPECT_LT(after5, atRelease - 40);  // still travelling
    h_.advance(5.0);
    float settled = x();
    EXPECT_FALSE(view_->isScrolling());
    h_.advance(1.0);
    EXPECT_FLOAT_EQ(x(), settled);
    EXPECT_LT(settled, after5);
    EXPECT_GE(settled, -600);
    // Roughly 20 / (1 - 0.95) = 400 points of travel at most.
    EXPECT_GT(settled, -60 - 400 - 1);
}

TEST_F(ScrollViewTest, AFlickPastTheEndComesBackInside) {
    view_->setContentOffset({-580, 0});
    // Ends at -580 - 60 = -640, beyond the resting limit of -600 but short of the -660 inset, so
    // the release happens while still moving outward.
    pull(400, -30, 2);
    h_.up(340, 200);
    h_.advance(2.0);
    EXPECT_FLOAT_EQ(x(), -600);
}

TEST_F(ScrollViewTest, ANewTouchStopsTheSlide) {
    pull(380, -20, 3);
    h_.up(320, 200);
    h_.frames(2);
    h_.down(300, 200);
    // Read after the touch lands, so the slide's first two frames are already included and further
    // drift would show.
    float held = x();
    h_.frames(10);
    EXPECT_FLOAT_EQ(x(), held);
    h_.up(300, 200);
}

TEST_F(ScrollViewTest, CancelledPullSettlesInside) {
    pull(150, 40, 3);
    // The pull must really be past the start, or the settling check below would prove nothing.
    EXPECT_GT(x(), 0);
    h_.cancel();
    h_.advance(1.0);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_FALSE(view_->isDragging());
}

TEST_F(ScrollViewTest, RefusesTouchesOutsideItsRectOrWhenHiddenOrDisabled) {
    struct Case {
        const char* name;
        Vec2 at;
        bool visible, enabled;
    };
    const Case cases[] = {
        {"left of the view", {90, 200}, true, true},
        {"above the view", {200, 310}, true, true},
        {"hidden", {200, 200}, false, true},
        {"touch disabled", {200, 200}, true, false},
    };
    // Each case sets both flags, so nothing carries over from the one before. Had the touch been
    // accepted, the 50-point move would leave the offset at -50.
    for (const Case& c : cases) {
        view_->setVisible(c.visible);
        view_->setTouchEnabled(c.enabled);
        h_.down(c.at.x, c.at.y);
        h_.move(c.at.x - 50, c.at.y);
        EXPECT_FALSE(view_->isDragging()) << c.name;
        EXPECT_FLOAT_EQ(x(), 0) << c.name;
        h_.up(c.at.x - 50, c.at.y);
    }
}

TEST_F(ScrollViewTest, TouchesOffMidDragForgetTheFingerAndSettle) {
    pull(150, 40, 3);
    view_->setTouchEnabled(false);
    EXPECT_FALSE(view_->isDragging());
    h_.up(270, 200);
    h_.advance(1.0);
    EXPECT_FLOAT_EQ(x(), 0);
    view_->setTouchEnabled(true);
    // Starts from rest at 0, so exactly -40 shows that the abandoned finger left nothing behind to
    // add to the new drag.
    pull(300, -20, 2);
    EXPECT_FLOAT_EQ(x(), -40);
    h_.up(260, 200);
}

TEST_F(ScrollViewTest, AnimatedOffsetGetsThereInTheBounceTime) {
    view_->setContentOffset({-300, 0}, true);
    // The animated call must not jump: the offset changes only once frames run.
    EXPECT_FLOAT_EQ(x(), 0);
    h_.advance(ScrollView::kBounceSeconds + 0.05);
    EXPECT_FLOAT_EQ(x(), -300);
    EXPECT_FALSE(view_->isScrolling());
}

TEST_F(ScrollViewTest, ClipsItsChildrenToTheViewRectangle) {
    RecordingCanvas canvas;
    Director::shared().drawFrame(canvas);
    // Asserted rather than expected, because the next line indexes the first clip.
    ASSERT_EQ(canvas.clips().size(), 1u);
    EXPECT_EQ(canvas.clips()[0], (Rect{100, 100, 300, 200}));
    // Without a draw call the loop below would pass without checking anything.
    ASSERT_FALSE(canvas.calls().empty());
    for (const auto& call : canvas.calls()) EXPECT_EQ(call.clipDepth, 1);

    view_->setClippingToBounds(false);
    // Drops the first frame's records so the last check sees only the unclipped frame.
    canvas.clear();
    Director::shared().drawFrame(canvas);
    EXPECT_TRUE(canvas.clips().empty());
}

// Content smaller than the view has no scroll range, so both limits coincide. With y pointing up,
// touching the top means an offset of 200 - 50 = 150.
TEST(ScrollViewShortContent, RestsAgainstTheTopAndLeft) {
    TestHarness h;
    ScrollView* view = ScrollView::create({300, 200});
    view->setContentSize({100, 50});
    EXPECT_EQ(view->minContainerOffset(), (Vec2{0, 150}));
    EXPECT_EQ(view->maxContainerOffset(), (Vec2{0, 150}));
}

// A refinement of the kind the game makes: its own insets, and every touch
// starting from a clean slate so a second finger takes over from the first.
class PickerView : public ScrollView {
  public:
    static PickerView* create(Size size) {
        auto* v = new PickerView();
        v->initWithViewSize(size);
        v->autorelease();
        return v;
    }
    void updateInset() override {
        // With no container the insets stay as they were.
        if (!container()) return;
        // For a 300 x 510 view the margins are 60 sideways and 51 vertically.
        maxInset_ = maxContainerOffset() + Vec2{viewSize().width * 0.2f, viewSize().height * 0.1f};
        minInset_ = minContainerOffset() - Vec2{viewSize().width * 0.2f, viewSize().height * 0.1f};
    }
    void setContentSize(Size size) override { ScrollView::setContentSize(size); }
    bool touchBegan(Touch* touch) override {
        setTouchMoved(false);
        // Must come before the base call, which then registers the new touch as the only one
        // tracked.
        trackedTouches().clear();
        touchMoved_ = false;
        return ScrollView::touchBegan(touch);
    }
    size_t tracked() { return trackedTouches().size(); }
};

TEST(ScrollViewSubclass, OwnInsetsAndCleanStartsAreReachable) {
    TestHarness h;
    PickerView* view = PickerView::create({300, 510});
    view->setDirection(ScrollDirection::Vertical);
    view->setContentSize({300, 1500});
    Scene* scene = Scene::create();
    scene->addChild(view);
    h.run(scene);
    // Content starts at its top: offset -990. Pulling it down past the top
    // stops 51 points past the end.
    view->setContentOffset(view->minContainerOffset());
    h.down(150, 200);
    // The finger moves 200 down, which would give -1190; the inset holds it at -1041.
    for (int i = 1; i <= 10; ++i) h.move(150, 200 - 20.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(view->contentOffset().y, -990 - 51);

    // A second finger takes over: the first is no longer tracked.
    h.down(150, 300, 1);
    EXPECT_EQ(view->tracked(), 1u);
    float before = view->contentOffset().y;
    h.move(150, 100, 0);  // the old finger moves: ignored
    EXPECT_FLOAT_EQ(view->contentOffset().y, before);
    // Moves up 20 from where this finger landed, back towards the resting limit, so the inset does
    // not cut the change short.
    h.move(150, 320, 1);
    EXPECT_FLOAT_EQ(view->contentOffset().y, before + 20);
    h.up(150, 320, 1);
    h.up(150, 100, 0);
    h.advance(2.0);
    EXPECT_FLOAT_EQ(view->contentOffset().y, -990);
}

}  // namespace
}  // namespace engine
