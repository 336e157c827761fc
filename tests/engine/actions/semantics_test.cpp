// How the actions behave while they run: what they read at start, how they
// react to the node being changed under them, how composites hand time on.
#include <string>

#include "action_fixture.h"

namespace actions_test {
namespace {

using namespace engine;

// An endless road: the tile is moved back while its MoveBy runs; the move
// goes on from the new place instead of snapping back.
TEST_F(ActionTest, MoveByKeepsAPositionJumpMadeWhileItRuns) {
    node->setPosition(100, 50);
    run(MoveBy::create(1.0f, {-100, 0}));
    advance(0.5);
    EXPECT_FLOAT_EQ(node->position().x, 50);
    node->setPosition(1050, 50);  // wrapped round
    advance(0.5);
    EXPECT_FLOAT_EQ(node->position().x, 1000);
    EXPECT_FLOAT_EQ(node->position().y, 50);
}

TEST_F(ActionTest, JumpByAlsoWorksOnTheCurrentPosition) {
    node->setPosition(0, 0);
    run(JumpBy::create(1.0f, {100, 0}, 40, 1));
    advance(0.5);
    EXPECT_FLOAT_EQ(node->position().y, 40);
    node->setPosition(node->position().x, 140);
    advance(0.5);
    EXPECT_FLOAT_EQ(node->position().x, 100);
    EXPECT_FLOAT_EQ(node->position().y, 100);
}

// Two delta moves on one node add up (the screen shake's two axes).
TEST_F(ActionTest, TwoMoveBysOnOneNodeAddUp) {
    node->setPosition(10, 10);
    run(MoveBy::create(0.12f, {30, 0}));
    run(MoveBy::create(0.16f, {0, -20}));
    advance(0.16);
    EXPECT_FLOAT_EQ(node->position().x, 40);
    EXPECT_FLOAT_EQ(node->position().y, -10);
}

TEST_F(ActionTest, MoveToGoesFromTheStartPositionToTheTarget) {
    node->setPosition(0, 0);
    run(MoveTo::create(1.0f, {100, 200}));
    advance(0.25);
    EXPECT_FLOAT_EQ(node->position().x, 25);
    EXPECT_FLOAT_EQ(node->position().y, 50);
}

TEST_F(ActionTest, ScaleByAndRotateByCountFromTheValueAtStart) {
    node->setScale(2.0f, 0.5f);
    node->setRotation(-30);
    run(ScaleBy::create(1.0f, 1.5f));
    run(RotateBy::create(1.0f, 60));
    advance(0.5);
    EXPECT_FLOAT_EQ(node->scaleX(), 2.5f);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.625f);
    EXPECT_FLOAT_EQ(node->rotation(), 0);
}

// The people in the windows: ScaleBy steps multiply, 1.1 * 0.9 * 1.0.
TEST_F(ActionTest, ScaleBySequenceMultiplies) {
    node->setScale(1.0f);
    run(Sequence::create(
        {ScaleBy::create(0.15f, 1.1f), ScaleBy::create(0.3f, 0.9f), ScaleBy::create(0.15f, 1.0f)}));
    advance(0.6);
    EXPECT_NEAR(node->scaleX(), 0.99f, 1e-6f);
}

TEST_F(ActionTest, RepeatedScaleToReadsItsStartAgainEachPass) {
    node->setScale(1.0f);
    // Pass 1 goes 1 -> 2; pass 2 starts at 2 and so stays there.
    run(Repeat::create(ScaleTo::create(1.0f, 2.0f), 2));
    advance(1.5);
    EXPECT_FLOAT_EQ(node->scaleX(), 2.0f);
}

// The breathing pulse: both targets fixed when it is built, repeated
// 4294967294 times. It must keep going and keep its rhythm.
TEST_F(ActionTest, HugeRepeatCountRunsAsAnEndlessPulse) {
    node->setScale(1.2f);
    const float s = node->scaleX();
    auto* pulse = Repeat::create(
        Sequence::create({ScaleTo::create(1.0f, s * 1.1f), ScaleTo::create(1.0f, s * 0.9f)}),
        4294967294u);
    pulse->setTag(79971);
    run(pulse);
    EXPECT_GT(pulse->duration(), 8.0e9f);
    advance(600.0, 0.1);  // ten minutes, 300 pulses
    EXPECT_EQ(pulse->passesDone(), 300u);
    EXPECT_FALSE(pulse->isDone());
    EXPECT_EQ(manager->actionByTag(79971, node), pulse);
    EXPECT_NEAR(node->scaleX(), s * 0.9f, 1e-5f);
    advance(1.0, 0.1);
    EXPECT_NEAR(node->scaleX(), s * 1.1f, 1e-5f);
}

TEST_F(ActionTest, RepeatRunsExactlyTheGivenNumberOfTimes) {
    struct Case {
        unsigned times;
        float frame;
    };
    for (Case c : {Case{0, 0.1f}, Case{1, 0.1f}, Case{3, 0.1f}, Case{3, 0.25f}, Case{5, 10.0f}}) {
        int calls = 0;
        Node* n = Node::create();
        auto* rep =
            run(Repeat::create(Sequence::create({Delay::create(0.5f),
                                                 CallFunction::create([&calls] { ++calls; })}),
                               c.times),
                n);
        advance(c.times * 0.5 + 2.0, c.frame);
        EXPECT_EQ(calls, static_cast<int>(c.times)) << c.times << " times in frames of " << c.frame;
        EXPECT_TRUE(rep->isDone());
    }
}

TEST_F(ActionTest, RepeatOfACountOneIsOnePass) {
    node->setRotation(0);
    int done = 0;
    run(Sequence::create(
        {Repeat::create(RotateBy::create(3.0f, 180), 1), CallFunction::create([&] { ++done; })}));
    advance(2.9);
    EXPECT_EQ(done, 0);
    advance(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(node->rotation(), 180);
}

// A repeat of something that takes no time would otherwise spin for billions
// of passes inside one frame.
TEST_F(ActionTest, HugeRepeatOfAnInstantActionIsCutShort) {
    int calls = 0;
    run(Repeat::create(CallFunction::create([&] { ++calls; }), 4294967294u));
    manager->tick(0.016f);
    EXPECT_EQ(calls, 10000);
    EXPECT_TRUE(logged("Repeat"));
}

TEST_F(ActionTest, RepeatForeverCarriesTheRestOfAFrameIntoTheNextPass) {
    node->setPosition(0, 0);
    auto* forever = run(RepeatForever::create(MoveBy::create(1.0f, {10, 0})));
    advance(2.5, 0.5);
    EXPECT_FLOAT_EQ(node->position().x, 25);
    manager->tick(1.25f);
    EXPECT_FLOAT_EQ(node->position().x, 37.5f);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(manager->runningActionCount(node), 1u);
}

TEST_F(ActionTest, RepeatForeverOfAnInstantActionRunsOncePerFrame) {
    int calls = 0;
    run(RepeatForever::create(CallFunction::create([&] { ++calls; })));
    advance(0.5, 0.1);
    EXPECT_EQ(calls, 5);
}

// A frame longer than several children must not skip a callback.
TEST_F(ActionTest, SequenceFiresEveryInstantActionOnceAndInOrder) {
    for (float frame : {0.01f, 0.1f, 0.15f, 100.0f}) {
        std::string order;
        Node* n = Node::create();
        run(Sequence::create({CallFunction::create([&] { order += 'a'; }), Delay::create(0.1f),
                              CallFunction::create([&] { order += 'b'; }),
                              CallFunction::create([&] { order += 'c'; }), Delay::create(0.1f),
                              CallFunction::create([&] { order += 'd'; })}),
            n);
        advance(0.3, frame);
        EXPECT_EQ(order, "abcd") << "frames of " << frame;
    }
}

TEST_F(ActionTest, SequenceStartingWithACallFiresOnTheFirstFrame) {
    int calls = 0;
    run(Sequence::create({CallFunction::create([&] { ++calls; }), Delay::create(1.0f)}));
    manager->tick(0.0f);
    EXPECT_EQ(calls, 1);
    manager->tick(0.0f);
    EXPECT_EQ(calls, 1);
}

// The instant between two moves happens when the first move is complete.
TEST_F(ActionTest, CallbackBetweenMovesSeesTheFirstMoveFinished) {
    node->setPosition(0, 0);
    float seen = -1;
    run(Sequence::create({MoveBy::create(0.3f, {30, 0}),
                          CallFunction::create([&] { seen = node->position().x; }),
                          MoveBy::create(0.3f, {30, 0})}));
    manager->tick(0.5f);
    EXPECT_EQ(seen, 30.0f);
    EXPECT_FLOAT_EQ(node->position().x, 50);
}

TEST_F(ActionTest, SequenceSkipsNullEntriesWithALogLine) {
    std::string order;
    auto* seq = run(Sequence::create({CallFunction::create([&] { order += 'a'; }), nullptr,
                                      CallFunction::create([&] { order += 'b'; })}));
    EXPECT_EQ(seq->size(), 2u);
    manager->tick(0.1f);
    EXPECT_EQ(order, "ab");
    EXPECT_TRUE(logged("null"));
}

TEST_F(ActionTest, EmptySequenceAndSpawnFinishAtOnce) {
    auto* seq = run(Sequence::create({}));
    auto* spawn = run(Spawn::create({}));
    manager->tick(0.0f);
    EXPECT_TRUE(seq->isDone());
    EXPECT_TRUE(spawn->isDone());
    EXPECT_EQ(manager->runningActionCount(node), 0u);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAction) {
    node->setPosition(0, 0);
    int calls = 0;
    auto* spawn = run(Spawn::create({MoveBy::create(0.75f, {0, 80}), FadeOut::create(1.25f),
                                     CallFunction::create([&] { ++calls; })}));
    EXPECT_FLOAT_EQ(spawn->duration(), 1.25f);
    advance(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->position().y, 80);  // the short one rests at its end
    EXPECT_GT(node->opacity(), 0);
    EXPECT_FALSE(spawn->isDone());
    advance(0.25);
    EXPECT_EQ(node->opacity(), 0);
    EXPECT_TRUE(spawn->isDone());
}

TEST_F(ActionTest, NegativeDurationIsReportedAndCountsAsZero) {
    node->setPosition(0, 0);
    auto* move = run(MoveBy::create(-1.0f, {5, 5}));
    EXPECT_TRUE(logged("negative duration"));
    EXPECT_EQ(move->duration(), 0.0f);
    manager->tick(0.016f);
    EXPECT_EQ(node->position().x, 5);
    EXPECT_EQ(manager->runningActionCount(node), 0u);
}

TEST_F(ActionTest, ZeroDurationCompletesOnTheFirstStep) {
    node->setScale(1.0f);
    run(ScaleTo::create(0.0f, 3.0f));
    manager->tick(0.0f);
    EXPECT_EQ(node->scaleX(), 3.0f);
    EXPECT_EQ(manager->runningActionCount(node), 0u);
}

TEST_F(ActionTest, EasingShapesTheProgressNotTheEnd) {
    node->setPosition(0, 0);
    run(EaseExponentialOut::create(MoveBy::create(1.0f, {0, 100})));
    advance(0.1);
    EXPECT_NEAR(node->position().y, 50, 1e-3);
    advance(0.9);
    EXPECT_EQ(node->position().y, 100);
}

TEST_F(ActionTest, BounceEasedSequenceFiresItsCallbackOnceDespiteTheDips) {
    int calls = 0;
    // bounceOut reaches 1 at t = 0.36, dips, and comes back to 1 three times.
    auto* seq = Sequence::create({MoveBy::create(0.5f, {10, 0}),
                                  CallFunction::create([&] { ++calls; }), Delay::create(0.0f)});
    run(EaseBounceOut::create(seq));
    node->setPosition(0, 0);
    advance(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->position().x, 10);
}

TEST_F(ActionTest, NullInnerActionsAreRefused) {
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_TRUE(logged("null"));
}

}  // namespace
}  // namespace actions_test

namespace actions_test {
namespace {

using namespace engine;

// Each bad argument is named in the log and replaced by a harmless value.
TEST_F(ActionTest, BadCountsAndDelaysFallBackToNothing) {
    node->setPosition(0, 0);
    node->setVisible(true);
    run(Blink::create(1, -3));
    EXPECT_TRUE(logged("Blink: negative blink count -3"));
    run(JumpTo::create(1, {10, 0}, 50, -1));
    EXPECT_TRUE(logged("JumpTo: negative jump count -1"));
    Animation* a = Animation::create();
    a->setDelayPerFrame(-0.2f);
    EXPECT_TRUE(logged("negative delay"));
    EXPECT_EQ(a->delayPerFrame(), 0.0f);
    advance(0.5);
    EXPECT_TRUE(node->visible());
    EXPECT_FLOAT_EQ(node->position().y, 0);  // no hops: a straight line
    EXPECT_FLOAT_EQ(node->position().x, 5);
}

}  // namespace
}  // namespace actions_test
