/*
 * Checks registration, delivery and removal in the shared notification center, above all what
 * happens when an observer changes the registrations in the middle of a post. A registration is
 * known by a pointer and a name, and most callbacks leave a word in a list, so a test sees who was
 * called and in what order. The center outlives each test, so teardown empties it; otherwise
 * callbacks holding references into a finished fixture would stay registered. The last test
 * listens on the shared event stream, where a post shows up as well.
 */
#include "engine/core/notification_center.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/event_stream.h"
#include "engine/core/log.h"

namespace engine {
namespace {

class NotificationCenterTest : public ::testing::Test {
  protected:
    void TearDown() override { center.removeEverything(); }
    NotificationCenter& center = NotificationCenter::shared();
    std::vector<std::string> calls;
    // Only the addresses matter; the values are never read.
    int a = 0, b = 0, c = 0;  // observer identities
};

TEST_F(NotificationCenterTest, PostReachesOnlyObserversOfThatNameOldestFirst) {
    center.addObserver(&a, "PauseGame", [&](Ref*) { calls.push_back("a"); });
    center.addObserver(&b, "ResumeGame", [&](Ref*) { calls.push_back("b"); });
    center.addObserver(&c, "PauseGame", [&](Ref*) { calls.push_back("c"); });
    center.post("PauseGame");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(NotificationCenterTest, PassesTheObjectThrough) {
    // Starts as non-null, so the null seen after the first post proves that the callback ran.
    Ref* seen = reinterpret_cast<Ref*>(1);
    center.addObserver(&a, "N", [&](Ref* o) { seen = o; });
    center.post("N");
    EXPECT_EQ(seen, nullptr);
    Ref* object = reinterpret_cast<Ref*>(&b);  // never dereferenced
    center.post("N", object);
    EXPECT_EQ(seen, object);
}

TEST_F(NotificationCenterTest, ObserverRemovedByAnEarlierOneDuringAPostIsNotCalled) {
    center.addObserver(&a, "N", [&](Ref*) {
        calls.push_back("a");
        center.removeObserver(&b, "N");
    });
    center.addObserver(&b, "N", [&](Ref*) { calls.push_back("b"); });
    center.addObserver(&c, "N", [&](Ref*) { calls.push_back("c"); });
    center.post("N");
    // Unlike a listener of the event stream, b loses its turn once it is removed, while c behind
    // it still gets its call.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(center.hasObserver(&b, "N"));
}

TEST_F(NotificationCenterTest, ObserverMayRemoveItselfAndOthersWholesale) {
    center.addObserver(&a, "N", [&](Ref*) {
        calls.push_back("a");
        center.removeAllObservers(&a);
        center.removeAllObservers(&b);
    });
    center.addObserver(&b, "N", [&](Ref*) { calls.push_back("b"); });
    center.addObserver(&b, "M", [&](Ref*) { calls.push_back("bm"); });
    center.post("N");
    center.post("N");
    center.post("M");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostHearsOnlyLaterPosts) {
    center.addObserver(&a, "N", [&](Ref*) {
        calls.push_back("a");
        // Without this check the second post would register b again and log a duplicate.
        if (!center.hasObserver(&b, "N"))
            center.addObserver(&b, "N", [&](Ref*) { calls.push_back("b"); });
    });
    center.post("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    center.post("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, RemovingOneNameKeepsTheObserversOtherNames) {
    center.addObserver(&a, "PauseGame", [&](Ref*) { calls.push_back("pause"); });
    center.addObserver(&a, "ResumeGame", [&](Ref*) { calls.push_back("resume"); });
    center.removeObserver(&a, "PauseGame");
    center.post("PauseGame");
    center.post("ResumeGame");
    EXPECT_EQ(calls, (std::vector<std::string>{"resume"}));
}

TEST_F(NotificationCenterTest, SecondRegistrationForTheSameNameIsIgnored) {
    center.addObserver(&a, "N", [&](Ref*) { calls.push_back("first"); });
    std::vector<std::string> logs;
    setLogToStderr(false);
    // Listens only around the second registration, so the one line counted below belongs to that
    // call.
    int id = addLogListener([&](const std::string& line) { logs.push_back(line); });
    center.addObserver(&a, "N", [&](Ref*) { calls.push_back("second"); });
    removeLogListener(id);
    setLogToStderr(true);
    EXPECT_EQ(logs.size(), 1u) << "a duplicate is worth a line in the log";
    center.post("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, ObserverReplacingItsOwnCallbackDuringThePostIsSafe) {
    // Removing the registration destroys the callback that is running.
    std::string captured(100, 'x');  // big enough to live on the heap
    center.addObserver(&a, "N", [&, captured](Ref*) {
        center.removeObserver(&a, "N");
        center.addObserver(&a, "N", [&](Ref*) { calls.push_back("new"); });
        // The closure's own copy of the string is read after its registration is gone, so the
        // center has to keep a running callback alive until it returns.
        calls.push_back("old" + std::to_string(captured.size()));
    });
    center.post("N");
    // The replacement was added during the first post, so this is the first one it hears.
    center.post("N");
    EXPECT_EQ(calls, (std::vector<std::string>{"old100", "new"}));
}

TEST_F(NotificationCenterTest, EachPostIsAnEvent) {
    std::vector<std::string> names;
    int id = EventStream::shared().addListener([&](const Event& e) {
        if (e.kind == "notification") names.push_back(e.text("name"));
    });
    center.post("Notify_Pause");  // also without observers
    center.addObserver(&a, "Notify_Resume", [](Ref*) {});
    center.post("Notify_Resume");
    // The listener writes into a local vector and the stream is shared, so it has to go before the
    // test returns.
    EventStream::shared().removeListener(id);
    EXPECT_EQ(names, (std::vector<std::string>{"Notify_Pause", "Notify_Resume"}));
}

}  // namespace
}  // namespace engine
