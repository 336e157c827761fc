/*
 * Checks how engine::Node behaves as a tree: child order and drawing, transforms, cascading
 * opacity, stage callbacks, and timers and actions. Every case works below one `root` probe that
 * the fixture owns, and most compare the shared journal, or a filtered part of it, with the exact
 * expected sequence. Time moves only when a test calls Director::step(), so the results are plain
 * arithmetic on the steps given. The last group changes the tree from inside the hooks of a
 * running walk or update. Probes hold raw pointers to the journal, so nodes have to be gone before
 * the fixture is.
 */
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/core/canvas.h"
#include "engine/core/scheduler.h"
#include "tests/engine/nodes/node_fixture.h"

namespace nodes_test {
namespace {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

// Root is entered directly, without a Scene or runWithScene(), so the tests decide when it goes on
// and off stage. It is still driven by the shared director's clock and action manager.
class NodeTest : public SceneGraphTest {
  protected:
    // A root on stage, held by the test.
    void SetUp() override {
        // The base setup has to run first: it resets the director and takes the live Ref count.
        // Root is made after that count, so it must be gone again before the base TearDown
        // compares.
        SceneGraphTest::SetUp();
        root = ProbeNode::make(&journal, "root");
        root->retain();
    }
    // Order matters: leave the stage, drop timers and actions, give up the fixture's reference,
    // then empty the pool. The isOnStage() test is there because some cases have already called
    // root->exit() themselves.
    void TearDown() override {
        if (root->isOnStage()) root->exit();
        root->cleanup();
        root->release();
        // Probe::make() autoreleases, so nodes may still be alive in the pool here. Without the
        // drain before the base TearDown they could be counted as leaks.
        engine::AutoreleasePool::shared().drain();
        SceneGraphTest::TearDown();
    }
    // Runs enter() alone. The enterTransitionFinished() half is left out, so a test that needs it
    // has to call it on root.
    void putOnStage() { root->enter(); }

    // The cast holds only while each child of root is a ProbeNode; adding another Node class below
    // root and calling this would be undefined behaviour.
    Journal childNames() const {
        Journal names;
        for (Node* c : root->children()) names.push_back(static_cast<ProbeNode*>(c)->name());
        return names;
    }

