#include "engine/core/handler_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// What every dispatcher relies on: a handler called during a walk may remove
// others (they are not called later in it) and add new ones (they are called
// from the next walk on), and a snapshot taken before a removal sees it.
TEST(HandlerList, AWalkSeesRemovalsAtOnceAndAdditionsNextTime) {
    HandlerList<std::string> list;
    list.add("a");
    list.add("b");
    list.add("c");
    std::vector<std::string> called;
    auto walk = [&] {
        list.forEachAlive([&](const std::string& name) {
            called.push_back(name);
            if (name == "a") {
                list.removeIf([](const std::string& n) { return n == "b"; });
                list.add("d");
            }
        });
    };
    walk();
    EXPECT_EQ(called, (std::vector<std::string>{"a", "c"}));
    called.clear();
    walk();
    EXPECT_EQ(called, (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(list.size(), 4u);  // a, c, d, and the d the second walk added

    auto held = list.snapshot();
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    for (const auto& slot : held) EXPECT_FALSE(slot->alive) << slot->value;
}

TEST(HandlerList, InsertsBeforeTheFirstItAcceptsOrAtTheEnd) {
    HandlerList<int> list;
    for (int priority : {5, 1, 3, 9, 3}) {
        list.insertBefore(priority, [&](int other) { return other >= priority; });
    }
    std::vector<int> order;
    list.forEachAlive([&](int p) { order.push_back(p); });
    EXPECT_EQ(order, (std::vector<int>{1, 3, 3, 5, 9}));
    EXPECT_TRUE(list.any([](int p) { return p == 9; }));
    EXPECT_FALSE(list.any([](int p) { return p == 4; }));
}

}  // namespace
}  // namespace engine
