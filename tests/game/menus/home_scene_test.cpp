/*
 * Runs the home scene and the splash headless and checks when buttons appear, what they do, where
 * they sit and how the quit dialog behaves. The fixture's start() builds a stage, picks the host
 * and then runs the scene; the splash tests set up their own stage instead. The menu ignores
 * presses for the first two seconds, so tests that press something move the clock past that point
 * first. Results are read from the nodes, from SoundUtil and the stored defaults, and from the
 * event stream, where scene changes, sounds and host calls appear in order.
 */
#include <gtest/gtest.h>

#include "Classes/app/GameController.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/menus/HomeScene.h"
#include "Classes/menus/LoadingScene.h"
#include "engine/core/director.h"
#include "engine/core/user_defaults.h"
#include "engine/harness/node_query.h"
#include "engine/media/sprite.h"
#include "engine/widgets/menu_item.h"
#include "tests/game/app/more_games_host.h"
#include "tests/game/menus/menus_test_util.h"

using engine::Node;
using engine::Size;
using engine::TestHarness;
using engine::Vec2;
using menustest::advanceTo;
using menustest::countEffect;
using menustest::countHostCall;
using menustest::firstTime;

namespace {

// The buttons are found by tag and not by picture, since a press on the sound button swaps its
// file.
constexpr const char* kPlay = "MenuItemImage#10";
constexpr const char* kSound = "MenuItemImage#11";
constexpr const char* kMoreGames = "MenuItemImage#12";

class HomeSceneTest : public ::testing::Test {
  protected:
    // On a host with a "more games" page unless `moreGames` is false (a
    // desktop's or a browser's host).
    void start(Size frame = {1024, 768}, bool moreGames = true) {
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(frame);
        // GameStage puts the host back to a fresh launch, so the host is chosen after the stage is
        // built and before the scene exists.
        if (moreGames) gametest::useMoreGamesHost();
        menustest::runScene(*stage_, [] { return HomeScene::scene(); });
    }
    TestHarness& h() { return stage_->harness(); }
    // Unlike find(), this also returns nodes that are not shown, so a test can read a button
    // before it appears. Null when nothing matches.
    Node* any(const std::string& selector) {
        auto all = h().findAllIncludingHidden(selector);
        return all.empty() ? nullptr : all.front();
    }
    int gameSelectScenes() { return h().countEvents("scene", "name", "GameSelectLayer"); }

