/*
 * Pins down how TouchDispatcher routes fingers to handlers. A touch-down asks the handlers in
 * priority order; those that claim it hear its moves and its end or cancel, and a claim by a
 * swallowing handler keeps the rest from being asked. Recorders write each call into one journal,
 * so a test compares the exact sequence across handlers. The later tests use hooks to add or
 * remove handlers and cancel touches from inside a call, where the dispatcher must cope with its
 * own lists changing under it.
 */
#include "engine/core/touch_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Records every call into a shared journal as "name:phase:id".
struct Recorder : TouchHandler {
    Recorder(std::string n, std::vector<std::string>& j, bool claims = true)
        : name(std::move(n)), journal(j), claim(claims) {}
    bool touchBegan(Touch* t) override {
        journal.push_back(name + ":began:" + std::to_string(t->id()));
        // The hook runs before claim is read, so it can decide the answer for this very touch by
        // setting claim.
        if (onBegan) onBegan(t);
        return claim;
    }
    void touchMoved(Touch* t) override {
        journal.push_back(name + ":moved:" + std::to_string(t->id()));
        if (onMoved) onMoved(t);
    }
    void touchEnded(Touch* t) override {
        journal.push_back(name + ":ended:" + std::to_string(t->id()));
    }
    void touchCancelled(Touch* t) override {
        journal.push_back(name + ":cancelled:" + std::to_string(t->id()));
    }

    std::string name;
    // A reference shared by the recorders of a test, so the order between handlers is kept and not
    // just the order within each.
    std::vector<std::string>& journal;
    bool claim;
    std::function<void(Touch*)> onBegan, onMoved;
};

using Journal = std::vector<std::string>;

TEST(TouchDispatcherTest, AsksLowerPriorityFirstAndNewestFirstAmongEquals) {
    // In the last case the two -1 handlers come first, newest before oldest (h3, h1), and then the
    // two 0 handlers in the same way (h2, h0).
    struct Case {
        std::vector<int> priorities;  // in order of adding, named h0, h1, ...
        Journal asked;
    } cases[] = {
        {{0, -128, 100}, {"h1:began:0", "h0:began:0", "h2:began:0"}},
        {{5, 5, 5}, {"h2:began:0", "h1:began:0", "h0:began:0"}},
        {{0, -1, 0, -1}, {"h3:began:0", "h1:began:0", "h2:began:0", "h0:began:0"}},
    };
    for (auto& c : cases) {
        Journal journal;
        std::vector<std::unique_ptr<Recorder>> handlers;
        TouchDispatcher d;
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            // Refusing the touch lets the question reach every handler. Each recorder has its own
            // allocation because the dispatcher is given its address, which must not change when
            // the vector grows.
            handlers.push_back(std::make_unique<Recorder>("h" + std::to_string(i), journal, false));
            d.addHandler(handlers.back().get(), c.priorities[i], false);
        }
        d.touchDown(0, {1, 1});
        EXPECT_EQ(journal, c.asked);
    }
}

TEST(TouchDispatcherTest, SwallowingClaimStopsLowerHandlersAndOnlyClaimersHearTheRest) {
    Journal journal;
    Recorder top("top", journal, false), shared("shared", journal), swallow("swallow", journal),
        low("low", journal);
    TouchDispatcher d;
    d.addHandler(&top, -10, true);  // swallows but does not claim: no effect
    d.addHandler(&shared, 0, false);
    d.addHandler(&swallow, 1, true);
    d.addHandler(&low, 2, false);
    d.touchDown(3, {10, 10});
    d.touchMove(3, {12, 10});
    d.touchUp(3, {14, 10});
    // shared claims without swallowing, so swallow is still asked; swallow's claim then ends the
    // round, and low appears nowhere. The move and the end go to both claimers in the same
    // priority order.
    EXPECT_EQ(journal,
              (Journal{"top:began:3", "shared:began:3", "swallow:began:3", "shared:moved:3",
                       "swallow:moved:3", "shared:ended:3", "swallow:ended:3"}));
    EXPECT_EQ(d.activeTouchCount(), 0u);
}

