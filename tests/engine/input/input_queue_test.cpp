/*
 * Feeds input into one InputQueue and checks what comes out by way of a shared journal of strings.
 * The push calls, such as touchDown, backKey and acceleration, call no handler themselves; frame()
 * runs deliver(), which passes the input to the touch, keypad and accelerometer dispatchers. A
 * single handler sits behind all three and writes down what it hears, so one journal comparison
 * checks both the order across kinds of input and the frame each arrived in.
 */
#include "engine/core/input_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/core/touch_dispatcher.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;

struct Everything : TouchHandler, KeypadHandler, AccelerationHandler {
    explicit Everything(Journal& j) : journal(j) {}
    bool touchBegan(Touch* t) override {
        // Returning true claims the touch, which is what brings its later moved, ended and
        // cancelled calls here.
        journal.push_back("began " + std::to_string(t->id()));
        return true;
    }
    void touchMoved(Touch* t) override { journal.push_back("moved " + std::to_string(t->id())); }
    void touchEnded(Touch* t) override { journal.push_back("ended " + std::to_string(t->id())); }
    void touchCancelled(Touch* t) override {
        journal.push_back("cancelled " + std::to_string(t->id()));
    }
    void backKeyPressed() override { journal.push_back("back"); }
    void menuKeyPressed() override { journal.push_back("menu"); }
    void accelerated(const Acceleration& a) override {
        // Tenths as a whole number keep the text short: 0.5 gives "tilt 5" and -0.2 gives "tilt
        // -2". The cast cuts toward zero.
        journal.push_back("tilt " + std::to_string(int(a.x * 10)));
    }
    Journal& journal;
};

struct App : Application {
    explicit App(Journal& j) : journal(j) {}
    bool didFinishLaunching() override { return true; }
    void didEnterBackground() override { journal.push_back("background"); }
    void willEnterForeground() override { journal.push_back("foreground"); }
    Journal& journal;
};

struct InputQueueTest : ::testing::Test {
    void SetUp() override {
        touches.addHandler(&handler, 0, true);
        keys.addHandler(&handler);
        accelerometer.addHandler(&handler);
    }
    void frame() { queue.deliver(touches, keys, accelerometer); }
    // Comes before handler, which binds a reference to it. Members are destroyed in reverse, so
    // the dispatchers go before the handler they were given.
    Journal journal;
    Everything handler{journal};
    TouchDispatcher touches;
    KeypadDispatcher keys;
    Accelerometer accelerometer;
    InputQueue queue;
};

TEST_F(InputQueueTest, NothingHappensUntilTheNextFrameThenAllInOrder) {
    queue.touchDown(0, {1, 1});
    queue.backKey();
    queue.touchMove(0, {2, 2});
    queue.acceleration({0.5, 0, 0, 0});
    queue.touchUp(0, {2, 2});
    queue.menuKey();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(queue.pending(), 6u);
    frame();
    EXPECT_EQ(journal, (Journal{"began 0", "back", "moved 0", "tilt 5", "ended 0", "menu"}));
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(InputQueueTest, InputPushedWhileDeliveringWaitsForTheNextFrame) {
    struct Pusher : KeypadHandler {
        InputQueue* q;
        // Grows the queue while deliver() is still running. Were the new entry sent in the same
        // pass, "menu" would already show after the first frame.
        void backKeyPressed() override { q->menuKey(); }
    } pusher;
    pusher.q = &queue;
    keys.addHandler(&pusher);
    queue.backKey();
    frame();
    EXPECT_EQ(journal, (Journal{"back"}));
    frame();
    EXPECT_EQ(journal, (Journal{"back", "menu"}));
}

TEST_F(InputQueueTest, LatestTiltIsRepeatedOnFramesWithoutAFreshOne) {
    frame();
    EXPECT_TRUE(journal.empty()) << "no reading yet, nothing to repeat";
    queue.acceleration({0.3, 0, 0, 0});
    frame();
    frame();
    queue.acceleration({-0.2, 0, 0, 0});
    queue.acceleration({0.1, 0, 0, 0});
    frame();
    // The second "tilt 3" is the repeat. Two fresh readings before one frame are both delivered in
    // order, not merged into the latest, and no repeat is added to them.
    EXPECT_EQ(journal, (Journal{"tilt 3", "tilt 3", "tilt -2", "tilt 1"}));
}

TEST_F(InputQueueTest, BackgroundCancelsTouchesThenTellsTheApplication) {
    // Never passed to the queue: constructing it is enough for the queue's application events to
    // reach it.
    App app(journal);
    queue.touchDown(4, {0, 0});
    queue.enterBackground();
    queue.enterForeground();
    frame();
    // The finger is cancelled before the application hears of the background, and coming back to
    // the foreground does not revive it.
    EXPECT_EQ(journal, (Journal{"began 4", "cancelled 4", "background", "foreground"}));
    EXPECT_EQ(touches.activeTouchCount(), 0u);
}

TEST_F(InputQueueTest, AppEventsWithoutAnApplicationAreHarmless) {
    queue.enterBackground();
    queue.enterForeground();
    frame();
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace engine
