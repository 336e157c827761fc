// The action manager's bookkeeping, and its safety when callbacks change
// things in the middle of a tick.
#include <string>
#include <vector>

#include "action_fixture.h"

namespace actions_test {
namespace {

using namespace engine;

// A tag lookup gives the action added first among those that share the tag: 7 sits on both a and
// b, so b is found only once a is gone. The node's count goes 3, 2, 1 and then 0.
TEST_F(ActionTest, CountsFindsAndRemovesByTag) {
    auto* a = run(Delay::create(1));
    auto* b = run(Delay::create(1));
    auto* c = run(Delay::create(1));
    // The tags are set after the actions were added, so the manager has to read an action's tag at
    // the time of the lookup and not remember it from the add.
    a->setTag(7);
    b->setTag(7);
    c->setTag(8);
    EXPECT_EQ(manager->runningActionCount(node), 3u);
    EXPECT_EQ(manager->actionByTag(7, node), a);
    manager->removeActionByTag(7, node);  // the first one only
    EXPECT_EQ(manager->actionByTag(7, node), b);
    EXPECT_EQ(manager->runningActionCount(node), 2u);
    manager->removeAction(c);
    EXPECT_EQ(manager->actionByTag(8, node), nullptr);
    manager->removeAllActions(node);
    EXPECT_EQ(manager->runningActionCount(node), 0u);
    // Without a node the count spans all targets, so this also shows that nothing was left filed
    // elsewhere.
    EXPECT_EQ(manager->runningActionCount(), 0u);
}

TEST_F(ActionTest, NodeCallsGoThroughItsManager) {
    auto* a = node->runAction(Delay::create(1));
    a->setTag(3);
    EXPECT_EQ(node->runningActionCount(), 1);
    EXPECT_EQ(node->actionByTag(3), a);
    node->stopActionByTag(3);
    EXPECT_EQ(node->runningActionCount(), 0);
}

// Removing, pausing or looking up something the manager does not know must be a quiet no-op: no
// entry appears for the other node, the real action stays, and `lines` stays empty.
TEST_F(ActionTest, RemovingWhatIsNotRunningChangesNothing) {
    run(Delay::create(1));
    Node* other = makeNode();
    manager->removeAction(Delay::create(1));
    manager->removeActionByTag(5, node);
    manager->removeAllActions(other);
    manager->pauseTarget(other);
    EXPECT_EQ(manager->actionByTag(5, other), nullptr);
    EXPECT_EQ(manager->runningActionCount(node), 1u);
    EXPECT_TRUE(lines.empty());
}

// An action belongs to one target at a time. Of the five attempts here only the MoveBy on node
// gets in, hence the final count of 1, and the refused second add must leave its target as it was.
TEST_F(ActionTest, BadAddsAreReportedAndIgnored) {
    manager->addAction(nullptr, node, false);
    EXPECT_TRUE(logged("null action"));
    manager->addAction(Delay::create(1), nullptr, false);
    EXPECT_TRUE(logged("null target"));
    Action* a = run(MoveBy::create(1, {10, 0}));
    Node* other = makeNode();
    manager->addAction(a, other, false);  // already runs on node
    EXPECT_TRUE(logged("already runs"));
    EXPECT_EQ(manager->runningActionCount(other), 0u);
    EXPECT_EQ(a->target(), node);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    EXPECT_EQ(manager->runningActionCount(), 1u);
}

TEST_F(ActionTest, AFinishedActionCanRunAgain) {
    node->setPosition(0, 0);
    auto* move = MoveBy::create(0.5f, {10, 0});
    // The test's own reference keeps the move alive between the two runs, when the manager has
    // dropped it as finished. The second run starts from where the first one ended: 0 to 10, then
    // 10 to 20.
    move->retain();
    run(move);
    advance(0.5);
    run(move);
    advance(0.5);
    EXPECT_FLOAT_EQ(node->position().x, 20);
    move->release();
}

// Paused time is lost for the paused node only. After 0.25 s both nodes stand at x 25; the next
// 0.5 s moves just the other one, to 75. After the resume, node's first move goes on from 25 to
// 50, while the move added during the pause has its first 0.25 s and reaches y 25.
TEST_F(ActionTest, PausingATargetFreezesItsActions) {
    node->setPosition(0, 0);
    Node* other = makeNode();
    other->setPosition(0, 0);
    run(MoveBy::create(1, {100, 0}));
    run(MoveBy::create(1, {100, 0}), other);
    advance(0.25);
    manager->pauseTarget(node);
    EXPECT_TRUE(manager->isTargetPaused(node));
    run(MoveBy::create(1, {0, 100}));  // joins a paused node: paused too
    advance(0.5);
    EXPECT_FLOAT_EQ(node->position().x, 25);
    EXPECT_FLOAT_EQ(node->position().y, 0);
    EXPECT_FLOAT_EQ(other->position().x, 75);
    manager->resumeTarget(node);
    advance(0.25);
    EXPECT_FLOAT_EQ(node->position().x, 50);
    EXPECT_FLOAT_EQ(node->position().y, 25);
}

// The third argument of addAction adds the target paused. The full second before the resume must
// not use up the one-second scaling, which then needs a whole second of its own.
TEST_F(ActionTest, ANodeAddedPausedWaitsForResume) {
    node->setScale(1);
    manager->addAction(ScaleTo::create(1, 2), node, true);
    advance(1);
    EXPECT_EQ(node->scaleX(), 1);
    manager->resumeTarget(node);
    advance(1);
    EXPECT_EQ(node->scaleX(), 2);
}

TEST_F(ActionTest, StoppingWithCleanupLosesTheActions) {
    Node* parent = makeNode();
    parent->retain();
    Node* child = makeNode();
    parent->addChild(child);
    // An endless action never finishes by itself, so only the cleanup can take it out of the
    // manager. The parent's delay must survive that.
    run(RepeatForever::create(RotateBy::create(1, 90)), child);
    run(Delay::create(5), parent);
    parent->removeChild(child, true);
    EXPECT_EQ(manager->runningActionCount(child), 0u);
    EXPECT_EQ(manager->runningActionCount(parent), 1u);
    parent->release();
}

// At 0.3 s of a single 1.2 s blink the node is hidden. Stopping there has to restore the
// visibility, or the node would stay invisible with no action left to show it again.
TEST_F(ActionTest, StoppedBlinkPutsTheVisibilityBack) {
    node->setVisible(true);
    auto* blink = run(Blink::create(1.2f, 1));
    advance(0.3);
    EXPECT_FALSE(node->visible());  // hidden for the first half
    node->stopAction(blink);
    EXPECT_TRUE(node->visible());
}

// --- changes made by callbacks during a tick ---

TEST_F(ActionTest, CallbackStoppingItsOwnSequenceEndsItThere) {
    std::string order;
    node->setPosition(0, 0);
    run(Sequence::create({CallFunction::create([&] { order += 'a'; }), CallFunction::create([&] {
                              order += 'b';
                              // This removes the very sequence that is making the call. It has to
                              // stay valid until the call returns, and then must not go on to its
                              // next child.
                              node->stopAllActions();
                          }),
                          CallFunction::create([&] { order += 'c'; }),
                          MoveBy::create(1, {10, 0})}));
    // With the pool drained, no pending autorelease keeps the actions alive, so one that is
    // dropped too early during the tick would really be freed.
    drainPool();
    // Two seconds would be enough for the whole one-second move, so a sequence that carried on
    // would show in `order` or in x.
    advance(2);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(node->position().x, 0);
    EXPECT_EQ(manager->runningActionCount(), 0u);
}

// The sequence stands between its two victims, so the callback removes one action that has already
// stepped in this frame and one that has not, while the node's actions are being walked.
TEST_F(ActionTest, CallbackStoppingOtherActionsOfItsNode) {
    node->setPosition(0, 0);
    auto* before = run(MoveBy::create(1, {0, 10}));
    run(Sequence::create({Delay::create(0.5f), CallFunction::create([&] {
                              node->stopAction(before);
                              node->stopActionByTag(9);
                          })}));
    auto* after = run(MoveBy::create(1, {100, 0}));
    after->setTag(9);
    drainPool();
    advance(0.5);
    // `after` was stopped before its step in that frame: it stays where the
    // previous frame left it.
    EXPECT_LT(node->position().x, 50);
    // Where the two moves were stopped is the reference: another half second must not change it.
    float x = node->position().x;
    float y = node->position().y;
    advance(0.5);
    EXPECT_EQ(node->position().x, x);
    EXPECT_EQ(node->position().y, y);
    EXPECT_EQ(manager->runningActionCount(), 0u);
}

TEST_F(ActionTest, NodeRemovedAndFreedByItsOwnSequence) {
    Node* parent = makeNode();
    parent->retain();
    Node* child = makeNode();
    parent->addChild(child);
    int after = 0;
    // The parent holds the only other reference: RemoveSelf drops it mid-tick.
    run(Sequence::create({MoveBy::create(0.2f, {5, 0}), RemoveSelf::create(),
                          CallFunction::create([&] { ++after; })}),
        child);
    // A second action on the child, behind the sequence. It has to go with the child, and must not
    // be stepped on a node that was freed a moment before.
    run(RepeatForever::create(RotateBy::create(1, 10)), child);
    drainPool();
    advance(0.5);
    EXPECT_EQ(parent->childCount(), 0);
    // The call after RemoveSelf is never reached, because the removal ends the sequence that
    // contains it.
    EXPECT_EQ(after, 0);
    EXPECT_EQ(manager->runningActionCount(), 0u);
    parent->release();
    // The fixture checks that the child was freed.
}

TEST_F(ActionTest, CallbackReleasingAnotherNodeWithRunningActions) {
    Node* parent = makeNode();
    parent->retain();
    Node* victim = makeNode();
    parent->addChild(victim);
    run(MoveBy::create(1, {10, 0}), victim);
    // Ticks after the killer's element: the victim is removed (with cleanup)
    // and its parent released before its turn comes.
    run(CallFunction::create([&] {
        parent->removeAllChildren(true);
        // This balances the retain above, so the test has no release at its end and must not touch
        // the parent or the victim after the tick.
        parent->release();
    }));
    drainPool();
    advance(0.1);
    EXPECT_EQ(manager->runningActionCount(), 0u);
}

TEST_F(ActionTest, ActionsStartedDuringATickStepFromTheNext) {
    Node* other = makeNode();
    other->setPosition(0, 0);
    node->setPosition(0, 0);
    run(CallFunction::create([&] {
        node->runAction(MoveBy::create(1, {10, 0}));
        // The callback's own node already has an action running, while the other node gets its
        // first one here. So the tick must cope both with a longer action list and with a new
        // target.
        other->runAction(MoveBy::create(1, {10, 0}));
    }));
    // runAction on a node off stage adds it paused: resume both.
    manager->tick(0.5f);
    manager->resumeTarget(node);
    manager->resumeTarget(other);
    EXPECT_EQ(node->position().x, 0);
    EXPECT_EQ(other->position().x, 0);
    manager->tick(0.5f);
    EXPECT_FLOAT_EQ(node->position().x, 5);
    EXPECT_FLOAT_EQ(other->position().x, 5);
}

// The callback empties its node's actions and adds one at once, so the manager must not discard
// the node as idle. The new move starts with the next tick: 0.5 s gives x 5, where counting the
// first 0.1 s as well would give 6.
TEST_F(ActionTest, CallbackRunningNewActionsOnTheStoppedNode) {
    node->setPosition(0, 0);
    run(CallFunction::create([&] {
        node->stopAllActions();
        run(MoveBy::create(1, {10, 0}));
    }));
    drainPool();
    manager->tick(0.1f);
    EXPECT_EQ(manager->runningActionCount(node), 1u);
    manager->tick(0.5f);
    EXPECT_FLOAT_EQ(node->position().x, 5);
}

TEST_F(ActionTest, ManagerReleasedByACallbackFinishesItsTick) {
    auto* own = ActionManager::create();
    own->retain();
    Node* n = Node::create();
    n->setActionManager(own);
    int calls = 0;
    own->addAction(Sequence::create({CallFunction::create([&] {
                                         ++calls;
                                         // The node and the owner both let go of the manager while
                                         // its tick is on the stack. The tick has to keep it alive
                                         // and still run the second callback.
                                         n->setActionManager(nullptr);
                                         own->release();  // the owner lets go
                                     }),
                                     CallFunction::create([&] { ++calls; })}),
                   n, false);
    drainPool();
    own->tick(0.1f);
    // Only the counter is read here, since the manager and the node may be gone once the tick is
    // over.
    EXPECT_EQ(calls, 2);
}

// The outer tick reaches the callback, whose inner tick must be logged and refused, not step the
// actions a second time from within.
TEST_F(ActionTest, TickFromInsideATickIsRefused) {
    run(CallFunction::create([&] { manager->tick(1.0f); }));
    manager->tick(0.1f);
    EXPECT_TRUE(logged("inside a tick"));
}

TEST_F(ActionTest, RunningActionsKeepTheirNodeAlive) {
    Node* n = makeNode();
    n->retain();
    n->setPosition(0, 0);
    run(MoveBy::create(1, {10, 0}), n);
    AutoreleasePool::shared().drain();
    // Taken before the release, while two holders are left: the test and the running action. From
    // the release on, only the action keeps the node alive, until the move ends at 1 s.
    int refs = n->referenceCount();
    n->release();  // the game lets go while it still moves
    EXPECT_EQ(refs, 2);
    advance(0.5);
    EXPECT_EQ(manager->runningActionCount(), 1u);
    advance(0.5);
    EXPECT_EQ(manager->runningActionCount(), 0u);
}

// --- member callbacks ---

class Counter : public Ref {
  public:
    // Returns an autoreleased object: whoever needs it past the next pool drain must retain it.
    static Counter* create() {
        auto* c = new Counter();
        c->autorelease();
        return c;
    }
    void hit() { ++hits; }
    void hitWith(Node* n) { seen.push_back(n); }
    int hits = 0;
    std::vector<Node*> seen;
};

// Not reference counted, so an action cannot keep it alive. It has to outlive the call, as the
// local variable in the test below does.
struct PlainListener {
    void done() { ++calls; }
    int calls = 0;
};

// Covers four forms of callback: a member without arguments, a member taking the node, a member of
// a plain object, and a lambda taking the node. Instant actions use no time, so one tick runs them
// all, and the target is passed twice.
TEST_F(ActionTest, MemberCallbacksRunOnTheirObject) {
    Counter* counter = Counter::create();
    counter->retain();
    PlainListener plain;
    run(Sequence::create({CallFunction::create(counter, &Counter::hit),
                          CallFunction::create(counter, &Counter::hitWith),
                          CallFunction::create(&plain, &PlainListener::done),
                          CallFunction::create([&](Node* n) { counter->seen.push_back(n); })}));
    manager->tick(0.1f);
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(counter->seen, (std::vector<Node*>{node, node}));
    EXPECT_EQ(plain.calls, 1);
    counter->release();
}

// The action holds a Ref-counted callback object: releasing it elsewhere
// before the call must not leave the action a dangling pointer.
TEST_F(ActionTest, CallbackObjectStaysAliveUntilTheCall) {
    Counter* counter = Counter::create();
    run(Sequence::create({Delay::create(1), CallFunction::create(counter, &Counter::hit)}));
    AutoreleasePool::shared().drain();  // only the action holds it now
    advance(1);
    // The counter may have been freed along with the action, so its hits cannot be read here. The
    // test shows only that the sequence ran to its end.
    EXPECT_EQ(manager->runningActionCount(), 0u);
}

// Calling an empty std::function throws, so the action has to notice it first. It still counts as
// finished and leaves the manager.
TEST_F(ActionTest, EmptyCallbackIsLoggedAndDoesNothing) {
    run(CallFunction::create(std::function<void()>{}));
    manager->tick(0.1f);
    EXPECT_TRUE(logged("CallFunction"));
    EXPECT_EQ(manager->runningActionCount(), 0u);
}

}  // namespace
}  // namespace actions_test