TEST(TouchDispatcherTest, TouchTracksItsLocations) {
    Journal journal;
    Recorder h("h", journal);
    std::vector<Vec2> seen;
    h.onMoved = [&](Touch* t) {
        seen.push_back(t->startLocation());
        seen.push_back(t->previousLocation());
        seen.push_back(t->location());
    };
    TouchDispatcher d;
    d.addHandler(&h, 0, true);
    d.touchDown(0, {1, 2});
    d.touchMove(0, {3, 4});
    d.touchMove(0, {5, 6});
    // Three entries for each move: start, previous, current. The start stays at {1, 2}, while the
    // previous location follows one step behind: {1, 2} on the first move, {3, 4} on the second.
    EXPECT_EQ(seen, (std::vector<Vec2>{{1, 2}, {1, 2}, {3, 4}, {1, 2}, {3, 4}, {5, 6}}));
}

TEST(TouchDispatcherTest, FingersAreRoutedByTheirIds) {
    Journal journal;
    Recorder left("left", journal), right("right", journal);
    // Claims by position: x = 10 is taken and swallowed by left, while x = 90 is refused there and
    // passes on to right.
    left.onBegan = [&](Touch* t) { left.claim = t->location().x < 50; };
    right.onBegan = [&](Touch* t) { right.claim = t->location().x >= 50; };
    TouchDispatcher d;
    d.addHandler(&left, 0, true);
    d.addHandler(&right, 1, true);
    d.touchDown(1, {10, 0});
    d.touchDown(2, {90, 0});
    // Drops the began lines, which include left being asked about finger 2 as well, so that only
    // the routing after the claims is compared.
    journal.clear();
    d.touchMove(2, {91, 0});
    d.touchMove(1, {11, 0});
    d.touchUp(1, {11, 0});
    d.touchMove(1, {12, 0});  // already up: ignored
    d.touchCancel(2);
    EXPECT_EQ(journal,
              (Journal{"right:moved:2", "left:moved:1", "left:ended:1", "right:cancelled:2"}));
}

TEST(TouchDispatcherTest, UnclaimedTouchAndUnknownIdsAreIgnored) {
    Journal journal;
    Recorder h("h", journal, false);
    TouchDispatcher d;
    d.addHandler(&h, 0, true);
    d.touchDown(0, {0, 0});
    // With no claimer the touch is not kept, so the move for id 0 below is as unknown as ids 7 and
    // 8.
    EXPECT_EQ(d.activeTouchCount(), 0u);
    d.touchMove(0, {1, 1});
    d.touchUp(7, {1, 1});
    d.touchCancel(8);
    EXPECT_EQ(journal, (Journal{"h:began:0"}));
}

TEST(TouchDispatcherTest, HandlerRemovedDuringBeganIsNotAsked) {
    Journal journal;
    Recorder first("first", journal), second("second", journal);
    TouchDispatcher d;
    d.addHandler(&first, 0, false);
    d.addHandler(&second, 1, false);
    // second was registered when the touch went down, but is gone before its turn comes.
    first.onBegan = [&](Touch*) { d.removeHandler(&second); };
    d.touchDown(0, {0, 0});
    d.touchUp(0, {0, 0});
    EXPECT_EQ(journal, (Journal{"first:began:0", "first:ended:0"}));
}

TEST(TouchDispatcherTest, HandlerRemovedWhileHoldingATouchGetsNothingMore) {
    Journal journal;
    Recorder a("a", journal), b("b", journal);
    TouchDispatcher d;
    d.addHandler(&a, 0, false);
    d.addHandler(&b, 1, false);
    // a hears the move first, so b misses even the move during which it is removed. The hook runs
    // again on the second move, when b is already gone, and that must change nothing.
    a.onMoved = [&](Touch*) { d.removeHandler(&b); };
    d.touchDown(0, {0, 0});
    d.touchMove(0, {1, 0});
    d.touchMove(0, {2, 0});
    d.touchUp(0, {2, 0});
    EXPECT_EQ(journal, (Journal{"a:began:0", "b:began:0", "a:moved:0", "a:moved:0", "a:ended:0"}));
}

TEST(TouchDispatcherTest, HandlerThatRemovesItselfWhileClaimingHoldsNoTouch) {
    Journal journal;
    Recorder a("a", journal), b("b", journal);
    TouchDispatcher d;
    d.addHandler(&a, 0, true);
    d.addHandler(&b, 1, true);
    // a still returns true after this, as claim keeps its default; the removal outweighs the
    // answer.
    a.onBegan = [&](Touch*) { d.removeHandler(&a); };
    d.touchDown(0, {0, 0});
    d.touchUp(0, {0, 0});
    // Its claim never took, so it did not swallow either.
    EXPECT_EQ(journal, (Journal{"a:began:0", "b:began:0", "b:ended:0"}));
}

