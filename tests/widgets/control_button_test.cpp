/*
 * Checks when a press on a button counts, by sending finger input through the test harness to a
 * running scene. The fixture puts one button on the stage with a target that records its events,
 * and the tests compare that record and the highlight after downs, moves, ups and cancels. The
 * coordinates in the tests rest on the rectangle set up in SetUp, so resizing or moving the button
 * there changes which points count as inside. Tests outside the fixture cover buttons in a scroll
 * view and creation without a background.
 */
#include "engine/widgets/control_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/harness/test_harness.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/scroll_view.h"
#include "widget_fixture.h"

namespace engine {
namespace {

using testing::fakeNineSlice;
using testing::fakeSprite;

struct Target : Ref {
    std::vector<ControlEvent> events;
    void onPress(Ref*, ControlEvent e) { events.push_back(e); }
};

// A 120 x 80 button centred at (300, 300): x 240..360, y 260..340.
class ControlButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target_ = new Target();
        target_->autorelease();
        button_ = ControlButton::create(fakeNineSlice(60, 60, "Content/truck.png"));
        ASSERT_NE(button_, nullptr);
        button_->setPreferredSize({120, 80});
        button_->setPosition(300, 300);
        button_->setTouchUpInside(target_.get(), &Target::onPress);
        Scene* scene = Scene::create();
        scene->addChild(button_);
        h_.run(scene);
    }
    // Declared first, so it is built before the target and destroyed after it.
    TestHarness h_;
    RefPtr<Target> target_;
    ControlButton* button_ = nullptr;
};

TEST_F(ControlButtonTest, FiresOnlyWhenReleasedInside) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        size_t presses;
    };
    // The first point is the down, the last the up, and those between are moves, so a two-point
    // path has no move. A path that leaves repeats its end point, so that the finger moves there
    // before it lifts. The corner case at (245, 265) is 5 points inside the left and bottom edges.
    const Case cases[] = {
        {"tap in the middle", {{300, 300}, {300, 300}}, 1},
        {"tap near a corner", {{245, 265}, {245, 265}}, 1},
        {"released outside", {{300, 300}, {500, 300}, {500, 300}}, 0},
        {"out and back in", {{300, 300}, {500, 300}, {310, 310}, {310, 310}}, 1},
        {"began outside, released inside", {{500, 300}, {300, 300}, {300, 300}}, 0},
    };
    for (const Case& c : cases) {
        target_->events.clear();
        h_.down(c.path.front().x, c.path.front().y);
        for (size_t i = 1; i + 1 < c.path.size(); ++i) h_.move(c.path[i].x, c.path[i].y);
        h_.up(c.path.back().x, c.path.back().y);
        EXPECT_EQ(target_->events.size(), c.presses) << c.name;
        EXPECT_FALSE(button_->isHighlighted()) << c.name;
    }
    // The last case ends with no events, so a fresh press is needed before back() can be read.
    h_.tap(300, 300);
    ASSERT_FALSE(target_->events.empty());
    EXPECT_EQ(target_->events.back(), ControlEvent::TouchUpInside);
}

TEST_F(ControlButtonTest, HighlightedWhileTheFingerIsOverIt) {
    h_.down(300, 300);
    EXPECT_TRUE(button_->isHighlighted());
    h_.move(400, 300);
    EXPECT_FALSE(button_->isHighlighted());
    h_.move(300, 310);
    EXPECT_TRUE(button_->isHighlighted());
    // The finger is over the button here, where an up would have fired, so the empty record shows
    // that a cancel is not taken for a release.
    h_.cancel();
    EXPECT_FALSE(button_->isHighlighted());
    EXPECT_TRUE(target_->events.empty());
}

TEST_F(ControlButtonTest, TouchDisabledOrDisabledDoesNothing) {
    button_->setTouchEnabled(false);
    h_.tap(300, 300);
    EXPECT_TRUE(target_->events.empty());
    // Touch is turned back on first, so that the next tap tests the enabled flag alone.
    button_->setTouchEnabled(true);
    button_->setEnabled(false);
    h_.tap(300, 300);
    EXPECT_TRUE(target_->events.empty());
    button_->setEnabled(true);
    h_.tap(300, 300);
    EXPECT_EQ(target_->events.size(), 1u);
}

TEST_F(ControlButtonTest, OpacityGoesToTheBackgroundNotToOtherChildren) {
    Sprite* extra = fakeSprite(20, 20);
    button_->addChild(extra);
    button_->setOpacity(0);
    EXPECT_EQ(button_->background()->opacity(), 0);
    EXPECT_EQ(extra->displayedOpacity(), 255);
    EXPECT_EQ(button_->imageFile(), "Content/truck.png");
}

// The button's own press may take it off the stage (a dialog's yes closing
// the dialog): the press counts once, the button leaves, and a second tap
// where it stood reaches nothing.
TEST_F(ControlButtonTest, CallbackMayRemoveTheButton) {
    // The lambda takes the place of the target from SetUp, which is why that target's record must
    // still be empty at the end.
    ControlButton* b = button_;
    int presses = 0;
    button_->setTouchUpInside([b, &presses](Ref*, ControlEvent) {
        ++presses;
        b->removeFromParent();
    });
    // Read before the tap, because the button has no parent once its callback has run.
    Node* stage = button_->parent();
    ASSERT_NE(stage, nullptr);
    h_.tap(300, 300);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(stage->childCount(), 0);
    EXPECT_EQ(h_.find("ControlButton"), nullptr);
    h_.frames(2);
    h_.tap(300, 300);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(target_->events.empty());
}

// In a scroll view the view sees the touch first and lets it through; a drag
// still ends with the button's touch-up-inside (the game asks the view whether
// the finger moved), and a button scrolled out of sight cannot be pressed.
TEST(ControlButtonInScrollView, GetsTheTapAfterTheViewAndNotOutsideIt) {
    TestHarness h;
    RefPtr<Target> target(new Target());
    // The RefPtr holds its own reference; this gives up the one that came from new.
    target->release();
    ScrollView* view = ScrollView::create({400, 200});
    view->setDirection(ScrollDirection::Horizontal);
    view->setPosition(100, 100);
    view->setContentSize({1200, 200});
    ControlButton* inside = ControlButton::create(fakeNineSlice(100, 100));
    inside->setPosition(150, 100);  // world (250, 200)
    inside->setTouchUpInside(target.get(), &Target::onPress);
    ControlButton* beyond = ControlButton::create(fakeNineSlice(100, 100));
    beyond->setPosition(700, 100);  // world (800, 200): outside the 100..500 view
    beyond->setTouchUpInside(target.get(), &Target::onPress);
    view->container()->addChild(inside);
    view->container()->addChild(beyond);
    Scene* scene = Scene::create();
    scene->addChild(view);
    h.run(scene);

    h.tap(250, 200);
    EXPECT_EQ(target->events.size(), 1u);
    EXPECT_FALSE(view->isDragging());
    // Both buttons report to the same target, so a press on the hidden one would raise the count
    // to 2.
    h.tap(800, 200);
    EXPECT_EQ(target->events.size(), 1u);
}

TEST(ControlButtonCreate, NeedsABackground) {
    TestHarness h;
    EXPECT_EQ(ControlButton::create(nullptr), nullptr);
}

}  // namespace
}  // namespace engine
