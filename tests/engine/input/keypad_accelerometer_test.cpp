/*
 * Checks how the keypad dispatcher and the accelerometer hand one event to several handlers, and
 * what happens when a handler changes the list during that event. The recording handlers note what
 * they heard first and then run an optional hook, which is where the tests add or remove handlers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/accelerometer.h"
#include "engine/core/keypad_dispatcher.h"

namespace engine {
namespace {

struct Keys : KeypadHandler {
    Keys(std::string n, std::vector<std::string>& j) : name(std::move(n)), journal(j) {}
    void backKeyPressed() override {
        journal.push_back(name + ":back");
        if (onBack) onBack();
    }
    void menuKeyPressed() override { journal.push_back(name + ":menu"); }
    std::string name;
    std::vector<std::string>& journal;
    std::function<void()> onBack;
};

TEST(KeypadDispatcherTest, EveryHandlerHearsEachKeyInOrderOfAdding) {
    std::vector<std::string> journal;
    Keys a("a", journal), b("b", journal);
    KeypadDispatcher d;
    d.addHandler(&a);
    d.addHandler(&b);
    d.backKey();
    d.menuKey();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:back", "b:back", "a:menu", "b:menu"}));
}

TEST(KeypadDispatcherTest, HandlersMayComeAndGoDuringAKey) {
    std::vector<std::string> journal;
    Keys a("a", journal), b("b", journal), c("c", journal);
    KeypadDispatcher d;
    d.addHandler(&a);
    d.addHandler(&b);
    // The first key is still going round when the list changes: b is removed before its turn and
    // hears nothing, while c has to wait for the second key. That gives "a:back", then "c:back".
    a.onBack = [&] {
        d.removeHandler(&a);
        d.removeHandler(&b);
        d.addHandler(&c);
    };
    d.backKey();
    d.backKey();
    EXPECT_EQ(journal, (std::vector<std::string>{"a:back", "c:back"}));
}

struct Tilt : AccelerationHandler {
    void accelerated(const Acceleration& a) override {
        readings.push_back(a.x);
        if (onReading) onReading();
    }
    std::vector<double> readings;
    std::function<void()> onReading;
};

TEST(AccelerometerTest, RepeatHandsOutTheLatestReadingOnceThereIsOne) {
    Tilt t;
    Accelerometer acc;
    acc.addHandler(&t);
    acc.repeat();
    EXPECT_TRUE(t.readings.empty());
    acc.dispatch({0.25, -0.5, 0, 1});
    // A repeat before the first reading gave nothing; from here each repeat hands out the reading
    // dispatched last, so two dispatches and two repeats make four entries.
    acc.repeat();
    acc.dispatch({-0.1, 0, 0, 2});
    acc.repeat();
    EXPECT_EQ(t.readings, (std::vector<double>{0.25, 0.25, -0.1, -0.1}));
    acc.clearLatest();
    acc.repeat();
    EXPECT_EQ(t.readings.size(), 4u);
}

TEST(AccelerometerTest, HandlerRemovedByAnotherDuringAReadingHearsNothing) {
    Tilt first, second;
    Accelerometer acc;
    acc.addHandler(&first);
    acc.addHandler(&second);
    // Runs inside the first handler's turn, so the second is gone before the same reading would
    // reach it.
    first.onReading = [&] { acc.removeHandler(&second); };
    acc.dispatch({1, 0, 0, 0});
    EXPECT_EQ(first.readings.size(), 1u);
    EXPECT_TRUE(second.readings.empty());
    EXPECT_FALSE(acc.hasHandler(&second));
}

}  // namespace
}  // namespace engine
