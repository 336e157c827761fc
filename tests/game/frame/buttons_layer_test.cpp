/*
 * Drives the bar of home, "more games", reset, share and next buttons on a headless stage and
 * checks where each button sits, what a press sets off and when the next button pulses. The
 * fixture puts the bar on a plain layer and hands it a Recorder, so a press travels from a
 * simulated tap through the bar to the recorder's tag list, while sounds and host calls are read
 * from the harness's event log. That log keeps growing during a test, so exact counts hold only
 * from the start or from the last clear. Most tests use a 1920x1080 frame, and the last one a
 * 1280x1024 frame.
 */
#include <gtest/gtest.h>

#include "Classes/frame/ButtonsLayer.h"
#include "Classes/frame/Dialog.h"
#include "engine/core/director.h"
#include "engine/harness/node_query.h"
#include "engine/widgets/menu_item.h"
#include "tests/game/app/more_games_host.h"
#include "tests/game/frame/frame_fixture.h"

namespace {

using frametest::PlainLayer;

// Keeps tags in the order of the reports, so a comparison with a whole vector catches a missing,
// doubled or wrong report in one check.
class Recorder : public ButtonsDelegate {
  public:
    void onButtonClicked(engine::Node* node) override { tags.push_back(node->tag()); }
    std::vector<int> tags;
};

class ButtonsLayerTest : public ::testing::Test {
  protected:
    // On a host with a "more games" page unless `moreGames` is false.
    explicit ButtonsLayerTest(bool moreGames = true) : stage({1920, 1080}) {
        // The stage is already built at this point, and its constructor installs a desktop host,
        // so the host can only be swapped afterwards. The swap comes before the bar is created, so
        // the bar finds this host from the start.
        if (moreGames) gametest::useMoreGamesHost();
        stage.setUpLayout();
        // scene() fills in `layer` while it builds the scene, so the pointer is set before the bar
        // is added to it below.
        h().run(PlainLayer::scene(&layer));
        bar = ButtonsLayer::create();
        bar->setDelegate(&recorder);
        layer->addChild(bar, 50);
        h().frames(1);
    }
    engine::TestHarness& h() { return stage.harness(); }
    engine::Node* button(const char* file) {
        // Hidden buttons are found too, so a test can ask where an invisible button lies. at(0)
        // throws when no button uses the picture, which fails the test instead of handing back
        // null.
        return h().findAllIncludingHidden(std::string("MenuItemImage[file=") + file + "]").at(0);
    }
    int effects(const char* path) { return h().countEvents("effect", "path", path); }

    gametest::GameStage stage;
    PlainLayer* layer = nullptr;
    ButtonsLayer* bar = nullptr;
    Recorder recorder;
};

TEST_F(ButtonsLayerTest, StartsWithHomeMoreGamesAndNextPinnedToTheEdges) {
    EXPECT_TRUE(h().find("#2[file=UI/home.png]"));
    EXPECT_TRUE(h().find("#5[file=UI/MG.png]"));
    EXPECT_TRUE(h().find("#8[file=UI/right.png]"));
    // find() passes over hidden nodes, while button() does not: the reset and photo buttons exist
    // from the start, and their places are measured below.
    EXPECT_FALSE(h().find("[file=UI/reset.png]"));
    EXPECT_FALSE(h().find("[file=UI/photo.png]"));

    // 62 from the left edge and 60 from the right edge of the visible area,
    // 62 below the top of the design rectangle.
    engine::Vec2 home = h().centreOf(button("UI/home.png"));
    engine::Vec2 next = h().centreOf(button("UI/right.png"));
    engine::Vec2 more = h().centreOf(button("UI/MG.png"));
    EXPECT_NEAR(home.x, 62, 0.01);
    EXPECT_NEAR(more.x, 162, 0.01);
    // 1365.333 is the visible width: 768 units of height at 16:9 give 768 * 1920 / 1080. The next
    // button is therefore centred at x = 1305.333.
    EXPECT_NEAR(next.x, 1365.333 - 60, 0.01);
    // 706 is 768 - 62, measured inside the design rectangle, and 128 is how far that rectangle is
    // raised in the world, so the centre is at y = 834.
    EXPECT_NEAR(home.y, 706 + 128, 0.01);
    EXPECT_NEAR(next.y, 706 + 128, 0.01);
    // Reset and photo share one place, 200 to the right of home, so only one of them can sensibly
    // show at a time.
    EXPECT_NEAR(h().centreOf(button("UI/reset.png")).x, 262, 0.01);
    EXPECT_NEAR(h().centreOf(button("UI/photo.png")).x, 262, 0.01);
}

struct Press {
    const char* file;
    int tag;
    const char* sound;
};

// Home is left out because its press opens a dialog, which would take the touches meant for the
// buttons after it.
TEST_F(ButtonsLayerTest, EveryPressBouncesPlaysItsSoundAndIsReported) {
    const Press presses[] = {
        {"UI/MG.png", 5, "Sounds/button.mp3"},
        {"UI/reset.png", 7, "Sounds/28_reset.mp3"},
        {"UI/photo.png", 4, "Sounds/button.mp3"},
        {"UI/right.png", 8, "Sounds/button.mp3"},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.file);
        // Reset shows only for its own row. It has to be hidden again before the photo row, since
        // both buttons lie at x = 262 and a tap there must reach the photo button.
        bar->setResetVisible(p.tag == 7);
        if (p.tag == 4) bar->setShareVisible();
        // Clearing for each row makes the counts below belong to one press: one effect in total,
        // and that one the expected sound.
        h().clearLogAndEvents();
        recorder.tags.clear();
        engine::Node* item = button(p.file);
        h().tap(h().centreOf(item));
        // 0.6 s lets the bounce run out, so the scales below are resting values. The bounce leaves
        // the button at 0.99 across and 1.0 up, not exactly where it began.
        h().advance(0.6);
        EXPECT_EQ(recorder.tags, std::vector<int>{p.tag});
        EXPECT_EQ(h().events("effect").size(), 1u);
        EXPECT_EQ(effects(p.sound), 1);
        EXPECT_FLOAT_EQ(item->scaleX(), 0.99f);
        EXPECT_FLOAT_EQ(item->scaleY(), 1.0f);
    }
}