    std::unique_ptr<gametest::GameStage> stage_;
};

TEST_F(HomeSceneTest, PlayPopsUpBetweenTwoTenthsAndAQuarterSecond) {
    start();
    Node* play = any(kPlay);
    ASSERT_NE(play, nullptr);
    // Before the pop the button is 30 times as wide and has no height, so nothing of it can be
    // seen although the node is there.
    EXPECT_FLOAT_EQ(play->scaleX(), 30);
    advanceTo(h(), 0.18);
    EXPECT_FLOAT_EQ(play->scaleY(), 0);
    advanceTo(h(), 0.27);
    // Popped to full size; the jelly has just begun squashing it.
    EXPECT_NEAR(play->scaleX(), 1.0, 0.01);
    EXPECT_GT(play->scaleY(), 0.89);
}

TEST_F(HomeSceneTest, SmallButtonsShowAtPointEightThreeSeconds) {
    start();
    advanceTo(h(), 0.8);
    EXPECT_EQ(h().find(kSound), nullptr);
    EXPECT_EQ(h().find(kMoreGames), nullptr);
    // Shows that the button exists and is merely hidden; find() alone would return null for a
    // missing one as well.
    ASSERT_NE(any(kSound), nullptr);
    advanceTo(h(), 0.87);
    EXPECT_NE(h().find(kSound), nullptr);
    EXPECT_NE(h().find(kMoreGames), nullptr);
}

TEST_F(HomeSceneTest, NothingCanBePressedBeforeTwoSeconds) {
    start();
    advanceTo(h(), 1.9);
    const bool soundBefore = SoundUtil::getInstance()->m_bSoundOn;
    // tapNode is true when the button was there to tap, which says nothing about whether the menu
    // reacted.
    ASSERT_TRUE(h().tapNode(kSound));
    ASSERT_TRUE(h().tapNode(kMoreGames));
    ASSERT_TRUE(h().tapNode(kPlay));
    // Brings the clock to about 2.9 s, past the opening of the menu, so a press held back until
    // then would show up.
    h().advance(1.0);
    EXPECT_EQ(SoundUtil::getInstance()->m_bSoundOn, soundBefore);
    EXPECT_EQ(countEffect(h(), "play", "Sounds/button.mp3"), 0);
    EXPECT_EQ(countHostCall(h(), "showMoreGame"), 0);
    EXPECT_EQ(gameSelectScenes(), 0);
}

TEST_F(HomeSceneTest, PlayAsksForAnInterstitialThenFadesToTheAlarm) {
    start();
    advanceTo(h(), 2.05);
    ASSERT_TRUE(h().tapNode(kPlay));
    EXPECT_EQ(countEffect(h(), "play", "Sounds/button.mp3"), 1);
    const auto calls = h().events("host");
    // Positions in the event list are compared, not times, because both events come from the same
    // tap. -1 stands for not found and fails the checks below.
    int interstitial = -1, scene = -1;
    const auto all = h().events();
    for (int i = 0; i < static_cast<int>(all.size()); ++i) {
        if (all[i].kind == "host" && all[i].text("call") == "requestInterstitialAds" &&
            all[i].field("type")->number() == 1)
            interstitial = i;
        if (all[i].kind == "scene" && all[i].text("name") == "GameSelectLayer") scene = i;
    }
    ASSERT_GE(interstitial, 0);
    ASSERT_GE(scene, 0);
    EXPECT_LT(interstitial, scene);
}

TEST_F(HomeSceneTest, FranticTapsOnPlayChangeTheSceneOnce) {
    start();
    advanceTo(h(), 2.1);
    // All eight taps come before the clock is advanced again by the test, so they compete with the
    // scene change the first one starts.
    for (int i = 0; i < 8; ++i) h().tapNode(kPlay);
    h().advance(2.0);
    EXPECT_EQ(gameSelectScenes(), 1);
    EXPECT_EQ(h().sceneName(), "GameSelectLayer");
}

// One state of the stored switch, the picture it gives and the picture after one press.
struct SoundCase {
    bool stored;
    const char* shown;
    const char* afterPress;
};

class HomeSoundButton : public HomeSceneTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(HomeSoundButton, ShowsTheStoredSwitchAndSwapsOnPress) {
    const SoundCase c = GetParam();
    // Does the work of start() by hand, because the stored switch has to be written after the
    // stage is built and before the scene reads it.
    stage_.reset();
    stage_ = std::make_unique<gametest::GameStage>(Size{1024, 768});
    gametest::useMoreGamesHost();
    engine::UserDefaults::shared().setBool("sound", c.stored);
    engine::UserDefaults::shared().flush();
    // The music the launch would have asked for, so switching on has a track.
    SoundUtil::getInstance()->playBackgroundMusic(kMusicBGM);
    menustest::runScene(*stage_, [] { return HomeScene::scene(); });

    EXPECT_NE(any(std::string(kSound) + "[file=" + c.shown + "]"), nullptr);
    advanceTo(h(), 2.1);
    // Drops the events of the setup, so the music asked for above is not counted as a start caused
    // by the press.
    h().clearLogAndEvents();
    ASSERT_TRUE(h().tapNode(kSound));
    h().advance(0.7);  // past the jelly
    EXPECT_NE(h().find(std::string(kSound) + "[file=" + c.afterPress + "]"), nullptr);
    EXPECT_EQ(SoundUtil::getInstance()->m_bSoundOn, !c.stored);
    // The fallback passed is the old value, so a key that was never written fails the check
    // instead of passing by chance.
    EXPECT_EQ(engine::UserDefaults::shared().boolForKey("sound", c.stored), !c.stored);
    const int musicStarts = h().countEvents("music", "path", "Sounds/1_BGM.mp3");
    if (c.stored) {
        // firstTime gives -1 when there is no such event, so 0 or more means the music was
        // stopped.
        EXPECT_EQ(firstTime(h(), "music", "action", "stop") >= 0, true);
    } else {
        EXPECT_GE(musicStarts, 1);
    }
    // Pressed look of the new picture is its darkened copy.
    auto* item = dynamic_cast<engine::MenuItemImage*>(h().find(kSound));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->selectedImage(), nullptr);
    // The pressed picture has to change along with the normal one, or the button would flash its
    // old state while held.
    EXPECT_EQ(item->selectedImage()->imageFile(), c.afterPress);
    EXPECT_EQ(item->selectedImage()->color().r, 166);
}

