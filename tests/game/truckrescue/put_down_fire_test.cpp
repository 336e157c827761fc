/*
 * Plays the fire-fighting room on a simulated clock and checks its count-in, spreading fires,
 * colour-matched tools, win, loss, restart and pause. A test calls start() first, which builds a
 * fresh stage and sets layer_; the other helpers work on that pair. Times are absolute on the
 * harness clock, with play beginning at kPlay, so a test moves to fixed moments with advanceTo()
 * however long its earlier steps took. Outcomes are read from the room's state and from the
 * harness's event log, where sounds and scene entries are counted. Fires are put out either by a
 * real finger drag on a tool or, where aiming does not matter, by setting the fire's flag
 * directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Component/Fire.h"
#include "Classes/Component/GameOverBoard.h"
#include "Classes/Component/WaterGun.h"
#include "Classes/app/KeypadDispatchCenter.h"
#include "Classes/truckrescue/PutDownFireLayer.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/core/director.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/core/notification_center.h"
#include "engine/harness/node_query.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

using engine::Node;
using engine::Size;
using engine::TestHarness;
using engine::Vec2;

namespace {

constexpr const char* kYeah = "Sounds/32_yeah.mp3";
constexpr const char* kAlarm = "Sounds/37_alarm.mp3";
constexpr const char* kBigFire = "Sounds/38_bigfire.mp3";
// The count-in: ready at 1.25 s, go at 2.35 s, play from 3.45 s.
constexpr double kPlay = 3.45;

// Matches both action and path, so a sound started with "loop" is not found under "play". The
// count runs over the stage's log, not since the last call: a test that wants exactly one cheer
// compares with 1 even after further waiting.
int countEffect(const TestHarness& h, const std::string& action, const std::string& path) {
    int n = 0;
    for (const engine::Event& e : h.events("effect"))
        if (e.text("action") == action && e.text("path") == path) ++n;
    return n;
}

// Until the dress-up scene is wired in, entering it only logs; afterwards the
// scene changes. Either counts as having left for it.
int dressUpEntries(const TestHarness& h) {
    // The dress-up fades in: its scene event comes at the start of the fade.
    int n = 0;
    for (const engine::Event& e : h.events("scene"))
        if (e.text("name") == "DressUpLayer") ++n;
    return n;
}

// Stands in for the car rescue: it only writes the room's reports down.
struct RecordingRoomHost : PutDownFireLayerDelegate {
    void onPutDownFireGameOver(bool won) override { reports.push_back(won); }
    // One entry per report, in order, so a room that reported twice would show as two entries
    // instead of overwriting the first.
    std::vector<bool> reports;
};

class PutDownFireTest : public ::testing::Test {
  protected:
    // Not a SetUp() override because tests choose the frame, and some start several rooms in one
    // body. Each call drops the previous room, so pointers to its fires and tools must not be used
    // afterwards.
    void start(Size frame = {1024, 768}, long seed = 7) {
        // The stage before goes first: the harness it leaves behind would
        // keep its own frame size for the new one.
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(frame);
        stage_->setUpLayout();
        // Seeded before the scene is built, since the two starting fires are placed during that
        // build. The same seed and frame then give the same positions, which the test of a turned
        // screen depends on.
        srand48(seed);
        engine::Scene* scene = PutDownFireLayer::scene();
        ASSERT_NE(scene, nullptr);
        // The cast is unchecked: it relies on the room being the scene's first child.
        layer_ = static_cast<PutDownFireLayer*>(scene->children().front());
        h().run(scene);
    }
    TestHarness& h() { return stage_->harness(); }
    // Takes a moment, not a duration, and does nothing if that moment has passed. If play began at
    // 3.45 and putting out fires used 3 s, advanceTo(kPlay + 5.05) runs just the 2.05 s that
    // remain.
    void advanceTo(double t) {
        if (t > h().time()) h().advance(t - h().time());
    }
    // Returns a copy of the list. Callers run frames while looping over it, and a new fire may
    // join the room's own list in the meantime.
    std::vector<Fire*> fires() const {
        return std::vector<Fire*>(layer_->getFires().begin(), layer_->getFires().end());
    }
    // Stage 3 means out. Fires that are out stay in the room's list, so they have to be filtered
    // here; fires still waiting for "go" are included. Order is kept, which makes back() the
    // newest.
    std::vector<Fire*> burning() const {
        std::vector<Fire*> out;
        for (Fire* f : fires())
            if (f->getStage() != 3) out.push_back(f);
        return out;
    }
    // Holds a fire under its tool's spray until it is out (at most 10 s).
    void putOut(Fire* fire) {
        // Goes round the tools, so no aiming is involved. The clock runs while the fire shrinks,
        // so the others keep burning and a new one can arrive. A failed ASSERT leaves this helper,
        // not the calling test.
        fire->setPutDown(true);
        for (int i = 0; i < 600 && fire->getStage() != 3; ++i) h().frames(1);
        ASSERT_EQ(fire->getStage(), 3);
    }
    // Presses a tool and drags it so its spray's centre lies on `target`;
    // the finger stays down.
    void holdSprayOver(WaterGun* gun, Vec2 target) {
        // Grips the tool 30 points under its top. The hose's own position is at y -500, far below
        // the screen, so the finger has to go near the upper end.
        const Vec2 grip = gun->position() + Vec2{0, gun->contentSize().height - 30};
        const engine::Rect spray = gun->getSprayRect();
        // The distance from the spray's centre to the target, which is also how far the finger
        // travels, given that the tool follows it one to one. With the spray centred at (200, 300)
        // and a target at (500, 450), delta is (300, 150): the finger moves by (150, 75), then to
        // the full (300, 150), both measured from the grip.
        const Vec2 delta{target.x - spray.midX(), target.y - spray.midY()};
        h().down(grip.x, grip.y);
        h().move(grip.x + delta.x * 0.5f, grip.y + delta.y * 0.5f);
        h().move(grip.x + delta.x, grip.y + delta.y);
        // Kept so that letGo() lifts the finger where it last was.
        heldAt_ = grip + delta;
    }
    void letGo() { h().up(heldAt_.x, heldAt_.y); }
    static Vec2 centreOf(const Fire* fire) {
        const engine::Rect r = fire->getBumpRect();
        return {r.midX(), r.midY()};
    }
    // Does not look at the stage, so a fire that is already out can be returned; null if the room
    // has none of that colour.
    Fire* firstOf(FireColor color) const {
        for (Fire* f : fires())
            if (f->getFireColor() == color) return f;
        return nullptr;
    }
    // Lets every fire burn until the room is lost (the first two get out of
    // control 11.4 s after play begins).
    void loseTheRoom() {
        // Counts from the first count-in, so it does not serve a restarted attempt. One starting
        // fire left alone is enough to lose: the restart test puts the red one out first and still
        // loses on the purple.
        advanceTo(kPlay + 11.6);
        ASSERT_NE(layer_->childByTag(PutDownFireLayer::kBigFireTag), nullptr);
    }
    // Puts out every fire as it comes until the room is clear, for an
    // attempt whose count-in started at `from`.
    void winTheRoom(double from = 0) {
        advanceTo(from + kPlay);
        for (Fire* f : fires()) putOut(f);
        for (int n = 1; layer_->getFireCount() < PutDownFireLayer::kFiresToClear; ++n) {
            // Stops the loop if the count never gets there. Normally two fires go out at the start
            // and one more every 5 s, so n = 5 brings the seventh, about 25 s into play.
            ASSERT_LT(n, 14);
            advanceTo(from + kPlay + 5 * n + 0.05);
            for (Fire* f : burning()) putOut(f);
        }
    }

    std::unique_ptr<gametest::GameStage> stage_;
    // Not owned: the room lives in the running scene, and the pointer is stale once that scene is
    // replaced.
    PutDownFireLayer* layer_ = nullptr;
    Vec2 heldAt_;
};

TEST_F(PutDownFireTest, RoomStartsWithTwoToolsAndOneWaitingFireOfEachColour) {
    start();
    ASSERT_EQ(fires().size(), 2u);
    EXPECT_EQ(fires()[0]->getFireColor(), kFireColorRed);
    EXPECT_EQ(fires()[1]->getFireColor(), kFireColorPurple);
    for (Fire* f : fires()) {
        EXPECT_GE(f->position().x, 200);
        EXPECT_LE(f->position().x, 800);
        EXPECT_GE(f->position().y, 300);
        EXPECT_LE(f->position().y, 600);
        EXPECT_FALSE(f->isStarted());
        EXPECT_EQ(f->parent(), layer_);
        EXPECT_EQ(f->zOrder(), 1);
    }
    WaterGun* hose = layer_->getHose();
    WaterGun* extinguisher = layer_->getExtinguisher();
    ASSERT_NE(hose, nullptr);
    ASSERT_NE(extinguisher, nullptr);
    EXPECT_EQ(hose->getType(), kWaterGunHose);
    EXPECT_EQ(extinguisher->getType(), kWaterGunExtinguisher);
    EXPECT_FLOAT_EQ(hose->position().x, 200);
    EXPECT_FLOAT_EQ(hose->position().y, -500);
    EXPECT_FLOAT_EQ(extinguisher->position().x, 850);
    EXPECT_FLOAT_EQ(extinguisher->position().y, 0);
    EXPECT_NE(hose->childByTag(WaterGun::kHintTag), nullptr);
    EXPECT_NE(extinguisher->childByTag(WaterGun::kHintTag), nullptr);
}

TEST_F(PutDownFireTest, OnATallerScreenFiresAndToolsKeepToTheVisibleRoom) {
    start({1024, 1024});
    const float dy = ScreenLayout::getDesignOffset().y;
    // Without a real offset the checks below would say no more than those on the standard frame.
    ASSERT_GT(dy, 0);
    for (Fire* f : fires()) {
        EXPECT_GE(f->position().y, 300 + dy);
        EXPECT_LE(f->position().y, 600 + dy);
    }
    EXPECT_FLOAT_EQ(layer_->getHose()->position().y, -500 + dy);
    EXPECT_FLOAT_EQ(layer_->getHose()->getStartPosition().y, -500 + dy);
}

TEST_F(PutDownFireTest, CountInShowsReadyThenGoAndPlayBeginsAfter345Seconds) {
    start();
    Node* word = nullptr;
    {
        auto counts = h().findAllIncludingHidden("ReadyGoLayer");
        ASSERT_EQ(counts.size(), 1u);
        // A plain pointer into the count-in layer, which goes away when play begins, so the last
        // checks below no longer touch it.
        word = static_cast<ReadyGoLayer*>(counts.front())->getWord();
    }
    EXPECT_EQ(word->imageFile(), "UI/ready.png");
    // Just before 1.25 s the word is still squashed flat, with no height and a hundredfold width;
    // it then unfolds to scale 1.
    advanceTo(1.2);
    EXPECT_FLOAT_EQ(word->scaleY(), 0);
    EXPECT_FLOAT_EQ(word->scaleX(), 100);
    advanceTo(1.65);
    EXPECT_FLOAT_EQ(word->scaleY(), 1);
    advanceTo(2.4);
    EXPECT_EQ(word->imageFile(), "UI/go.png");
    // Sampled 0.05 s after the picture changes, while "go" is still unfolding.
    EXPECT_LT(word->scaleY(), 1);
    advanceTo(kPlay - 0.05);
    EXPECT_FALSE(fires()[0]->isStarted());
    EXPECT_FLOAT_EQ(fires()[0]->scaleX(), 0.3f);
    advanceTo(kPlay + 0.05);
    EXPECT_TRUE(h().findAllIncludingHidden("ReadyGoLayer").empty());
    for (Fire* f : fires()) EXPECT_TRUE(f->isStarted());
}

TEST_F(PutDownFireTest, CountInDimsTheWholeVisibleScreenOnEveryShape) {
    for (Size frame : {Size{1024, 768}, Size{1920, 1080}, Size{1024, 1024}}) {
        SCOPED_TRACE(std::to_string(frame.width) + "x" + std::to_string(frame.height));
        start(frame);
        auto overlays = h().findAllIncludingHidden("ReadyGoLayer");
        ASSERT_EQ(overlays.size(), 1u);
        Node* dim = nullptr;
        for (Node* child : overlays.front()->children())
            if (std::string(child->className()) == "ColorLayer") dim = child;
        ASSERT_NE(dim, nullptr);
        const engine::Rect box = engine::worldBoundingBox(dim);
        const Vec2 origin = h().director().visibleOrigin();
        const Size visible = h().director().visibleSize();
        // The dim may reach beyond the visible area but must not fall short of it, hence one-sided
        // checks with half a point of slack for rounding.
        EXPECT_LE(box.minX(), origin.x + 0.5f);
        EXPECT_LE(box.minY(), origin.y + 0.5f);
        EXPECT_GE(box.maxX(), origin.x + visible.width - 0.5f);
        EXPECT_GE(box.maxY(), origin.y + visible.height - 0.5f);
    }
}

// The room built on one shape and turned (a phone turned as it opens, or
// turned there and back): its fires lie where a room opened on the new shape
// has them, and the count-in's dim still covers what the screen shows.
TEST_F(PutDownFireTest, TurnedDuringTheCountInFiresAndTheDimFollowTheNewShape) {
    const struct {
        Size opened;
        std::vector<Size> turns;
    } cases[] = {
        {{2340, 1080}, {{1024, 768}}},
        {{1024, 768}, {{1920, 1080}}},
        {{1024, 768}, {{2340, 1080}, {1024, 768}}},
    };
    for (const auto& c : cases) {
        const Size shape = c.turns.back();
        SCOPED_TRACE(testing::Message() << c.opened.width << "x" << c.opened.height << " to "
                                        << shape.width << "x" << shape.height);
        // The reference room, opened directly on the final shape. Its positions are copied as
        // values because the next start() destroys its fires.
        start(shape);
        advanceTo(0.5);
        std::vector<Vec2> fresh;
        for (Fire* fire : fires()) fresh.push_back(fire->position());

        start(c.opened);
        advanceTo(0.2);
        // Turned at 0.2 s and compared at 0.5 s, both inside the count-in, so no fire has started
        // burning and the layout has had frames in which to follow.
        for (Size frame : c.turns) engine::Director::shared().changeFrameSize(frame);
        advanceTo(0.5);
        ASSERT_EQ(fires().size(), fresh.size());
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_NEAR(fires()[i]->position().x, fresh[i].x, 0.01) << i;
            EXPECT_NEAR(fires()[i]->position().y, fresh[i].y, 0.01) << i;
        }
        Node* dim = nullptr;
        for (Node* child : h().findAllIncludingHidden("ReadyGoLayer").front()->children())
            if (std::string(child->className()) == "ColorLayer") dim = child;
        ASSERT_NE(dim, nullptr);
        const engine::Rect box = engine::worldBoundingBox(dim);
        EXPECT_NEAR(box.minX(), h().director().visibleOrigin().x, 0.5f);
        EXPECT_NEAR(box.minY(), h().director().visibleOrigin().y, 0.5f);
    }
}

TEST_F(PutDownFireTest, NewFiresComeEveryFiveSecondsHigherUpAndAlreadyBurning) {
    start();
    // Looks 0.1 s either side of the 5 s mark. Later fires lie between 400 and 700, 100 points
    // higher than the starting pair's 300 to 600.
    advanceTo(kPlay + 4.9);
    EXPECT_EQ(fires().size(), 2u);
    advanceTo(kPlay + 5.1);
    ASSERT_EQ(fires().size(), 3u);
    EXPECT_TRUE(fires()[2]->isStarted());
    EXPECT_GE(fires()[2]->position().y, 400);
    EXPECT_LE(fires()[2]->position().y, 700);
    advanceTo(kPlay + 10.1);
    EXPECT_EQ(fires().size(), 4u);
}

TEST_F(PutDownFireTest, EachToolPutsOutOnlyItsOwnColour) {
    const struct {
        FireColor color;
        bool hose;
        bool goesOut;
    } cases[] = {
        {kFireColorRed, true, true},
        {kFireColorPurple, false, true},
        {kFireColorRed, false, false},
        {kFireColorPurple, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.color) + (c.hose ? " hose" : " extinguisher"));
        // A fresh room per case, so the fire under test has its starting size and the count begins
        // at zero.
        start();
        advanceTo(kPlay);
        Fire* fire = firstOf(c.color);
        WaterGun* gun = c.hose ? layer_->getHose() : layer_->getExtinguisher();
        const float before = fire->scaleX();
        holdSprayOver(gun, centreOf(fire));
        EXPECT_EQ(gun->childByTag(WaterGun::kHintTag), nullptr);  // the hint goes
        h().advance(1.6);
        if (c.goesOut) {
            EXPECT_EQ(fire->getStage(), 3);
            // Exactly 1 also shows that the other colour's fire was not put out along the way.
            EXPECT_EQ(layer_->getFireCount(), 1);
        } else {
            EXPECT_GT(fire->scaleX(), before);
            EXPECT_EQ(layer_->getFireCount(), 0);
        }
        letGo();
    }
}

TEST_F(PutDownFireTest, SprayMovedOffAFireOrLetGoLetsEveryFireOfItsColourGrowAgain) {
    start();
    advanceTo(kPlay);
    Fire* red = firstOf(kFireColorRed);
    holdSprayOver(layer_->getHose(), centreOf(red));
    EXPECT_TRUE(red->getPutDown());
    h().advance(0.5);
    const float shrunk = red->scaleX();
    EXPECT_LT(shrunk, 0.3f);
    // Held still, it keeps spraying.
    h().advance(0.3);
    EXPECT_LT(red->scaleX(), shrunk);
    letGo();
    // No frame runs between lifting the finger and this check, so the release itself must clear
    // the flag.
    EXPECT_FALSE(red->getPutDown());
    const float released = red->scaleX();
    h().advance(0.5);
    EXPECT_GT(red->scaleX(), released);
}

TEST_F(PutDownFireTest, TheFirstTwoOutDoNotWinTheCountMustReachSeven) {
    start();
    advanceTo(kPlay);
    for (Fire* f : fires()) putOut(f);
    EXPECT_EQ(layer_->getFireCount(), 2);
    // Longer than the roughly 1 s between a cheer and the dress-up, so a win wrongly started by
    // the empty room would show up in both counts.
    h().advance(3);
    EXPECT_EQ(countEffect(h(), "play", kYeah), 0);
    EXPECT_EQ(dressUpEntries(h()), 0);
    advanceTo(kPlay + 5.1);
    EXPECT_EQ(fires().size(), 3u);  // still coming
}

TEST_F(PutDownFireTest, SeventhOutFreezesTheRestAndTheCheerComesWithTheLastOne) {
    start();
    advanceTo(kPlay);
    for (Fire* f : fires()) putOut(f);
    for (int n = 1; n <= 4; ++n) {
        advanceTo(kPlay + 5 * n + 0.05);
        for (Fire* f : burning()) putOut(f);
    }
    ASSERT_EQ(layer_->getFireCount(), 6);
    advanceTo(kPlay + 25.05);  // the seventh fire: left to burn
    ASSERT_EQ(burning().size(), 1u);
    Fire* left = burning().front();
    advanceTo(kPlay + 30.05);  // the eighth: put out, the seventh in the count
    ASSERT_EQ(burning().size(), 2u);
    // The back of the list is the eighth fire, the newest; the seventh stays in front, still
    // burning.
    putOut(burning().back());
    EXPECT_EQ(layer_->getFireCount(), 7);
    EXPECT_EQ(countEffect(h(), "play", kYeah), 0);
    const float frozen = left->scaleX();
    const size_t count = fires().size();
    // The seventh fire started at 25 s and would reach full size at 36.4 s; this wait runs past 50
    // s.
    h().advance(20);  // well past when it would have got out of control
    EXPECT_FLOAT_EQ(left->scaleX(), frozen);
    EXPECT_EQ(fires().size(), count);
    EXPECT_TRUE(h().findAllIncludingHidden("GameOverBoard").empty());
    // Frozen fires can still be put out, and the count goes on past seven to 8. The cheer waits
    // for this last one.
    putOut(left);
    EXPECT_EQ(layer_->getFireCount(), 8);
    EXPECT_EQ(countEffect(h(), "play", kYeah), 1);
    // The two waits bracket the change of scene: not yet at 0.9 s after the cheer, but there by
    // 1.1 s.
    h().advance(0.9);
    EXPECT_EQ(dressUpEntries(h()), 0);
    h().advance(0.2);
    EXPECT_EQ(dressUpEntries(h()), 1);
    h().advance(3);
    EXPECT_EQ(dressUpEntries(h()), 1);
}

TEST_F(PutDownFireTest, AFireAtFullSizeLosesTheRoomEvenWithSixOut) {
    start();
    advanceTo(kPlay);
    for (Fire* f : fires()) putOut(f);
    for (int n = 1; n <= 4; ++n) {
        advanceTo(kPlay + 5 * n + 0.05);
        for (Fire* f : burning()) putOut(f);
    }
    ASSERT_EQ(layer_->getFireCount(), 6);
    // The fire from 25 s burns 11.4 s; the one from 30 s has not finished.
    advanceTo(kPlay + 25 + 11.45);
    Node* bigFire = layer_->childByTag(PutDownFireLayer::kBigFireTag);
    ASSERT_NE(bigFire, nullptr);
    EXPECT_EQ(bigFire->imageFile(), "Particle/bigfire.plist");
    EXPECT_EQ(countEffect(h(), "loop", kBigFire), 1);
    for (Fire* f : fires()) EXPECT_FALSE(f->isStarted());
    const size_t count = fires().size();
    // New fires would have been due at 40 s and 45 s had the room not been lost at about 36.4 s.
    advanceTo(kPlay + 45);
    EXPECT_EQ(fires().size(), count);  // no more new fires
    EXPECT_EQ(layer_->getFireCount(), 6);
}

TEST_F(PutDownFireTest, LostRoomRaisesOneBigFireForThreeSecondsThenTheBoard) {
    start();
    loseTheRoom();
    const double lost = h().time();
    auto bigFires = h().findAllIncludingHidden("#9999");
    // Both starting fires reach full size at about the same moment, yet the room must raise a
    // single big fire.
    ASSERT_EQ(bigFires.size(), 1u);
    auto* bigFire = static_cast<engine::ParticleSystem*>(bigFires.front());
    const float H = layer_->contentSize().height;
    // The loss came up to 0.2 s before this reading, so the big fire has already climbed a little.
    // At an even pace from -384 to 0 in 3 s that is about 26 points, within the 77 allowed on a
    // height of 768.
    EXPECT_NEAR(bigFire->position().y, -H * 0.5f, H * 0.1f);
    EXPECT_EQ(countEffect(h(), "loop", kBigFire), 1);
    EXPECT_TRUE(h().findAllIncludingHidden("GameOverBoard").empty());
    advanceTo(lost + 3.1);
    EXPECT_NEAR(bigFire->position().y, 0, 1);
    ASSERT_EQ(h().findAllIncludingHidden("GameOverBoard").size(), 1u);
    // The board shows the fire that got away with the house, not a clock.
    auto* board = static_cast<GameOverBoard*>(h().findAllIncludingHidden("GameOverBoard").front());
    EXPECT_EQ(board->getBoard()->imageFile(), GameOverBoard::kFireLostPicture);
    EXPECT_EQ(countEffect(h(), "loop", kAlarm), 1);
    EXPECT_EQ(dressUpEntries(h()), 0);
}

TEST_F(PutDownFireTest, YesOnTheBoardRestartsWithTwoFreshFiresAndACountOfZero) {
    start();
    advanceTo(kPlay);
    // Makes the count 1 before the loss, so that the zero after the restart proves a reset.
    putOut(firstOf(kFireColorRed));
    advanceTo(kPlay + 5.05);  // a third fire
    ASSERT_EQ(layer_->getFireCount(), 1);
    loseTheRoom();
    std::vector<Fire*> old = fires();
    // Holds the old fires alive after the room drops them, so their parent can still be read
    // below; each retain is matched by the release there.
    for (Fire* f : old) f->retain();
    h().advance(3.5);
    ASSERT_TRUE(h().tapNode("[file=UI/yes.png]"));
    h().advance(0.1);
    EXPECT_EQ(layer_->getFireCount(), 0);
    ASSERT_EQ(fires().size(), 2u);
    EXPECT_EQ(fires()[0]->getFireColor(), kFireColorRed);
    EXPECT_EQ(fires()[1]->getFireColor(), kFireColorPurple);
    for (Fire* f : old) {
        EXPECT_EQ(f->parent(), nullptr);
        f->release();
    }
    EXPECT_EQ(layer_->childByTag(PutDownFireLayer::kBigFireTag), nullptr);
    EXPECT_TRUE(h().findAllIncludingHidden("GameOverBoard").empty());
    EXPECT_GE(countEffect(h(), "stop", kBigFire), 1);
    EXPECT_GE(countEffect(h(), "stop", kAlarm), 1);
    // Only the count-in again: no hints; the fires wait for "go".
    EXPECT_EQ(h().findAllIncludingHidden("ReadyGoLayer").size(), 1u);
    EXPECT_EQ(layer_->getHose()->childByTag(WaterGun::kHintTag), nullptr);
    // Read about 0.1 s after the tap, so the new count-in is slightly ahead of these times. The
    // margin is small against the 5 s between fires, and exactly one new fire is expected.
    const double restarted = h().time();
    for (Fire* f : fires()) EXPECT_FALSE(f->isStarted());
    advanceTo(restarted + kPlay);
    for (Fire* f : fires()) EXPECT_TRUE(f->isStarted());
    advanceTo(restarted + kPlay + 5.1);
    EXPECT_EQ(fires().size(), 3u);
    EXPECT_EQ(dressUpEntries(h()), 0);
}

TEST_F(PutDownFireTest, NoOnTheBoardGoesOnToTheDressUpAsAfterAWin) {
    start();
    loseTheRoom();
    h().advance(3.5);
    ASSERT_TRUE(h().tapNode("[file=UI/no.png]"));
    h().advance(0.1);
    // Leaves within 0.1 s of the answer, without the 1 s pause that follows a cheer.
    EXPECT_EQ(dressUpEntries(h()), 1);
    EXPECT_GE(countEffect(h(), "stop", kBigFire), 1);
    EXPECT_GE(countEffect(h(), "stop", kAlarm), 1);
    EXPECT_EQ(countEffect(h(), "play", kYeah), 0);
}

// The room tells its delegate how it ended, once, and leaves the mission's
// end to it; answers to a board that has gone change nothing.
TEST_F(PutDownFireTest, TheRoomReportsItsEndOnceThroughItsDelegate) {
    const struct {
        const char* name;
        const char* answer;  // on the board of a lost first attempt, if any
        bool won;
    } cases[] = {
        {"cleared", nullptr, true},
        {"lost, then no", "[file=UI/no.png]", false},
        {"lost, yes, then cleared", "[file=UI/yes.png]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        RecordingRoomHost host;
        layer_->setDelegate(&host);
        double attempt = 0;
        if (c.answer) {
            loseTheRoom();
            h().advance(3.5);
            ASSERT_TRUE(h().tapNode(c.answer));
            // Taken before the short wait below, because winTheRoom() measures its moments from
            // the start of the new count-in.
            attempt = h().time();
            h().advance(0.1);
        }
        if (c.won) winTheRoom(attempt);
        h().advance(3);
        // Compares the whole list. For "lost, yes, then cleared" it must be {true}, not {false,
        // true}: a loss answered with yes is not an end.
        EXPECT_EQ(host.reports, std::vector<bool>{c.won});
        // Calls the board's handler directly, as no board is left to tap. Neither answer may add a
        // report or restart the room.
        layer_->onGameOverBoardClicked(GameOverBoard::kNoTag);
        layer_->onGameOverBoardClicked(GameOverBoard::kYesTag);
        h().advance(3);
        EXPECT_EQ(host.reports.size(), 1u);
        // With a delegate set, the room does not enter the dress-up itself.
        EXPECT_EQ(dressUpEntries(h()), 0);
        EXPECT_EQ(h().sceneName(), "PutDownFireLayer");
        // The host is local to this pass of the loop, while the room lives on until the next
        // start() or the end of the test, so the pointer is cleared first.
        layer_->setDelegate(nullptr);
    }
}

TEST_F(PutDownFireTest, PauseFreezesTheCountInTheFiresAndNewFiresUntilResume) {
    start();
    auto& center = engine::NotificationCenter::shared();
    advanceTo(1.0);
    center.post("PauseGame");
    h().advance(10);
    EXPECT_FALSE(fires()[0]->isStarted());
    center.post("ResumeGame");
    // Paused at 1.0 s for 10 s, so play begins at 13.45 instead of 3.45.
    advanceTo(10 + kPlay + 0.05);
    ASSERT_TRUE(fires()[0]->isStarted());
    const double play = h().time();
    h().advance(2);
    center.post("PauseGame");
    const float scale = fires()[0]->scaleX();
    h().advance(20);
    EXPECT_FLOAT_EQ(fires()[0]->scaleX(), scale);
    EXPECT_EQ(fires().size(), 2u);
    center.post("ResumeGame");
    // Two seconds of play had passed before the 20 s pause, so the new fire still needs 3 s after
    // resuming and comes about 25 s after play began.
    advanceTo(play + 20 + 5.1);
    EXPECT_EQ(fires().size(), 3u);
}

TEST_F(PutDownFireTest, BackKeyDialogPausesTheRoomAndNoResumesIt) {
    start();
    // Passes the back key on to the game's keypad centre; start() itself does not register it.
    engine::Director::shared().keypadDispatcher()->addHandler(KeypadDispatchCenter::getInstance());
    advanceTo(kPlay + 1);
    h().back();
    h().advance(0.5);  // the dialog's pause goes out after 0.35 s
    const float scale = fires()[0]->scaleX();
    // Reaches 9.5 s after play began, past the 5 s mark, so a spawn timer left running would have
    // added a third fire.
    h().advance(8);
    EXPECT_FLOAT_EQ(fires()[0]->scaleX(), scale);
    EXPECT_EQ(fires().size(), 2u);
    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/dialog_btn_neg.png]"));
    h().advance(1);
    EXPECT_GT(fires()[0]->scaleX(), scale);
}

TEST_F(PutDownFireTest, LeavingTheRoomStopsTheBigFireAndAlarmLoops) {
    start();
    loseTheRoom();
    h().advance(3.5);
    engine::Director::shared().replaceScene(engine::Scene::create());
    // Lets the change of scene take effect. The old room is gone after this, so the checks read
    // the event log and not layer_.
    h().frames(2);
    EXPECT_GE(countEffect(h(), "stop", kBigFire), 1);
    EXPECT_GE(countEffect(h(), "stop", kAlarm), 1);
}

}  // namespace