TEST_F(ButtonsLayerTest, MoreGamesOpensTheHostPage) {
    h().tap(h().centreOf(button("UI/MG.png")));
    EXPECT_EQ(h().countEvents("host", "call", "showMoreGame"), 1);
}

class ButtonsWithoutMoreGames : public ButtonsLayerTest {
  protected:
    // The base constructor builds the whole bar, so the choice of host has to be passed to it; a
    // change made in this body would come after the bar exists.
    ButtonsWithoutMoreGames() : ButtonsLayerTest(false) {}
};

TEST_F(ButtonsWithoutMoreGames, TheButtonIsHiddenItsPlaceDoesNothingAndTheOthersStay) {
    bar->setResetVisible(true);
    EXPECT_FALSE(h().find("[file=UI/MG.png]"));
    EXPECT_NEAR(h().centreOf(button("UI/home.png")).x, 62, 0.01);
    EXPECT_NEAR(h().centreOf(button("UI/reset.png")).x, 262, 0.01);
    EXPECT_NEAR(h().centreOf(button("UI/right.png")).x, 1365.333 - 60, 0.01);
    h().clearLogAndEvents();
    // The tap goes to the place of the hidden button, 162 from the left, which button() still
    // finds.
    h().tap(h().centreOf(button("UI/MG.png")));
    h().advance(0.6);
    EXPECT_TRUE(recorder.tags.empty());
    EXPECT_EQ(h().countEvents("host", "call", "showMoreGame"), 0);
    EXPECT_EQ(h().events("effect").size(), 0u);
}

TEST_F(ButtonsLayerTest, NextReportsOnceThenOnlyBounces) {
    engine::Node* next = button("UI/right.png");
    h().tap(h().centreOf(next));
    // The first bounce must be over before the second tap; otherwise the action found running at
    // the end could be left from the first press. The 0.1 s after the second tap is short enough
    // to catch the new bounce midway.
    h().advance(0.6);
    h().tap(h().centreOf(next));
    h().advance(0.1);
    EXPECT_EQ(recorder.tags, std::vector<int>{8});
    EXPECT_EQ(effects("Sounds/button.mp3"), 1);
    EXPECT_GT(next->runningActionCount(), 0);  // the second jelly
}

