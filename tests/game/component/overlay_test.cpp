/*
 * Shows each of the four overlays (shake hint, time bar, score gauge and game-over board) over a
 * running scene and checks what it displays, when it reports and what it keeps from the game
 * below. The fixture builds the stage and an Underneath layer that counts touches, while one Owner
 * serves as delegate for all overlays and records their calls. A test creates an overlay, sets the
 * delegate, puts it on the game layer and advances the harness clock. Pausing goes through posted
 * notifications for the hint and through direct calls for the time bar.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Component/CountDownLayer.h"
#include "Classes/Component/GameOverBoard.h"
#include "Classes/Component/ScoreBoard.h"
#include "Classes/Component/ShakeDeviceHintLayer.h"
#include "engine/core/notification_center.h"
#include "engine/core/touch.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/progress_bar.h"
#include "tests/game/game_test.h"

using engine::Node;
using engine::TestHarness;

namespace {

// Remembers every report any of the four overlays makes.
class Owner : public ShakeDeviceHintLayerDelegate,
              public CountDownLayerDelegate,
              public ScoreBoardDelegate,
              public GameOverBoardDelegate {
  public:
    // Counters and not flags, so a test can tell a report made twice from one made once. Board
    // clicks keep their tags in order for the same reason.
    void onShakeDeviceHintLayerDismissed() override { ++dismissed; }
    void onTimesUp() override { ++timesUp; }
    void onPassScore() override { ++passed; }
    void onGameOverBoardClicked(int tag) override { clicks.push_back(tag); }
    int dismissed = 0;
    int timesUp = 0;
    int passed = 0;
    std::vector<int> clicks;
};

// A full-screen layer below the overlays that counts the touches it gets.
class Underneath : public engine::Layer {
  public:
    static Underneath* create() {
        auto* layer = new Underneath();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Claims what reaches it, so any touch that an overlay lets through is counted here.
    bool touchBegan(engine::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class OverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>();
        stage_->setUpLayout();
        engine::Scene* scene = engine::Scene::create();
        game_ = Underneath::create();
        // The layer does not enable touch in create(), so without this line the count would stay
        // at zero and the blocking tests would prove nothing.
        game_->setTouchEnabled(true);
        scene->addChild(game_);
        h().run(scene);
    }
    TestHarness& h() { return stage_->harness(); }
    // Stands in for the game's own broadcasts, such as "PauseGame", which reach whoever observes
    // the name.
    void post(const char* name) { engine::NotificationCenter::shared().post(name); }

    std::unique_ptr<gametest::GameStage> stage_;
    Underneath* game_ = nullptr;
    Owner owner_;
};

// ---- Shake hint

TEST_F(OverlayTest, HintSwingsThreeSecondsThenReportsAndLeaves) {
    ShakeDeviceHintLayer* hint = ShakeDeviceHintLayer::createFor(engine::TiltSource::Sensor);
    ASSERT_NE(hint, nullptr);
    hint->setDelegate(&owner_);
    hint->showInNode(game_, 3);
    engine::Sprite* tablet = hint->getHintSprite();
    // The swing begins at its left end, in place before the first frame runs.
    EXPECT_FLOAT_EQ(tablet->rotation(), -30);
    // The extremes are gathered over all frames, so the check on -30 and 30 does not depend on
    // which frame shows the turning point.
    float lowest = 0, highest = 0;
    for (int i = 0; i < 177; ++i) {  // just under 3 s
        h().frames(1);
        lowest = std::min(lowest, tablet->rotation());
        highest = std::max(highest, tablet->rotation());
    }
    EXPECT_EQ(owner_.dismissed, 0);
    EXPECT_NEAR(lowest, -30, 0.5);
    EXPECT_NEAR(highest, 30, 0.5);
    EXPECT_EQ(tablet->opacity(), 255);
    // 177 frames stay short of the 3 s and these 4 make 181, which passes it. The report has to
    // come in between, and the hint must have left the tree by then.
    h().frames(4);
    EXPECT_EQ(owner_.dismissed, 1);
    EXPECT_EQ(h().findAllIncludingHidden("ShakeDeviceHintLayer").size(), 0u);
}

// Each way of steering has its own picture and its own motion: a finger
// moves over a tablet that keeps still, keys are pressed; the tablet held in
// two hands swings. Each reports after the same 3 s.
TEST_F(OverlayTest, TheHintShowsHowThisDeviceSteers) {
    using engine::TiltSource;
    const struct {
        TiltSource source;
        const char* picture;
        bool swings, fingerMoves, pressed;
    } cases[] = {
        {TiltSource::Sensor, "UI/hint.png", true, false, false},
        {TiltSource::None, "UI/hint_finger.png", false, true, false},
        {TiltSource::Keys, "UI/hint_keys.png", false, false, true},
        {TiltSource::KeysAndStick, "UI/hint_keys_pad.png", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        // owner_ is shared by all rows, so each row compares with the count it started from.
        const int before = owner_.dismissed;
        ShakeDeviceHintLayer* hint = ShakeDeviceHintLayer::createFor(c.source);
        ASSERT_NE(hint, nullptr);
        hint->setDelegate(&owner_);
        hint->showInNode(game_, 3);
        engine::Sprite* picture = hint->getHintSprite();
        engine::Sprite* hand = hint->getHandSprite();
        EXPECT_EQ(picture->imageFile(), c.picture);
        // Ends the test here if the hand is missing where it is expected, or present where it is
        // not.
        ASSERT_EQ(hand != nullptr, c.fingerMoves);
        // The picture may not rest at a scale of 1, so a key press is recognised as shrinking
        // below 95 percent of this value and not below a fixed number.
        const float restScale = picture->scaleX();
        // The hand's limits start far outside the screen, so its first position replaces both.
        float turn = 0, smallest = restScale, handLow = 1e9f, handHigh = -1e9f;
        for (int i = 0; i < 177; ++i) {
            h().frames(1);
            turn = std::max(turn, std::abs(picture->rotation()));
            smallest = std::min(smallest, picture->scaleX());
            if (hand) {
                handLow = std::min(handLow, hand->position().y);
                handHigh = std::max(handHigh, hand->position().y);
            }
        }
        // Broad limits tell the motions apart without fixing their exact size: over 20 degrees
        // counts as swinging, and over 60 points of travel as a moving finger.
        EXPECT_EQ(turn > 20, c.swings) << turn;
        EXPECT_EQ(smallest < restScale * 0.95f, c.pressed) << smallest;
        if (hand) {
            EXPECT_EQ(hand->imageFile(), "UI/hand_1.png");
            EXPECT_GT(handHigh - handLow, 60);
        }
        EXPECT_EQ(owner_.dismissed, before);
        h().frames(4);
        EXPECT_EQ(owner_.dismissed, before + 1);
    }
}

// The drives make their hint with create(): it asks what the platform last
// said gives the tilt, and nothing said yet is a device without tilt.
TEST_F(OverlayTest, TheHintFollowsWhatThePlatformSaysGivesTheTilt) {
    // The three steps depend on their order. The first needs a stage where no tilt source has been
    // named yet, and each later statement from the platform replaces the one before.
    EXPECT_EQ(ShakeDeviceHintLayer::create()->getHintSprite()->imageFile(), "UI/hint_finger.png");
    h().tiltSource(engine::TiltSource::Keys);
    EXPECT_EQ(ShakeDeviceHintLayer::create()->getHintSprite()->imageFile(), "UI/hint_keys.png");
    // No source is named here. The reading itself is enough to switch the hint from the keys to
    // the tablet held in two hands.
    h().tilt(0, -0.5);  // a reading from a sensor
    EXPECT_EQ(ShakeDeviceHintLayer::create()->getHintSprite()->imageFile(), "UI/hint.png");
}

TEST_F(OverlayTest, HintDoesNotCountPausedTime) {
    ShakeDeviceHintLayer* hint = ShakeDeviceHintLayer::create();
    hint->setDelegate(&owner_);
    hint->showInNode(game_, 3);
    // Only running time counts: 1.0 s before the pause and 1.9 s after it make 2.9 s, so there is
    // no report yet. The last 0.2 s brings it to 3.1 s. Had the 5 s pause counted, the report
    // would have come during it.
    h().advance(1.0);
    post("PauseGame");
    h().advance(5.0);
    EXPECT_EQ(owner_.dismissed, 0);
    post("ResumeGame");
    h().advance(1.9);
    EXPECT_EQ(owner_.dismissed, 0);
    h().advance(0.2);
    EXPECT_EQ(owner_.dismissed, 1);
}

// ---- Time bar

TEST_F(OverlayTest, TimeBarRunsDownAndReportsOnce) {
    CountDownLayer* bar = CountDownLayer::create();
    ASSERT_NE(bar, nullptr);
    bar->setDelegate(&owner_);
    game_->addChild(bar, 3);
    // The bar is full before start() is called, so it can be shown ahead of the countdown.
    EXPECT_FLOAT_EQ(bar->getTimeBar()->percentage(), 100);
    bar->start(60);
    EXPECT_FLOAT_EQ(bar->getTime(), 60);
    h().advance(30);
    EXPECT_NEAR(bar->getTimeBar()->percentage(), 50, 0.5);
    // 30 + 29.9 = 59.9 s is still within the 60, and another 0.2 s passes it.
    h().advance(29.9);
    EXPECT_EQ(owner_.timesUp, 0);
    h().advance(0.2);
    EXPECT_EQ(owner_.timesUp, 1);
    EXPECT_FLOAT_EQ(bar->getTimeBar()->percentage(), 0);
    // Time goes on after the end, and the report must not be repeated.
    h().advance(10);
    EXPECT_EQ(owner_.timesUp, 1);
}

TEST_F(OverlayTest, StoppedTimeBarStaysWhereItIsUntilStartedAgain) {
    CountDownLayer* bar = CountDownLayer::create();
    bar->setDelegate(&owner_);
    game_->addChild(bar, 3);
    bar->start(60);
    h().advance(20);
    bar->stopTimer();
    const float left = bar->getTimeBar()->percentage();
    // 40 of the 60 seconds remain, which is two thirds of the bar.
    EXPECT_NEAR(left, 200.0 / 3, 0.5);
    h().advance(60);
    EXPECT_FLOAT_EQ(bar->getTimeBar()->percentage(), left);
    EXPECT_EQ(owner_.timesUp, 0);
    // Starting again begins from a full bar and the full time, not from the third already used: it
    // takes another 60 s until the report.
    bar->start(60);
    h().frames(1);
    EXPECT_NEAR(bar->getTimeBar()->percentage(), 100, 0.1);
    h().advance(60.1);
    EXPECT_EQ(owner_.timesUp, 1);
}

TEST_F(OverlayTest, PausedTimeBarHoldsItsTime) {
    CountDownLayer* bar = CountDownLayer::create();
    bar->setDelegate(&owner_);
    game_->addChild(bar, 3);
    bar->start(10);
    h().advance(5);
    // Pausing keeps the time already run. 5 s before and 5.1 s after make 10.1 of 10, and the 30 s
    // in between do not count.
    bar->pause();
    h().advance(30);
    EXPECT_NEAR(bar->getTimeBar()->percentage(), 50, 0.5);
    EXPECT_EQ(owner_.timesUp, 0);
    bar->resume();
    h().advance(5.1);
    EXPECT_EQ(owner_.timesUp, 1);
}

TEST_F(OverlayTest, NegativeTimeRunsOutAtOnceInsteadOfNever) {
    CountDownLayer* bar = CountDownLayer::create();
    bar->setDelegate(&owner_);
    game_->addChild(bar, 3);
    // A negative time is taken as zero, so the bar runs out within the next two frames and
    // getTime() reads 0, not -5.
    bar->start(-5);
    h().frames(2);
    EXPECT_EQ(owner_.timesUp, 1);
    EXPECT_FLOAT_EQ(bar->getTime(), 0);
}

// ---- Score gauge

TEST_F(OverlayTest, GaugeFillsUpwardAndReportsEachTimeItBecomesFull) {
    ScoreBoard* board = ScoreBoard::create("Content/DriveCar/oil_meter_1.png");
    ASSERT_NE(board, nullptr);
    board->setDelegate(&owner_);
    game_->addChild(board, 3);
    // Eleven points fill the gauge. The report comes with the eleventh alone, so the ten before it
    // must leave passed at 0 for the total to be 1.
    for (int i = 1; i <= 11; ++i) board->addScore();
    EXPECT_EQ(board->getScore(), 11);
    EXPECT_EQ(owner_.passed, 1);
    // A segment carries the score it stands for as its tag, from 1 at the bottom to 11 at the top.
    ASSERT_NE(board->childByTag(1), nullptr);
    ASSERT_NE(board->childByTag(11), nullptr);
    // The first sits at 50 and the eleventh at 325, so ten steps cover 275 points, or 27.5 per
    // segment if they are evenly spaced.
    EXPECT_FLOAT_EQ(board->childByTag(1)->position().y, 50);
    EXPECT_FLOAT_EQ(board->childByTag(11)->position().y, 325);
    EXPECT_FLOAT_EQ(board->childByTag(11)->position().x, 36);
    h().advance(0.2);
    EXPECT_EQ(board->childByTag(11)->opacity(), 255);

    // A full board takes no more points and says nothing more.
    const int children = board->childCount();
    board->addScore();
    EXPECT_EQ(board->getScore(), 11);
    EXPECT_EQ(board->childCount(), children);
    EXPECT_EQ(owner_.passed, 1);

    // Full again after losing one: a second report.
    board->subScore();
    EXPECT_EQ(board->childByTag(11), nullptr);
    EXPECT_NE(board->childByTag(10), nullptr);
    board->addScore();
    EXPECT_EQ(owner_.passed, 2);
}

TEST_F(OverlayTest, GaugeNeverGoesBelowEmpty) {
    ScoreBoard* board = ScoreBoard::create("Content/DriveCar/oil_meter_1.png");
    board->setDelegate(&owner_);
    game_->addChild(board, 3);
    // On an empty gauge this does nothing. If it went down to -1, the points added next would be
    // one short.
    board->subScore();
    EXPECT_EQ(board->getScore(), 0);
    board->addScore();
    board->addScore();
    board->subScore();
    board->subScore();
    board->subScore();
    EXPECT_EQ(board->getScore(), 0);
    // After one subtraction too many the next point must count as 1 again and sit in the lowest
    // place, at height 50.
    board->addScore();
    EXPECT_EQ(board->getScore(), 1);
    EXPECT_FLOAT_EQ(board->childByTag(1)->position().y, 50);
}

TEST_F(OverlayTest, GaugeResetEmptiesEverySegment) {
    ScoreBoard* board = ScoreBoard::create("Content/DriveCar/oil_meter_1.png");
    game_->addChild(board, 3);
    for (int i = 0; i < 7; ++i) board->addScore();
    board->resetScore();
    EXPECT_EQ(board->getScore(), 0);
    // Looks at every tag from 0 to 11 and not just the seven used, so a segment left behind under
    // a neighbouring number would be found too.
    for (int tag = 0; tag <= 11; ++tag) EXPECT_EQ(board->childByTag(tag), nullptr) << tag;
}

TEST_F(OverlayTest, GaugeWithoutItsPictureStillCountsOverAPlaceholder) {
    ScoreBoard* board = ScoreBoard::create("Content/DriveCar/no_such_meter.png");
    ASSERT_NE(board, nullptr);
    // The board was never added to the scene and has no delegate, and it has to count all the
    // same.
    board->addScore();
    EXPECT_EQ(board->getScore(), 1);
    EXPECT_TRUE(h().logContains("no_such_meter.png"));
}

// ---- Game-over board

class GameOverBoardChoice : public OverlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameOverBoardChoice, DropsInThenReportsTheButtonAndLeaves) {
    GameOverBoard* board = GameOverBoard::create();
    ASSERT_NE(board, nullptr);
    board->setDelegate(&owner_);
    board->showInNode(game_, 3);
    const float H = board->contentSize().height;
    // The board starts one full height above its resting place and has come down to 0 before 0.95
    // s are over. Tapping waits for that, since the buttons travel with the container.
    EXPECT_FLOAT_EQ(board->getContainer()->position().y, H);
    h().advance(0.95);
    EXPECT_FLOAT_EQ(board->getContainer()->position().y, 0);

    // The part after # is the node's tag, so the parameter picks the button to press.
    Node* button = h().find("MenuItemImage#" + std::to_string(GetParam()));
    ASSERT_NE(button, nullptr);
    h().tap(TestHarness::centreOf(button));
    // Comparing the whole list checks the tag and also that there was exactly one report.
    EXPECT_EQ(owner_.clicks, std::vector<int>{GetParam()});
    EXPECT_EQ(h().findAllIncludingHidden("GameOverBoard").size(), 0u);
    EXPECT_EQ(game_->touches, 0);
    // With the board gone, touches reach the game again.
    h().tap(20, 20);
    EXPECT_EQ(game_->touches, 1);
}

// Runs the test once for each of the two buttons, on a new stage each time.
INSTANTIATE_TEST_SUITE_P(YesAndNo, GameOverBoardChoice,
                         ::testing::Values(GameOverBoard::kYesTag, GameOverBoard::kNoTag));

// Each ending shows its own picture; one that cannot be loaded gives the
// general board (with a log line), never a board without its frame.
TEST_F(OverlayTest, GameOverBoardShowsTheEndingsPictureOrFallsBackToTheGeneralOne) {
    const struct {
        const char* asked;
        const char* shown;
        bool logged;
    } cases[] = {
        {GameOverBoard::kTimeUpPicture, GameOverBoard::kTimeUpPicture, false},
        {GameOverBoard::kCrashPicture, GameOverBoard::kCrashPicture, false},
        {GameOverBoard::kFireLostPicture, GameOverBoard::kFireLostPicture, false},
        {"UI/no_such_board.png", GameOverBoard::kTimeUpPicture, true},
        {nullptr, GameOverBoard::kTimeUpPicture, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "null");
        // The log is emptied for every row. Otherwise the line written for the missing picture
        // would still be there when the null row checks that nothing was logged.
        h().clearLogAndEvents();
        GameOverBoard* board = GameOverBoard::create(c.asked);
        ASSERT_NE(board, nullptr);
        // A null name gives the general picture without a word, while a name that cannot be loaded
        // gives the same picture and a log line.
        EXPECT_EQ(board->getBoard()->imageFile(), c.shown);
        // The frame is 560 wide whichever picture is shown, so an ending's own picture has to
        // match the general one in width.
        EXPECT_EQ(board->getBoard()->contentSize().width, 560);
        EXPECT_EQ(h().logContains("missing, showing UI/gameover_bg.png"), c.logged);
    }
}

TEST_F(OverlayTest, GameOverBoardKeepsTouchesFromWhatLiesBelow) {
    GameOverBoard* board = GameOverBoard::create();
    board->setDelegate(&owner_);
    board->showInNode(game_, 3);
    h().advance(1.0);
    // Two points near opposite corners and one in the middle, none of them on a button. The board
    // must swallow all three, stay open and report nothing.
    for (engine::Vec2 p : {engine::Vec2{20, 20}, engine::Vec2{512, 384}, engine::Vec2{1000, 740}}) {
        h().tap(p);
    }
    EXPECT_EQ(game_->touches, 0);
    EXPECT_TRUE(owner_.clicks.empty());
    EXPECT_EQ(h().findAllIncludingHidden("GameOverBoard").size(), 1u);
}

TEST_F(OverlayTest, GameOverBoardAnswersOnceForTwoFingers) {
    GameOverBoard* board = GameOverBoard::create();
    board->setDelegate(&owner_);
    board->showInNode(game_, 3);
    h().advance(1.0);
    const engine::Vec2 yes = TestHarness::centreOf(h().find("MenuItemImage#100"));
    const engine::Vec2 no = TestHarness::centreOf(h().find("MenuItemImage#101"));
    // Both fingers are down before either lifts, so both buttons are pressed at once. The first to
    // lift gives the answer, and the second release must not add a 101 to the list.
    h().down(yes.x, yes.y, 0);
    h().down(no.x, no.y, 1);
    h().up(yes.x, yes.y, 0);
    h().up(no.x, no.y, 1);
    EXPECT_EQ(owner_.clicks, std::vector<int>{100});
}

}  // namespace
