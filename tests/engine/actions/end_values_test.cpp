// After its whole duration each action leaves the node exactly at its end
// value, whatever the frame rate.
#include <functional>

#include "action_fixture.h"

namespace actions_test {
namespace {

using namespace engine;

// The properties the actions here may change. Comparing the whole set also catches an action that
// disturbs one it should leave alone.
struct State {
    Vec2 position{0, 0};
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    uint8_t opacity = 255;
    bool visible = true;
};

State read(const Node* n) {
    return State{n->position(), n->rotation(), n->scaleX(),
                 n->scaleY(),   n->opacity(),  n->visible()};
}

// Sets each field, so a case does not depend on what a new node starts with.
void apply(Node* n, const State& s) {
    n->setPosition(s.position);
    n->setRotation(s.rotation);
    n->setScale(s.scaleX, s.scaleY);
    n->setOpacity(s.opacity);
    n->setVisible(s.visible);
}

struct EndCase {
    const char* name;
    // A function rather than an action: the table is built during static initialization, before
    // the fixture has set up the engine, and each frame rate needs a fresh action.
    std::function<FiniteTimeAction*()> make;
    State start;
    State end;  // exact
};

// Lets GoogleTest print a failing case by name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const EndCase& c) {
    return os << c.name;
}

// The game's button jelly: six absolute scale steps, 0.58 s in all.
FiniteTimeAction* jelly() {
    // The steps are absolute, so the run ends at (0.99, 1.0) whatever scale the node had before.
    return Sequence::create(
        {ScaleTo::create(0.13f, 1.0f, 0.9f), ScaleTo::create(0.11f, 0.92f, 1.0f),
         ScaleTo::create(0.10f, 1.0f, 0.96f), ScaleTo::create(0.09f, 0.98f, 1.0f),
         ScaleTo::create(0.08f, 1.0f, 0.99f), ScaleTo::create(0.07f, 0.99f, 1.0f)});
}

State at(Vec2 p) {
    State s;
    s.position = p;
    return s;
}
State turned(float r) {
    State s;
    s.rotation = r;
    return s;
}
State scaled(float sx, float sy) {
    State s;
    s.scaleX = sx;
    s.scaleY = sy;
    return s;
}
State faded(uint8_t o) {
    State s;
    s.opacity = o;
    return s;
}
State hidden() {
    State s;
    s.visible = false;
    return s;
}

// End values are compared with ==, so sums are written as the float expression itself, such as
// 10.1f + 33.3f; a rounded literal could differ in the last bit.
const EndCase kCases[] = {
    {"MoveBy",
     [] {
         return MoveBy::create(0.7f, {33.3f, -12.1f});
     },
     at({10.1f, 20.7f}), at({10.1f + 33.3f, 20.7f + -12.1f})},
    {"MoveTo",
     [] {
         return MoveTo::create(0.7f, {-3.3f, 7.7f});
     },
     at({10.1f, 20.7f}), at({-3.3f, 7.7f})},
    {"JumpBy",
     [] {
         // The hop adds no height at its end, which leaves the plain sum: 400 + 120 and 300 - 50.
         return JumpBy::create(1.0f, {120, -50}, 50, 1);
     },
     at({400, 300}), at({520, 250})},
    {"JumpTo",
     [] {
         return JumpTo::create(1.0f, {12.5f, 3.1f}, 90, 2);
     },
     at({400, 300}), at({12.5f, 3.1f})},
    {"RotateBy", [] { return RotateBy::create(3.0f, 180); }, turned(-30), turned(150)},
    {"RotateTo", [] { return RotateTo::create(0.5f, 45.5f); }, turned(10), turned(45.5f)},
    {"RotateTo the short way", [] { return RotateTo::create(0.5f, 10); }, turned(350), turned(10)},
    {"ScaleTo uniform", [] { return ScaleTo::create(0.35f, 0.8f); }, scaled(1.3f, 0.2f),
     scaled(0.8f, 0.8f)},
    {"ScaleTo x and y", [] { return ScaleTo::create(0.13f, 1.0f, 0.9f); }, scaled(0.3f, 0.3f),
     scaled(1.0f, 0.9f)},
    {"ScaleBy", [] { return ScaleBy::create(0.15f, 1.1f); }, scaled(0.5f, 2.0f),
     scaled(0.5f * 1.1f, 2.0f * 1.1f)},
    {"ScaleBy x and y", [] { return ScaleBy::create(0.15f, 2.0f, 0.5f); }, scaled(0.5f, 2.0f),
     scaled(1.0f, 1.0f)},
    {"FadeIn", [] { return FadeIn::create(0.35f); }, faded(0), faded(255)},
    {"FadeOut", [] { return FadeOut::create(0.5f); }, faded(200), faded(0)},
    {"FadeTo", [] { return FadeTo::create(0.75f, 100); }, faded(0), faded(100)},
    {"Blink gives back the visibility", [] { return Blink::create(1.2f, 1); }, State{}, State{}},
    {"Blink keeps a hidden node hidden", [] { return Blink::create(4.0f, 4); }, hidden(), hidden()},
    {"Delay", [] { return Delay::create(0.4f); }, at({5, 5}), at({5, 5})},
    {"jelly", jelly, State{}, scaled(0.99f, 1.0f)},
    {"shake cycle",
     [] {
         // The offsets -5 + 10 - 5 cancel in each 0.06 s cycle. In frames of 0.1 s one tick
         // crosses several moves and a cycle boundary, so leftover time has to carry over without
         // losing a step.
         return Repeat::create(
             Sequence::create({MoveBy::create(0.015f, {-5, 0}), MoveBy::create(0.03f, {10, 0}),
                               MoveBy::create(0.015f, {-5, 0})}),
             3);
     },
     at({100.5f, 7}), at({100.5f, 7})},
    {"Repeat of a MoveBy",
     [] {
         // Each pass starts where the last one ended, giving 3 * (10, 1). At 0.25 s a pass also
         // ends in the middle of a 0.1 s frame.
         return Repeat::create(MoveBy::create(0.25f, {10, 1}), 3);
     },
     at({0, 0}), at({30, 3})},
    {"Spawn",
     [] {
         // Lasts as long as its longest member, 1.25 s; the move and the scale finish at 0.75 s
         // and must hold their values until then.
         return Spawn::create({MoveBy::create(0.75f, {0, 80}), ScaleTo::create(0.75f, 0.5f),
                               FadeOut::create(1.25f)});
     },
     State{},
     [] {
         // Called on the spot, because this end state differs from the default in several fields.
         State s;
         s.position = {0, 80};
         s.scaleX = s.scaleY = 0.5f;
         s.opacity = 0;
         return s;
     }()},
    {"eased move",
     [] {
         return EaseBounceOut::create(MoveBy::create(1.5f, {-353, -284}));
     },
     at({512, 384}), at({512 - 353, 384 - 284})},
    {"exponential ease",
     [] {
         // A curve ending at 1 - 2^-10 would stop about 0.2 short of the 200 units, so this case
         // needs the curve to reach exactly 1.
         return EaseExponentialOut::create(MoveBy::create(1.0f, {0, -200}));
     },
     at({3, 9}), at({3, 9 - 200})},
    {"sine ease out and in",
     [] {
         // 620 - 700 = -80, then -80 + 780 = 700: the second move has to start from the exact end
         // of the first.
         return Sequence::create({EaseSineOut::create(MoveBy::create(0.5f, {-700, 0})),
                                  EaseSineIn::create(MoveBy::create(0.5f, {780, 0}))});
     },
     at({620, 0}), at({700, 0})},
};

// ActionTest already derives from Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class EndValue : public ActionTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndValue, IsExactAfterTheDuration) {
    for (double frame : {1.0 / 60.0, 1.0 / 24.0, 0.1}) {
        const EndCase& c = GetParam();
        // A new node for each frame rate, so no run starts from the result of another. The pool
        // keeps them until TearDown.
        Node* n = Node::create();
        apply(n, c.start);
        FiniteTimeAction* a = run(c.make(), n);
        // advance() shortens its last frame, so the ticks add up to the duration and the action
        // gets no spare time to settle.
        advance(a->duration(), frame);
        State s = read(n);
        SCOPED_TRACE(testing::Message() << c.name << " in frames of " << frame << " s");
        EXPECT_EQ(manager->runningActionCount(n), 0u);
        EXPECT_EQ(s.position.x, c.end.position.x);
        EXPECT_EQ(s.position.y, c.end.position.y);
        EXPECT_EQ(s.rotation, c.end.rotation);
        EXPECT_EQ(s.scaleX, c.end.scaleX);
        EXPECT_EQ(s.scaleY, c.end.scaleY);
        EXPECT_EQ(s.opacity, c.end.opacity);
        EXPECT_EQ(s.visible, c.end.visible);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, EndValue, ::testing::ValuesIn(kCases));

// One frame far longer than the action jumps straight to the end.
TEST_F(ActionTest, OneLongFrameFinishesAtTheEndValue) {
    node->setScale(1.0f);
    run(jelly());
    // Calls tick() directly, since advance() would cut the 5 s into frames. One tick has to pass
    // through all six steps.
    manager->tick(5.0f);
    EXPECT_EQ(node->scaleX(), 0.99f);
    EXPECT_EQ(node->scaleY(), 1.0f);
    EXPECT_EQ(manager->runningActionCount(node), 0u);
}

// Running the jelly again from its own end repeats the same absolute steps.
TEST_F(ActionTest, JellyAgainRepeatsTheSameAbsoluteSteps) {
    run(jelly());
    advance(0.58);
    run(jelly());
    // The second run starts at (0.99, 1.0), and 0.13 s is exactly its first step, to (1.0, 0.9).
    // Relative steps would give other values on this second run. The 0.45 s below is the rest of
    // the 0.58 s.
    advance(0.13);
    EXPECT_EQ(node->scaleX(), 1.0f);
    EXPECT_EQ(node->scaleY(), 0.9f);
    advance(0.45);
    EXPECT_EQ(node->scaleX(), 0.99f);
    EXPECT_EQ(node->scaleY(), 1.0f);
}

}  // namespace
}  // namespace actions_test