TEST_F(ButtonsLayerTest, HomeAsksToStartOverOnTheBarsParent) {
    h().tap(h().centreOf(button("UI/home.png")));
    auto* dialog = h().find("Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), layer);
    // The bar's own dialog goes in at 1000, while the one opened by the back key is expected at
    // 9999 in the dialog tests.
    EXPECT_EQ(dialog->zOrder(), 1000);
    EXPECT_TRUE(h().find("Label[text=\"Are you sure you want to start over?\"]"));
    EXPECT_EQ(recorder.tags, std::vector<int>{2});
    EXPECT_EQ(effects("Sounds/button.mp3"), 1);
}

// With a dialog up the bar's own menu gets no touches, so the press is
// driven directly, as a scene's code or a second bar would.
TEST_F(ButtonsLayerTest, HomeWhileADialogIsOpenShowsNoSecondDialog) {
    Dialog* first = Dialog::create({650, 400}, nullptr, 1);
    layer->addChild(first, 9999);
    h().frames(1);
    auto* home = static_cast<engine::MenuItem*>(button("UI/home.png"));
    // The press still reports tag 2, plays its sound and bounces; only the second dialog is left
    // out.
    home->activate();
    h().frames(1);
    EXPECT_EQ(h().findAll("Dialog").size(), 1u);
    EXPECT_EQ(recorder.tags, std::vector<int>{2});
    EXPECT_EQ(effects("Sounds/button.mp3"), 1);
    EXPECT_GT(home->runningActionCount(), 0);
}

TEST_F(ButtonsLayerTest, PulseStartsOnceAndLocksTheNextButton) {
    engine::Node* next = button("UI/right.png");
    // Hiding the button first shows that starting the pulse also makes it visible.
    bar->setNextHidden();
    EXPECT_FALSE(next->visible());
    bar->setNextVisible(true, true);
    EXPECT_TRUE(next->visible());
    ASSERT_NE(next->actionByTag(ButtonsLayer::kPulseTag), nullptr);
    h().advance(0.4);
    EXPECT_NEAR(next->scaleX(), 1.1f, 1e-3);

    // Running: both calls change nothing, visibility included.
    engine::Action* pulse = next->actionByTag(ButtonsLayer::kPulseTag);
    bar->setNextVisible(true, true);
    // A running pulse wins over a request to hide: the button stays visible, and the action
    // pointer compared below shows that the pulse was not restarted either.
    bar->setNextVisible(false, false);
    EXPECT_TRUE(next->visible());
    EXPECT_EQ(next->actionByTag(ButtonsLayer::kPulseTag), pulse);
    EXPECT_EQ(next->runningActionCount(), 1);
    h().advance(0.4);
    // The second target is 0.9 of the starting scale 1.0. Taken from the 1.1 reached at 0.4 s it
    // would be 0.99.
    EXPECT_NEAR(next->scaleX(), 0.9f, 1e-3);  // targets from the scale at the start
}

TEST_F(ButtonsLayerTest, NextWithoutPulseOnlyChangesVisibility) {
    engine::Node* next = button("UI/right.png");
    bar->setNextVisible(false, false);
    EXPECT_FALSE(next->visible());
    EXPECT_EQ(next->runningActionCount(), 0);
    bar->setNextVisible(true, false);
    EXPECT_TRUE(next->visible());
}

}  // namespace

namespace {

// On a screen taller than 4:3 the visible area starts right of world x = 0;
// the bar must still sit 62 points inside its left edge and 60 inside its
// right edge, not hang half off the screen.
TEST(ButtonsLayerTallScreen, StaysInsideTheVisibleArea) {
    // 1280x1024 is 5:4, narrower than 4:3, so the sides of the layout are cut off. The expected
    // offsets fit a 1092.27 x 819.2 layout of which 1024 x 819.2 shows: (1092.27 - 1024) / 2 =
    // 34.13 across and (819.2 - 768) / 2 = 25.6 up.
    gametest::GameStage stage({1280, 1024});
    stage.setUpLayout();
    PlainLayer* layer = nullptr;
    stage.harness().run(PlainLayer::scene(&layer));
    layer->addChild(ButtonsLayer::create(), 50);
    stage.harness().frames(1);

    engine::Vec2 origin = engine::Director::shared().visibleOrigin();
    float width = engine::Director::shared().visibleSize().width;
    // With an origin of 0 the checks below could not tell the visible edge from world x = 0, so
    // the test stops here if the layout gives no offset.
    ASSERT_NEAR(origin.x, 34.13, 0.01);
    auto& h = stage.harness();
    engine::Node* home = h.find("[file=UI/home.png]");
    engine::Node* next = h.find("[file=UI/right.png]");
    ASSERT_TRUE(home && next);
    EXPECT_NEAR(h.centreOf(home).x - origin.x, 62, 0.01);
    EXPECT_NEAR(origin.x + width - h.centreOf(next).x, 60, 0.01);
    EXPECT_NEAR(h.centreOf(home).y, 706 + 25.6, 0.01);
    EXPECT_GE(engine::worldBoundingBox(home).minX(), origin.x);
    EXPECT_LE(engine::worldBoundingBox(next).maxX(), origin.x + width);
}

}  // namespace