INSTANTIATE_TEST_SUITE_P(Switch, HomeSoundButton,
                         ::testing::Values(SoundCase{true, "Content/HomePage/sound_on.png",
                                                     "Content/HomePage/sound_off.png"},
                                           SoundCase{false, "Content/HomePage/sound_off.png",
                                                     "Content/HomePage/sound_on.png"}));

TEST_F(HomeSceneTest, BackKeyAsksToQuitAndASecondBackChangesNothing) {
    start();
    advanceTo(h(), 2.1);
    h().back();
    h().advance(0.5);
    EXPECT_NE(h().find("Label[text=Are you sure you want to quit the game?]"), nullptr);
    EXPECT_NE(h().find("Label[text=Yes]"), nullptr);
    EXPECT_NE(h().find("Label[text=Cancel]"), nullptr);
    h().back();
    h().advance(0.5);
    // Hidden nodes are counted too, so a second dialog behind the first would be noticed.
    EXPECT_EQ(h().findAllIncludingHidden("Dialog").size(), 1u);

    ASSERT_TRUE(h().tapNode("Label[text=Cancel]"));
    h().advance(0.5);
    EXPECT_EQ(h().findAllIncludingHidden("Dialog").size(), 0u);
    EXPECT_EQ(h().sceneName(), "HomeScene");
    // Cancel must leave both the host session and the director running, the opposite of what Yes
    // does in the next test.
    EXPECT_EQ(countHostCall(h(), "endSession"), 0);
    EXPECT_FALSE(h().director().hasEnded());
}

TEST_F(HomeSceneTest, QuitYesEndsTheSession) {
    start();
    advanceTo(h(), 2.1);
    h().back();
    h().advance(0.5);
    ASSERT_TRUE(h().tapNode("Label[text=Yes]"));
    h().advance(0.5);
    EXPECT_EQ(countHostCall(h(), "endSession"), 1);
    EXPECT_TRUE(h().director().hasEnded());
}

TEST_F(HomeSceneTest, WithoutAMoreGamesPageItsButtonNeverShowsAndTheOthersKeepTheirPlaces) {
    // The host without the page, on a wide frame where the visible area does not start at y 0.
    start({1920, 1080}, false);
    advanceTo(h(), 3.0);
    EXPECT_EQ(h().find(kMoreGames), nullptr);
    // Where they are with the page too (HomePlaces, 1920 x 1080).
    const struct {
        const char* selector;
        Vec2 want;
    } buttons[] = {{kPlay, {682.67f, 512}}, {kSound, {159, 228}}, {kMoreGames, {1206.33f, 228}}};
    for (const auto& b : buttons) {
        Node* node = any(b.selector);
        ASSERT_NE(node, nullptr) << b.selector;
        EXPECT_NEAR(TestHarness::centreOf(node).x, b.want.x, 0.5) << b.selector;
        EXPECT_NEAR(TestHarness::centreOf(node).y, b.want.y, 0.5) << b.selector;
    }
    // Its place does nothing; the menu still opens when it always did.
    h().clearLogAndEvents();
    h().tap(buttons[2].want);
    h().advance(0.7);
    EXPECT_EQ(countHostCall(h(), "showMoreGame"), 0);
    EXPECT_EQ(countEffect(h(), "play", "Sounds/button.mp3"), 0);
    // The sound button answers here, so the silence before came from the hidden button and not
    // from a menu that was still shut.
    ASSERT_TRUE(h().tapNode(kSound));
    EXPECT_EQ(countEffect(h(), "play", "Sounds/button.mp3"), 1);
    ASSERT_TRUE(h().tapNode(kPlay));
    h().advance(2.0);
    EXPECT_EQ(gameSelectScenes(), 1);
}

struct PlaceCase {
    Size frame;
    Vec2 play, sound, moreGames;
};

