// Frame animation and percentage driving, through the two node hooks they use.
#include <string>
#include <vector>

#include "action_fixture.h"

namespace actions_test {
namespace {

using namespace engine;

// Records the frames it is shown; starts on its own picture.
class FramedNode : public Node {
  public:
    // The node comes back autoreleased; a caller that needs it beyond the next pool drain must
    // retain it, as AnimateTest does.
    static FramedNode* create() {
        auto* n = new FramedNode();
        n->autorelease();
        return n;
    }
    void showFrame(const AnimationFrame& frame) override {
        shown.push_back(frame.file);
        current = frame.file;
    }
    // Tells the animation which picture to put back, so it has to follow showFrame() and not stay
    // at the initial one.
    AnimationFrame currentFrame() const override { return AnimationFrame{current, nullptr}; }

    std::string current = "own.png";
    std::vector<std::string> shown;
};

// One loop is two frames of 0.2 s, or 0.4 s; four loops make the 1.6 s expected below.
Animation* hand(unsigned loops, bool restore) {
    Animation* a = Animation::create();
    a->addFrameWithFile("UI/hand_1.png");
    a->addFrameWithFile("UI/hand_2.png");
    a->setDelayPerFrame(0.2f);
    a->setLoops(loops);
    a->setRestoreOriginalFrame(restore);
    return a;
}

class AnimateTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        framed = FramedNode::create();
        framed->retain();
    }
    void TearDown() override {
        manager->removeAllActions();
        // Must come before the base TearDown, which drains the pool and counts live objects: a
        // node still retained here would fail that count.
        framed->release();
        ActionTest::TearDown();
    }
    FramedNode* framed = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayOverAllLoops) {
    auto* animate = run(Animate::create(hand(4, false)), framed);
    EXPECT_FLOAT_EQ(animate->duration(), 1.6f);
    std::vector<std::string> at;
    // Samples fall at 0.1, 0.3, 0.5 s and so on, the middle of each 0.2 s frame, where rounding in
    // the summed time cannot tip the result to a neighbouring frame.
    for (int i = 0; i < 8; ++i) {
        advance(0.1);
        at.push_back(framed->current);
        advance(0.1);
    }
    EXPECT_EQ(at, (std::vector<std::string>{"UI/hand_1.png", "UI/hand_2.png", "UI/hand_1.png",
                                            "UI/hand_2.png", "UI/hand_1.png", "UI/hand_2.png",
                                            "UI/hand_1.png", "UI/hand_2.png"}));
    // One showFrame per change, not one per tick.
    EXPECT_EQ(framed->shown.size(), 8u);
    EXPECT_EQ(framed->current, "UI/hand_2.png");
    EXPECT_EQ(manager->runningActionCount(framed), 0u);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameAtTheEndAndWhenStopped) {
    run(Animate::create(hand(1, true)), framed);
    advance(0.4);
    EXPECT_EQ(framed->current, "own.png");

    auto* again = run(Animate::create(hand(1, true)), framed);
    // 0.3 s is inside the second frame, so the removal below interrupts a running animation and
    // must restore the picture itself.
    advance(0.3);
    EXPECT_EQ(framed->current, "UI/hand_2.png");
    manager->removeAction(again);
    EXPECT_EQ(framed->current, "own.png");
}

// The garage trailer: every pass ends on the sprite's own picture and the
// next pass starts again from the first frame.
TEST_F(AnimateTest, RepeatedRestoringAnimationRestartsEachPass) {
    // The count is far beyond the three passes stepped here, so the action is still running when
    // the test ends.
    run(Repeat::create(Animate::create(hand(1, true)), 4294967294u), framed);
    // Three passes of 0.4 s in 0.05 s frames. The step that ends a pass also starts the next,
    // which gives 3 * 3 + 1 = 10 recorded frames.
    advance(0.4 * 3, 0.05);
    const std::vector<std::string> pass{"UI/hand_1.png", "UI/hand_2.png", "own.png"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
    expected.push_back("UI/hand_1.png");  // the fourth pass has begun
    EXPECT_EQ(framed->shown, expected);
}

TEST_F(AnimateTest, AnimationWithoutFramesLastsNoTimeAndShowsNothing) {
    Animation* empty = Animation::create();
    empty->setDelayPerFrame(0.2f);
    empty->setLoops(4);
    empty->setRestoreOriginalFrame(true);
    auto* animate = run(Animate::create(empty), framed);
    // No frames times 0.2 s times 4 loops is 0 s, so a single tick finishes it. Restoring is
    // switched on, yet nothing may reach showFrame().
    EXPECT_EQ(animate->duration(), 0.0f);
    manager->tick(0.1f);
    EXPECT_TRUE(framed->shown.empty());
    EXPECT_EQ(manager->runningActionCount(framed), 0u);
}

class Bar : public Node, public ProgressTarget {
  public:
    static Bar* create() {
        auto* b = new Bar();
        b->autorelease();
        return b;
    }
    void setPercentage(float p) override { percent = p; }
    // Starts outside the 0 to 100 range, so a bar that was never driven cannot pass for one at 0.
    float percent = -1;
};

TEST_F(ActionTest, ProgressDrivesAPercentageLinearly) {
    Bar* bar = Bar::create();
    run(ProgressFromTo::create(60, 100, 0), bar);
    // A quarter of the 60 s has passed: 100 - 100 * 15 / 60 = 75. The bar is not retained here;
    // the pool keeps it until TearDown.
    advance(15, 0.5);
    EXPECT_NEAR(bar->percent, 75, 1e-3);
    advance(45, 0.5);
    EXPECT_EQ(bar->percent, 0);
}

TEST_F(ActionTest, ProgressOnANodeWithoutAPercentageOnlyLogs) {
    // The fixture's plain node is no ProgressTarget. The action must still run out its second and
    // leave the manager.
    run(ProgressFromTo::create(1, 0, 100));
    advance(1);
    EXPECT_TRUE(logged("ProgressFromTo"));
    EXPECT_EQ(manager->runningActionCount(), 0u);
}

}  // namespace
}  // namespace actions_test