    // Owns one reference, taken by retain() in SetUp and given back in TearDown.
    ProbeNode* root = nullptr;
};

// ---- Children and z order -----------------------------------------------------

TEST_F(NodeTest, ChildrenSortByZThenOrderOfArrival) {
    root->addChild(ProbeNode::make(nullptr, "a"), 1);
    root->addChild(ProbeNode::make(nullptr, "b"), -1);
    root->addChild(ProbeNode::make(nullptr, "c"), 1);
    root->addChild(ProbeNode::make(nullptr, "d"), 0);
    // Sorted by z this is b (-1), d (0), then a and c (both 1); a comes first of the two because
    // it was added first.
    EXPECT_EQ(childNames(), (Journal{"b", "d", "a", "c"}));
    root->reorderChild(root->children()[2], 1);  // a goes behind c at the same z
    EXPECT_EQ(childNames(), (Journal{"b", "d", "c", "a"}));
    // Index 3 is a again after the move above. Its new z of -5 lies below b's -1, so it goes from
    // last to first.
    root->reorderChild(root->children()[3], -5);
    EXPECT_EQ(childNames(), (Journal{"a", "b", "d", "c"}));
}

TEST_F(NodeTest, VisitDrawsNegativeZBeforeTheNodeAndTheRestAfter) {
    root->addChild(ProbeNode::make(&journal, "front"), 2);
    root->addChild(ProbeNode::make(&journal, "back"), -1);
    root->addChild(ProbeNode::make(&journal, "zero"), 0);
    // The hidden node's child is itself visible, so its absence from the journal shows that
    // invisibility cuts off the whole subtree.
    auto* hidden = ProbeNode::make(&journal, "hidden");
    hidden->addChild(ProbeNode::make(&journal, "hiddenChild"));
    hidden->setVisible(false);
    root->addChild(hidden, 3);
    engine::RecordingCanvas canvas;
    // Root has not entered the stage, so the journal holds draw lines only and can be compared
    // whole.
    root->visit(canvas, engine::Affine::identity());
    EXPECT_EQ(journal, (Journal{"back.draw", "root.draw", "zero.draw", "front.draw"}));
}

TEST_F(NodeTest, TagsFindChildrenAndAddKeepsAnEarlierTag) {
    auto* a = ProbeNode::make(nullptr, "a");
    a->setTag(7);
    // This overload passes no tag, so the 7 set beforehand has to survive; the next call passes 9
    // and sets it.
    root->addChild(a);
    root->addChild(ProbeNode::make(nullptr, "b"), 0, 9);
    EXPECT_EQ(root->childByTag(7), a);
    EXPECT_EQ(static_cast<ProbeNode*>(root->childByTag(9))->name(), "b");
    EXPECT_EQ(root->childByTag(1), nullptr);
    root->removeChildByTag(9);
    EXPECT_EQ(root->childCount(), 1);
}

TEST_F(NodeTest, BadChildrenAreReportedAndLeaveTheTreeIntact) {
    // Has to precede the bad calls, which would otherwise assert. The base TearDown turns the
    // asserts back on for the next test.
    allowMisuse();
    auto* other = ProbeNode::make(nullptr, "other");
    auto* a = ProbeNode::make(nullptr, "a");
    root->addChild(a);
    root->addChild(nullptr);
    other->addChild(a);     // already has a parent
    a->addChild(root);      // would make a cycle
    root->addChild(root);   // itself
    other->removeChild(a);  // not its child
    root->removeChild(nullptr);
    root->reorderChild(other, 3);  // not a child
    // Seven bad calls, seven log lines: the two null arguments, the second parent, the cycle, the
    // self-add, and the remove and reorder of a node that is no child of the receiver.
    EXPECT_EQ(logLines.size(), 7u);
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(a->parent(), root);
    EXPECT_EQ(other->childCount(), 0);
    EXPECT_EQ(a->childCount(), 0);
    EXPECT_EQ(root->parent(), nullptr);
}

// ---- Geometry -----------------------------------------------------------------

TEST_F(NodeTest, PositiveRotationTurnsClockwiseOnScreen) {
    auto* n = ProbeNode::make(nullptr, "n");
    n->setRotation(90);
    Vec2 p = n->parentTransform().apply(Vec2{1, 0});
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, -1.0f, 1e-5f);  // y up: right turns to down
}

TEST_F(NodeTest, AnchorIsThePivotUnlessIgnoredForPosition) {
    auto* n = ProbeNode::make(nullptr, "n");
    n->setContentSize({100, 50});
    n->setAnchor({0.5f, 0.5f});
    n->setPosition(200, 100);
    // The anchor lies at (50, 25) inside the node and is put on (200, 100), so the lower left
    // corner is (150, 75).
    EXPECT_EQ(n->boundingBox(), (engine::Rect{150, 75, 100, 50}));
    n->setScale(2);
    // Scaling keeps the anchor at (200, 100): the box is now 200 x 100 and reaches half of that to
    // each side, from (100, 50).
    EXPECT_EQ(n->boundingBox(), (engine::Rect{100, 50, 200, 100}));
    n->setScale(1);
    n->setAnchorIgnoredForPosition(true);
    // With the flag on, the position places the lower left corner instead of the anchor.
    EXPECT_EQ(n->boundingBox(), (engine::Rect{200, 100, 100, 50}));
    n->setRotation(90);  // turns about the centre (250, 125)
    engine::Rect box = n->boundingBox();
    // A quarter turn swaps the sides to 50 x 100 about the unmoved centre: 250 - 25 = 225 and 125
    // - 50 = 75.
    EXPECT_NEAR(box.minX(), 225.0f, 1e-3f);
    EXPECT_NEAR(box.minY(), 75.0f, 1e-3f);
    EXPECT_NEAR(box.size.width, 50.0f, 1e-3f);
}

TEST_F(NodeTest, SpaceConversionsGoThroughEveryAncestor) {
    auto* mid = ProbeNode::make(nullptr, "mid");
    mid->setPosition(100, 0);
    mid->setScale(2);
    auto* leaf = ProbeNode::make(nullptr, "leaf");
    leaf->setPosition(10, 10);
    leaf->setContentSize({20, 20});
    leaf->setAnchor({0.5f, 0.5f});
    root->setPosition(0, 50);
    root->addChild(mid);
    mid->addChild(leaf);
    // leaf's node origin is at its anchor minus (10, 10): (0, 0) in mid.
    EXPECT_EQ(leaf->toWorldSpace({0, 0}), (Vec2{100, 50}));
    // The anchored form counts from the anchor, (10, 10) in mid: 10 * 2 + 100 = 120 across, 10 * 2
    // + 0 + 50 = 70 up.
    EXPECT_EQ(leaf->toWorldSpaceAnchored({0, 0}), (Vec2{120, 70}));
    // The way back undoes root first: (130, 80) becomes (130, 30), then (30, 30) after mid's
    // position and (15, 15) after its scale. The anchored form below takes off another (10, 10).
    Vec2 back = leaf->toNodeSpace({130, 80});
    EXPECT_NEAR(back.x, 15.0f, 1e-4f);
    EXPECT_NEAR(back.y, 15.0f, 1e-4f);
    Vec2 anchored = leaf->toNodeSpaceAnchored({130, 80});
    EXPECT_NEAR(anchored.x, 5.0f, 1e-4f);
    EXPECT_NEAR(anchored.y, 5.0f, 1e-4f);
}

// ---- Opacity and colour -------------------------------------------------------

TEST_F(NodeTest, CascadingPassesOpacityDownOnlyWhenOn) {
    auto* mid = ProbeNode::make(nullptr, "mid");
    auto* leaf = ProbeNode::make(nullptr, "leaf");
    root->addChild(mid);
    mid->addChild(leaf);
    leaf->setOpacity(200);
    root->setOpacity(128);
    EXPECT_EQ(mid->displayedOpacity(), 255);
    root->setCascadesOpacity(true);
    EXPECT_EQ(mid->displayedOpacity(), 128);
    EXPECT_EQ(leaf->displayedOpacity(), 200);  // mid does not cascade
    mid->setCascadesOpacity(true);
    // Integer division: 25600 / 255 gives 100. The leaf's own 200 is kept and multiplied by what
    // mid displays, not replaced.
    EXPECT_EQ(leaf->displayedOpacity(), 200 * 128 / 255);
    root->setOpacity(0);
    EXPECT_EQ(leaf->displayedOpacity(), 0);
    // A child added later picks the cascade up, and loses it when removed.
    auto* late = ProbeNode::make(nullptr, "late");
    // Keeps `late` readable after removeChild() has dropped the tree's reference.
    late->retain();
    mid->addChild(late);
    EXPECT_EQ(late->displayedOpacity(), 0);
    mid->removeChild(late);
    EXPECT_EQ(late->displayedOpacity(), 255);
    late->release();
}

TEST_F(NodeTest, UserDataIsKeptAsGiven) {
    int payload = 3;
    // Root is destroyed in TearDown, after `payload` has gone out of scope, so the node may store
    // this pointer but must not free or read it later.
    root->setUserData(&payload);
    EXPECT_EQ(root->userData(), &payload);
}

// ---- Stage life ---------------------------------------------------------------

TEST_F(NodeTest, ChildrenEnterBeforeTheCodeAfterTheBaseCall) {
    auto* a = ProbeNode::make(&journal, "a");
    a->addChild(ProbeNode::make(&journal, "a1"));
    root->addChild(a);
    root->addChild(ProbeNode::make(&journal, "b"));
    putOnStage();
    // A probe writes its line after Base::enter(), which has already walked the children, so a
    // parent's line follows those of its whole subtree. Exit works the same way.
    EXPECT_EQ(journal, (Journal{"a1.enter", "a.enter", "b.enter", "root.enter"}));
    journal.clear();
    root->exit();
    EXPECT_EQ(journal, (Journal{"a1.exit", "a.exit", "b.exit", "root.exit"}));
}

TEST_F(NodeTest, NodeAddedOnStageEntersAndFinishesAtOnce) {
    putOnStage();
    journal.clear();
    auto* late = ProbeNode::make(&journal, "late");
    late->addChild(ProbeNode::make(&journal, "lateChild"));
    root->addChild(late);
    // The whole subtree enters before the first enterTransitionFinished. It gets both calls even
    // though root itself has only had enter().
    EXPECT_EQ(journal,
              (Journal{"lateChild.enter", "late.enter", "lateChild.enterTransitionFinished",
                       "late.enterTransitionFinished"}));
    EXPECT_TRUE(late->isOnStage());
}

TEST_F(NodeTest, RemovingWithCleanupStopsTimersOfTheWholeSubtree) {
    auto* a = ProbeNode::make(&journal, "a");
    auto* a1 = ProbeNode::make(&journal, "a1");
    a->addChild(a1);
    root->addChild(a);
    putOnStage();
    a->scheduleUpdate();
    a1->schedule(&ProbeNode::tick, 0.1f);
    engine::Scheduler* clock = engine::Director::shared().scheduler();
    // Two things are scheduled but the count is 1: the per-frame update is not part of
    // timerCount(), hence the separate isUpdateScheduled() check below.
    EXPECT_EQ(clock->timerCount(), 1);
    journal.clear();
    root->removeChild(a);
    // Three complete walks, one after the other and children first: a1 has left the stage before
    // any cleanup starts.
    EXPECT_EQ(journal, (Journal{"a1.exitTransitionStarted", "a.exitTransitionStarted", "a1.exit",
                                "a.exit", "a1.cleanup", "a.cleanup"}));
    EXPECT_FALSE(clock->isUpdateScheduled(a));
    EXPECT_EQ(clock->timerCount(), 0);
}

TEST_F(NodeTest, RemovingWithoutCleanupKeepsTimersForALaterReturn) {
    auto* a = ProbeNode::make(&journal, "a");
    // Removal drops the tree's reference; this one carries `a` over to the second addChild().
    a->retain();
    root->addChild(a);
    putOnStage();
    a->schedule(&ProbeNode::tick, 0);
    root->removeChild(a, false);
    journal.clear();
    engine::Director::shared().step(0.1f);
    EXPECT_TRUE(journal.empty()) << "off stage, the timer is paused";
    root->addChild(a);
    engine::Director::shared().step(0.1f);
    // One tick, from the second step: the step spent off stage is not made up for.
    EXPECT_EQ(ending(journal, ".tick"), (Journal{"a.tick"}));
    a->release();
}

TEST_F(NodeTest, TimersScheduledOffStageWaitForTheStage) {
    root->scheduleUpdate();
    engine::Director::shared().step(0.1f);
    EXPECT_TRUE(ending(journal, ".update").empty());
    putOnStage();
    engine::Director::shared().step(0.1f);
    EXPECT_EQ(ending(journal, ".update"), (Journal{"root.update"}));
}

TEST_F(NodeTest, DestroyingANodeLeavesNoTimerBehind) {
    engine::Scheduler* clock = engine::Director::shared().scheduler();
    {
        RefPtr<ProbeNode> n(ProbeNode::make(&journal, "n"));
        n->scheduleUpdate();
        n->schedule(&ProbeNode::tick, 0.5f);
        // Takes away the pool's reference, so `n` is the last owner and the closing brace really
        // destroys the node. Without this the node would outlive the block and the checks would
        // prove nothing.
        engine::AutoreleasePool::shared().drain();
    }
    EXPECT_EQ(clock->timerCount(), 0);
    EXPECT_EQ(clock->updateCount(), 1);     // the action manager's tick only
    engine::Director::shared().step(0.6f);  // would call into a dead node
}

TEST_F(NodeTest, PauseTimersAndActionsIsThisNodeOnly) {
    auto* child = ProbeNode::make(&journal, "child");
    root->addChild(child);
    putOnStage();
    root->scheduleUpdate();
    child->scheduleUpdate();
    root->pauseTimersAndActions();
    engine::Director::shared().step(0.1f);
    EXPECT_EQ(ending(journal, ".update"), (Journal{"child.update"}));
    root->resumeTimersAndActions();
    journal.clear();
    engine::Director::shared().step(0.1f);
    EXPECT_EQ(ending(journal, ".update").size(), 2u);
}

TEST_F(NodeTest, ANodeCanRunOnANestedClock) {
    RefPtr<engine::Scheduler> nested(engine::Scheduler::create());
    nested->setTimeScale(2);
    engine::Scheduler* raw = nested.get();
    // The callback holds a raw pointer, so it has to be unscheduled before `nested` goes out of
    // scope, as the last line of the test does.
    engine::Director::shared().scheduler()->scheduleUpdate(raw, 0, false,
                                                           [raw](float dt) { raw->tick(dt); });
    putOnStage();
    root->schedule(&ProbeNode::tick, 0.15f);  // on the main clock, then moved
    root->setScheduler(raw);
    EXPECT_EQ(engine::Director::shared().scheduler()->timerCount(), 0);
    // Scaled by 2, the step passes the 0.15 interval once; an unscaled 0.1 would not reach it, so
    // the tick proves the timer runs on the nested clock.
    engine::Director::shared().step(0.1f);  // 0.2 on the nested clock
    EXPECT_EQ(ending(journal, ".tick"), (Journal{"root.tick"}));
    root->unscheduleAll();
    engine::Director::shared().scheduler()->unscheduleUpdate(raw);
}

TEST_F(NodeTest, RemovingWithCleanupStopsActionsOfTheWholeSubtree) {
    auto* a = ProbeNode::make(&journal, "a");
    auto* a1 = ProbeNode::make(&journal, "a1");
    a->addChild(a1);
    root->addChild(a);
    putOnStage();
    // Both actions last a second and no step is taken, so they cannot finish by themselves: the
    // zero counts below come from the removal.
    a->runAction(engine::MoveBy::create(1, {10, 0}));
    a1->runAction(engine::RotateBy::create(1, 90));
    EXPECT_EQ(a1->runningActionCount(), 1);
    // Keeps `a`, and through it its child a1, alive for the counts read after the removal.
    a->retain();
    root->removeChild(a);
    EXPECT_EQ(a->runningActionCount(), 0);
    EXPECT_EQ(a1->runningActionCount(), 0);
    a->release();
}

TEST_F(NodeTest, ActionsWaitForTheStageAndPauseWhenItIsLeft) {
    auto* a = ProbeNode::make(&journal, "a");
    a->runAction(engine::MoveBy::create(1, {10, 0}));
    root->addChild(a);
    engine::Director::shared().step(0.5f);
    EXPECT_EQ(a->position().x, 0.0f) << "off stage";
    putOnStage();
    engine::Director::shared().step(0.5f);
    // Half of the one-second move. Had the off-stage step counted, the node would be at 10
    // already.
    EXPECT_NEAR(a->position().x, 5.0f, 1e-4f);
    root->exit();
    engine::Director::shared().step(0.25f);
    // The quarter second after leaving would have brought it to 7.5, so staying at 5 shows the
    // pause.
    EXPECT_NEAR(a->position().x, 5.0f, 1e-4f);
}

TEST_F(NodeTest, ANestedClockDrivesItsOwnActionManager) {
    // A world on its own clock: its time scale speeds up its actions only.
    RefPtr<engine::Scheduler> clock(engine::Scheduler::create());
    RefPtr<engine::ActionManager> actions(engine::ActionManager::create());
    engine::Scheduler* rawClock = clock.get();
    engine::ActionManager* rawActions = actions.get();
    // Sets up a chain: the main clock ticks rawClock, which scales the time and ticks rawActions.
    engine::Director::shared().scheduler()->scheduleUpdate(
        rawClock, 0, false, [rawClock](float dt) { rawClock->tick(dt); });
    rawClock->scheduleUpdate(rawActions, 0, false,
                             [rawActions](float dt) { rawActions->tick(dt); });
    clock->setTimeScale(2);
    putOnStage();
    auto* fast = ProbeNode::make(&journal, "fast");
    // Set before runAction(), so the move starts out on the nested manager.
    fast->setActionManager(rawActions);
    auto* normal = ProbeNode::make(&journal, "normal");
    root->addChild(fast);
    root->addChild(normal);
    fast->runAction(engine::MoveBy::create(1, {10, 0}));
    normal->runAction(engine::MoveBy::create(1, {10, 0}));
    engine::Director::shared().step(0.25f);
    // 0.25 becomes 0.5 on the nested clock, half of the 10 points; the sibling on the main clock
    // covers a quarter, 2.5.
    EXPECT_NEAR(fast->position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(normal->position().x, 2.5f, 1e-4f);
    // Undone from the outside in while both RefPtrs still live: first the nodes using rawActions,
    // then the main clock's callback into rawClock, then rawClock's callback into rawActions.
    root->removeAllChildren();
    engine::Director::shared().scheduler()->unscheduleUpdate(rawClock);
    rawClock->unscheduleAll();
}

// ---- Changes during a walk ----------------------------------------------------

TEST_F(NodeTest, ChildRemovingItselfAndASiblingDuringEnter) {
    auto* a = ProbeNode::make(&journal, "a");
    auto* b = ProbeNode::make(&journal, "b");
    auto* c = ProbeNode::make(&journal, "c");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    // Runs inside root's walk over its children. b is gone before its turn and must be skipped,
    // yet c after it must still be reached. The raw captures keep the hook from owning its own
    // node.
    a->onEnter = [a, b] {
        a->removeFromParent();
        b->removeFromParent();
    };
    putOnStage();
    EXPECT_EQ(ending(journal, ".enter"), (Journal{"a.enter", "c.enter", "root.enter"}));
    EXPECT_EQ(childNames(), (Journal{"c"}));
}

TEST_F(NodeTest, ChildAddedDuringEnterIsEnteredAndFinishedOnce) {
    auto* a = ProbeNode::make(&journal, "a");
    root->addChild(a);
    // Two routes lead to the new node, addChild() on a parent being entered and the walk already
    // under way; it must not be entered by both.
    a->onEnter = [this] { root->addChild(ProbeNode::make(&journal, "added")); };
    putOnStage();
    // Called by hand because putOnStage() stops after enter(). The same once-only rule is then
    // checked for the second callback.
    root->enterTransitionFinished();
    EXPECT_EQ(of(journal, "added"), (Journal{"added.enter", "added.enterTransitionFinished"}));
}

TEST_F(NodeTest, ChildRemovingASiblingDuringExitAndUpdate) {
    auto* a = ProbeNode::make(&journal, "a");
    auto* b = ProbeNode::make(&journal, "b");
    root->addChild(a);
    root->addChild(b);
    putOnStage();
    a->scheduleUpdate();
    b->scheduleUpdate();
    // a was scheduled first and runs first, so b's update is still due in this step when b is
    // removed, and has to be dropped.
    a->onUpdate = [b] { b->removeFromParent(); };
    engine::Director::shared().step(0.1f);
    EXPECT_EQ(ending(journal, ".update"), (Journal{"a.update"}));
    EXPECT_EQ(root->childCount(), 1);

    auto* c = ProbeNode::make(&journal, "c");
    root->addChild(c);
    // c leaves through its removal while root's own exit walk is at a. That walk must not exit it
    // a second time, so c.exit appears once.
    a->onExit = [c] { c->removeFromParent(); };
    journal.clear();
    root->exit();
    EXPECT_EQ(ending(journal, ".exit"), (Journal{"a.exit", "c.exit", "root.exit"}));
    EXPECT_EQ(root->childCount(), 1);
}

TEST_F(NodeTest, ChildRemovingItselfDuringExitOfItsRemoval) {
    auto* a = ProbeNode::make(&journal, "a");
    root->addChild(a);
    putOnStage();
    // The hook runs in the middle of removeChild(a) and asks for the same removal again. Misuse
    // asserts are still on, and the nested call must not lead to a second exit.
    a->onExit = [a] { a->removeFromParent(); };
    root->removeChild(a);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(ending(journal, ".exit"), (Journal{"a.exit"}));
}

TEST_F(NodeTest, DrawThatRemovesSiblingsDoesNotBreakTheVisit) {
    auto* a = ProbeNode::make(&journal, "a");
    auto* b = ProbeNode::make(&journal, "b");
    root->addChild(a);
    root->addChild(b);
    // Removes a as well, while its own draw is running. Root has z-0 children, so it draws first;
    // b is taken off before its turn and must not be drawn.
    a->onDraw = [this] { root->removeAllChildren(); };
    engine::RecordingCanvas canvas;
    root->visit(canvas, engine::Affine::identity());
    EXPECT_EQ(ending(journal, ".draw"), (Journal{"root.draw", "a.draw"}));
    EXPECT_EQ(root->childCount(), 0);
}

TEST_F(NodeTest, EveryNodeClassNamesItself) {
    // className() is compared by characters, not by pointer. ColorLayer has to give its own name
    // here and not Layer's.
    EXPECT_STREQ(engine::Node::create()->className(), "Node");
    EXPECT_STREQ(engine::Layer::create()->className(), "Layer");
    EXPECT_STREQ(engine::ColorLayer::create({1, 2, 3, 4})->className(), "ColorLayer");
    EXPECT_STREQ(engine::Scene::create()->className(), "Scene");
    EXPECT_EQ(engine::Node::create()->imageFile(), "");
    EXPECT_EQ(engine::Node::create()->text(), "");
}

}  // namespace
}  // namespace nodes_test
