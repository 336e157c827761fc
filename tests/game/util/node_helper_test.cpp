/*
 * Checks the helpers that build sprites and menu items, find a node's centre and read the time in
 * milliseconds. Picture helpers are tried with a present and a missing file, and both must return
 * an object. The time tests replace the clock with a function that reads a global case, so the
 * case is stored before each reading and the system clock is put back at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Classes/util/NodeHelper.h"
#include "engine/media/sprite.h"
#include "engine/widgets/menu_item.h"
#include "tests/game/game_test.h"

namespace {

TEST(NodeHelper, AddSpriteAddsWithZAndTag) {
    gametest::GameStage stage;
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    engine::Sprite* s = NodeHelper::addSprite("UI/home.png", parent.get(), 3, 7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->parent(), parent.get());
    EXPECT_EQ(s->zOrder(), 3);
    EXPECT_EQ(parent->childByTag(7), s);
}

// A missing picture must not give null: callers get a node that is already a child, and the log
// names the file.
TEST(NodeHelper, AddSpriteOfAMissingPictureAddsAPlaceholderAndLogs) {
    gametest::GameStage stage;
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    EXPECT_NE(NodeHelper::addSprite("UI/none.png", parent.get(), 0, 0), nullptr);
    EXPECT_EQ(parent->childCount(), 1);
    EXPECT_TRUE(stage.harness().logContains("UI/none.png"));
}

TEST(NodeHelper, MenuItemSpriteDarkensThePressedAndDisabledLooks) {
    gametest::GameStage stage;
    engine::MenuItemImage* item = NodeHelper::menuItemSprite("UI/home.png");
    ASSERT_NE(item, nullptr);
    const engine::Color3 normal = item->normalImage()->color();
    const engine::Color3 dark{166, 166, 166};
    // Guards the two checks below, which would also pass if all three looks had been darkened.
    EXPECT_FALSE(normal == dark);
    EXPECT_TRUE(item->selectedImage()->color() == dark);
    EXPECT_TRUE(item->disabledImage()->color() == dark);
    EXPECT_EQ(item->imageFile(), "UI/home.png");
    item->selected();
    EXPECT_EQ(item->currentImage(), item->selectedImage());
    EXPECT_NE(NodeHelper::menuItemSprite("UI/none.png"), nullptr);
}

// Halves are kept, not cut to whole units: 401 / 2 gives 200.5. A null node gives the origin.
TEST(NodeHelper, NodeCentreIsHalfTheContentSize) {
    engine::RefPtr<engine::Node> n(engine::Node::create());
    n->setContentSize({650, 401});
    EXPECT_EQ(NodeHelper::getNodeCenterLocal(n.get()), (engine::Vec2{325, 200.5f}));
    EXPECT_EQ(NodeHelper::getNodeCenterLocal(nullptr), (engine::Vec2{0, 0}));
}

struct ClockCase {
    int64_t seconds;
    int64_t microseconds;
    int32_t expected;
};

ClockCase g_clock;
// Takes no arguments, so the test hands it the current case through g_clock.
NodeHelper::TimeOfDay caseClock() {
    return {g_clock.seconds, g_clock.microseconds};
}

// The result is seconds * 1000 plus microseconds / 1000 with the rest dropped, kept to 32 bits: 12
// s and 345678 us give 12000 + 345 = 12345. The date case leaves 3487918203 after the modulo,
// which reads as -807049093 when signed. Only differences between such readings can be meaningful
// across a wrap.
TEST(NodeHelper, MilliSecondNowWrapsIn32Bits) {
    const ClockCase cases[] = {
        {12, 345678, 12345},
        {0, 999, 0},
        {2147483, 647999, 2147483647},
        // One millisecond later wraps to the most negative value.
        {2147483, 648000, INT32_MIN},
        // A real date: 1.7e9 s since the epoch, taken modulo 2^32 ms.
        {1700000000, 123456,
         static_cast<int32_t>(static_cast<uint32_t>(1700000000ull * 1000 + 123))},
    };
    NodeHelper::setTimeOfDayFunction(caseClock);
    for (const ClockCase& c : cases) {
        g_clock = c;
        EXPECT_EQ(NodeHelper::milliSecondNow(), c.expected) << c.seconds << " s " << c.microseconds;
    }
    // The replacement outlives the test body, so without this later readings would still come from
    // g_clock.
    NodeHelper::setTimeOfDayFunction(nullptr);
    EXPECT_NE(NodeHelper::milliSecondNow(), 12345);  // the system clock is back
}

struct EpochCase {
    int64_t seconds;
    int64_t microseconds;
    uint64_t expected;
};

EpochCase g_epoch;
NodeHelper::TimeOfDay epochClock() {
    return {g_epoch.seconds, g_epoch.microseconds};
}

// The last case caps the seconds at INT64_MAX / 1000 - 1, so that multiplying by 1000 and adding
// 999 ms still fits in a signed 64-bit number. Readings below zero are held at 0 because the
// result is unsigned and would otherwise become huge.
TEST(NodeHelper, MillisecondsSinceEpochNeitherWrapNorGoNegative) {
    const EpochCase cases[] = {
        {12, 345678, 12345},
        // Where the 32-bit clock wraps, this one goes on counting.
        {2147483, 648000, 2147483648ull},
        {4294967, 296000, 4294967296ull},
        {1700000000, 123456, 1700000000123ull},
        // A clock set before 1970 gives no minus sign.
        {-5, 0, 0},
        {0, -1, 0},
        // A clock past any real date stays finite instead of overflowing.
        {INT64_MAX, 999999, (INT64_MAX / 1000 - 1) * 1000ull + 999},
    };
    NodeHelper::setTimeOfDayFunction(epochClock);
    for (const EpochCase& c : cases) {
        g_epoch = c;
        EXPECT_EQ(NodeHelper::milliSecondsSinceEpoch(), c.expected)
            << c.seconds << " s " << c.microseconds;
    }
    NodeHelper::setTimeOfDayFunction(nullptr);
}

}  // namespace