class HomePlaces : public HomeSceneTest, public ::testing::WithParamInterface<PlaceCase> {};

// On 1920 x 1080 the visible area is 1365.33 points wide with its bottom at y 128. The sound
// button therefore sits at (159, 128 + 100 = 228) and the other at x 1365.33 - 159 = 1206.33.
TEST_P(HomePlaces, ButtonsEndInTheCornersOfTheVisibleArea) {
    const PlaceCase c = GetParam();
    start(c.frame);
    advanceTo(h(), 3.0);
    struct {
        const char* selector;
        Vec2 want;
    } buttons[] = {{kPlay, c.play}, {kSound, c.sound}, {kMoreGames, c.moreGames}};
    const Vec2 origin = h().director().visibleOrigin();
    const Size visible = h().director().visibleSize();
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.selector);
        // find() skips hidden nodes, so this also requires each button to be shown by 3 s.
        Node* node = h().find(b.selector);
        ASSERT_NE(node, nullptr);
        const Vec2 at = TestHarness::centreOf(node);
        EXPECT_NEAR(at.x, b.want.x, 0.5);
        EXPECT_NEAR(at.y, b.want.y, 0.5);
        // The centres alone would not reveal a picture that sticks out, so the whole box is held
        // against the visible area.
        const engine::Rect box = engine::worldBoundingBox(node);
        EXPECT_GE(box.minX(), origin.x);
        EXPECT_LE(box.maxX(), origin.x + visible.width);
        EXPECT_GE(box.minY(), origin.y);
        EXPECT_LE(box.maxY(), origin.y + visible.height);
    }
}

// On wide screens the small buttons keep 159 points to their side edge and
// 100 to the bottom of what is visible.
INSTANTIATE_TEST_SUITE_P(
    Frames, HomePlaces,
    ::testing::Values(PlaceCase{{1024, 768}, {512, 384}, {159, 100}, {865, 100}},
                      PlaceCase{{1920, 1080}, {682.67f, 512}, {159, 228}, {1206.33f, 228}},
                      PlaceCase{
                          {1280, 1024}, {546.13f, 409.6f}, {159, 125.6f}, {933.27f, 125.6f}}));

// ---- The splash ----------------------------------------------------------

TEST(LoadingSceneTest, LaunchZoomsTheSplashAndHomeFollowsAfterThreeSeconds) {
    gametest::GameStage stage;
    TestHarness& h = stage.harness();
    ASSERT_TRUE(stage.launch());
    EXPECT_EQ(h.sceneName(), "LoadingScene");
    // The splash is looked up after launch(), which is what creates it.
    Node* bg = h.findAllIncludingHidden("Sprite[file=UI/loadingbg.png]").front();
    EXPECT_LT(bg->scaleX(), 0.1f);
    h.advance(0.4);
    EXPECT_FLOAT_EQ(bg->scaleX(), 1.0f);

    advanceTo(h, 3.5);
    const double home = firstTime(h, "scene", "name", "HomeScene");
    // The launch shows the splash without a fade before it, so the three seconds count from time
    // 0.
    EXPECT_NEAR(home, 3.0, 0.05);
    EXPECT_EQ(countHostCall(h, "newsBlast"), 1);
}

TEST(LoadingSceneTest, TheThreeSecondsStartWhenTheSplashHasFadedIn) {
    gametest::GameStage stage;
    TestHarness& h = stage.harness();
    stage.setUpLayout();
    // An empty scene has to be running first, so that entering the splash is a change of scene
    // with a fade.
    h.run(engine::Scene::create());
    const double start = h.time();
    GameController::getInstance()->enterLoadingScene();  // 0.25 s fade
    advanceTo(h, start + 3.2);
    // -1 means home has not come yet. Had the wait begun with the fade, home would have arrived at
    // 3.0 s and this would fail; counted from the end of the fade it comes at 0.25 + 3 = 3.25 s.
    EXPECT_LT(firstTime(h, "scene", "name", "HomeScene"), 0);
    advanceTo(h, start + 3.35);
    EXPECT_NEAR(firstTime(h, "scene", "name", "HomeScene"), start + 3.25, 0.05);
}

}  // namespace