TEST(TouchDispatcherTest, HandlerAddedDuringADispatchJoinsFromTheNextTouch) {
    Journal journal;
    Recorder a("a", journal), late("late", journal);
    TouchDispatcher d;
    d.addHandler(&a, 0, false);
    a.onBegan = [&](Touch*) {
        // The hook runs for the second touch too, and adding a handler twice counts as misuse,
        // hence the check.
        if (!d.hasHandler(&late)) d.addHandler(&late, 5, false);
    };
    d.touchDown(0, {0, 0});
    d.touchUp(0, {0, 0});
    d.touchDown(1, {0, 0});
    EXPECT_EQ(journal, (Journal{"a:began:0", "a:ended:0", "a:began:1", "late:began:1"}));
}

TEST(TouchDispatcherTest, HandlerMayEndItsTouchFromInsideAMove) {
    Journal journal;
    Recorder a("a", journal), b("b", journal);
    TouchDispatcher d;
    d.addHandler(&a, 0, false);
    d.addHandler(&b, 1, false);
    // The cancel reaches both claimers while the move is still being handed out. The move must
    // then stop, so b gets a cancelled call but no moved call.
    a.onMoved = [&](Touch* t) { d.touchCancel(t->id()); };
    d.touchDown(0, {0, 0});
    d.touchMove(0, {1, 0});
    EXPECT_EQ(journal,
              (Journal{"a:began:0", "b:began:0", "a:moved:0", "a:cancelled:0", "b:cancelled:0"}));
    EXPECT_EQ(d.activeTouchCount(), 0u);
}

TEST(TouchDispatcherTest, HandlerMayCancelTheTouchItIsBeingAskedAbout) {
    Journal journal;
    Recorder a("a", journal), b("b", journal);
    TouchDispatcher d;
    d.addHandler(&a, 0, false);
    d.addHandler(&b, 1, false);
    b.onBegan = [&](Touch* t) {
        // a has already claimed by now and b goes on to return true, yet neither claim lasts: the
        // later move finds no touch, and neither handler gets a cancelled call.
        d.touchCancel(t->id());
        EXPECT_EQ(t->id(), 0) << "the touch must stay valid for the rest of the call";
    };
    d.touchDown(0, {0, 0});
    d.touchMove(0, {1, 0});
    EXPECT_EQ(d.activeTouchCount(), 0u);
    EXPECT_EQ(journal, (Journal{"a:began:0", "b:began:0"}));
}

TEST(TouchDispatcherTest, SecondDownForTheSameIdCancelsTheFirst) {
    Journal journal;
    Recorder a("a", journal);
    TouchDispatcher d;
    d.addHandler(&a, 0, true);
    // Keeps anything logged about the repeated down out of the test output.
    setLogToStderr(false);
    d.touchDown(0, {0, 0});
    d.touchDown(0, {5, 5});
    setLogToStderr(true);
    // The first touch is closed with a cancel before the second begins, so a handler never holds
    // two touches under one id. The count of 1 is the second touch.
    EXPECT_EQ(journal, (Journal{"a:began:0", "a:cancelled:0", "a:began:0"}));
    EXPECT_EQ(d.activeTouchCount(), 1u);
}

TEST(TouchDispatcherTest, CancelAllTouchesCancelsEveryFinger) {
    Journal journal;
    Recorder a("a", journal);
    TouchDispatcher d;
    d.addHandler(&a, 0, true);
    d.touchDown(1, {0, 0});
    d.touchDown(2, {0, 0});
    journal.clear();
    d.cancelAllTouches();
    // The order is part of the check: finger 1 went down first and is cancelled first.
    EXPECT_EQ(journal, (Journal{"a:cancelled:1", "a:cancelled:2"}));
    EXPECT_EQ(d.activeTouchCount(), 0u);
}

TEST(TouchDispatcherTest, AddingTwiceOrNullIsAMisuseAndIgnored) {
    Journal journal;
    Recorder a("a", journal);
    TouchDispatcher d;
    // With the asserts off, the misuse below reaches the code that ignores it. Both settings
    // belong to no object and outlast the test, so they are put back before the checks.
    setMisuseAsserts(false);
    setLogToStderr(false);
    d.addHandler(&a, 0, false);
    d.addHandler(&a, 0, false);
    d.addHandler(nullptr, 0, false);
    setLogToStderr(true);
    setMisuseAsserts(true);
    EXPECT_EQ(d.handlerCount(), 1u);
    d.touchDown(0, {0, 0});
    // A single began call shows that the second add did not register the handler again.
    EXPECT_EQ(journal, (Journal{"a:began:0"}));
}

}  // namespace
}  // namespace engine
