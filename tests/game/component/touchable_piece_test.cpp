/*
 * Plays simulated fingers on a touchable piece and compares the journal of hooks it received, in
 * order, with the expected one. A floor layer behind the piece counts the touches that were left
 * unclaimed, so a test can tell a touch that was claimed but ignored from one that was let
 * through. The journal belongs to the fixture and gathers entries from whichever pieces are on
 * stage, so tests that loop over cases clear it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Component/TouchablePiece.h"
#include "engine/core/director.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/harness/test_harness.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

using engine::TestHarness;
using engine::Vec2;

namespace {

// A 100-point square piece that writes down every step the base hands it.
class Probe : public TouchablePiece {
  public:
    using TouchablePiece::Fingers;
    using TouchablePiece::Registration;
    using TouchablePiece::TouchRules;

    // Handed over autoreleased, so it must be added to a parent or retained to stay alive. The
    // journal is borrowed, not owned.
    static Probe* create(const TouchRules& rules, std::vector<std::string>* journal,
                         const char* name = "probe") {
        auto* probe = new Probe(rules, journal, name);
        probe->Sprite::init();
        probe->setContentSize({100, 100});
        probe->autorelease();
        return probe;
    }
    // Priority 100 puts the piece ahead of the floor at 200, since lower numbers are asked first.
    static TouchRules rules(Fingers fingers, bool startsEnabled = true,
                            Registration registration = Registration::AfterChildren) {
        return {.priority = 100,
                .startsEnabled = startsEnabled,
                .fingers = fingers,
                .registration = registration};
    }

    // Both switches are read when a touch arrives, so a test may flip them after the piece is on
    // stage, even between two fingers.
    bool refuseAnotherFinger = false;
    bool keepCancelApart = false;

  private:
    Probe(const TouchRules& rules, std::vector<std::string>* journal, const char* name)
        : TouchablePiece(rules), m_pJournal(journal), m_sName(name) {}
    // Entries read as name, step and finger id, such as "probe taken 1". A miss carries no id
    // because its hook is given no touch.
    void _note(const std::string& what, const engine::Touch& touch) {
        m_pJournal->push_back(m_sName + " " + what + " " + std::to_string(touch.id()));
    }
    void _touchTaken(engine::Touch& touch) override { _note("taken", touch); }
    void _touchMissed() override { m_pJournal->push_back(m_sName + " missed"); }
    // The answer decides who gets the extra finger: true claims it, so the floor never sees it,
    // and false lets it fall through.
    bool _touchAnotherFinger(engine::Touch& touch) override {
        _note("another", touch);
        return !refuseAnotherFinger;
    }
    void _touchDragged(engine::Touch& touch) override { _note("dragged", touch); }
    void _touchReleased(engine::Touch& touch) override { _note("released", touch); }
    // By default the cancel goes on to the base class, which turns it into a release, so the
    // journal shows "released".
    void _touchCancelled(engine::Touch& touch) override {
        if (keepCancelApart)
            _note("cancelled", touch);
        else
            TouchablePiece::_touchCancelled(touch);
    }

    std::vector<std::string>* m_pJournal;
    std::string m_sName;
};

// Behind the pieces: counts the touches they leave.
class Floor : public engine::Layer {
  public:
    // The touch priority must stay above the pieces' 100; otherwise the floor would be asked
    // before them and its count would mean nothing.
    static Floor* create() {
        auto* floor = new Floor();
        floor->init();
        floor->setTouchPriority(200);
        floor->setTouchEnabled(true);
        floor->autorelease();
        return floor;
    }
    bool touchBegan(engine::Touch*) override {
        ++fellThrough;
        return true;
    }
    int fellThrough = 0;
};

constexpr Vec2 kOn{150, 150};  // inside the piece placed at (100, 100)
// Outside the square from 100 to 200 that the piece covers, but still over the floor.
constexpr Vec2 kOff{400, 400};

class TouchablePieceTest : public ::testing::Test {
  protected:
    // Each call builds and runs a new scene, so the floor's count starts again from zero. With the
    // anchor at (0, 0) the position is the piece's lower left corner, which makes it cover 100 to
    // 200 on both axes.
    Probe* place(const Probe::TouchRules& rules) {
        engine::Scene* scene = engine::Scene::create();
        floor_ = Floor::create();
        scene->addChild(floor_);
        Probe* probe = Probe::create(rules, &journal_);
        probe->setAnchor({0, 0});
        probe->setPosition(100, 100);
        floor_->addChild(probe);
        h().run(scene);
        return probe;
    }
    TestHarness& h() { return stage_.harness(); }

    gametest::GameStage stage_;
    Floor* floor_ = nullptr;
    std::vector<std::string> journal_;
};

using Fingers = Probe::Fingers;

// Finger 2 leaves a single entry, "another", and its move and lift are not passed on. Finger 3 is
// logged as "taken" rather than "another", which proves that the lift of finger 1 ended the hold.
TEST_F(TouchablePieceTest, OneFingerHoldsThePieceASecondIsClaimedButMovesNothing) {
    place(Probe::rules(Fingers::One));
    h().down(kOn.x, kOn.y, 1);
    h().down(kOn.x + 10, kOn.y, 2);
    h().move(kOn.x + 20, kOn.y, 2);
    h().up(kOn.x + 20, kOn.y, 2);
    h().move(kOn.x + 5, kOn.y, 1);
    h().up(kOn.x + 5, kOn.y, 1);
    // The finger that let go frees the piece for the next one.
    h().down(kOn.x, kOn.y, 3);
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"probe taken 1", "probe another 2", "probe dragged 1",
                                        "probe released 1", "probe taken 3"}));
    EXPECT_EQ(floor_->fellThrough, 0);
}

// The count is 1 and not 2 because finger 1 was claimed by the piece.
TEST_F(TouchablePieceTest, ARefusedSecondFingerReachesTheSceneBelow) {
    Probe* probe = place(Probe::rules(Fingers::One));
    probe->refuseAnotherFinger = true;
    h().down(kOn.x, kOn.y, 1);
    h().down(kOn.x, kOn.y, 2);
    EXPECT_EQ(floor_->fellThrough, 1);
}

// In this mode a second finger goes through the same hook as the first, so no "another" entry
// appears.
TEST_F(TouchablePieceTest, EveryFingerIsTakenAndFollowed) {
    place(Probe::rules(Fingers::Every));
    h().down(kOn.x, kOn.y, 1);
    h().down(kOn.x, kOn.y, 2);
    h().move(kOn.x + 5, kOn.y, 2);
    h().up(kOn.x + 5, kOn.y, 2);
    h().up(kOn.x, kOn.y, 1);
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"probe taken 1", "probe taken 2", "probe dragged 2",
                                        "probe released 2", "probe released 1"}));
}

// A switched-off piece reports a miss even for a touch right on it, the same entry as for a touch
// beside it. Both taps reach the floor.
TEST_F(TouchablePieceTest, MissesAndASwitchedOffPieceLeaveTheTouchToTheSceneBelow) {
    Probe* probe = place(Probe::rules(Fingers::One, /*startsEnabled=*/false));
    EXPECT_FALSE(probe->acceptsTouches());
    h().tap(kOn.x, kOn.y, 1);
    probe->setTouchEnabled(true);
    h().tap(kOff.x, kOff.y, 2);
    EXPECT_EQ(journal_, (std::vector<std::string>{"probe missed", "probe missed"}));
    EXPECT_EQ(floor_->fellThrough, 2);
}

// What a finger already holding the piece still does once the piece is
// switched off: a held piece stops following; a piece that takes every
// finger keeps turning; both hear the lift.
TEST_F(TouchablePieceTest, SwitchedOffWhileHeld) {
    struct Case {
        Fingers fingers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Fingers::One, {"probe taken 1", "probe released 1"}},
        {Fingers::Every, {"probe taken 1", "probe dragged 1", "probe released 1"}},
    };
    for (const Case& c : cases) {
        journal_.clear();
        Probe* probe = place(Probe::rules(c.fingers));
        h().down(kOn.x, kOn.y, 1);
        // Switching off does not end the hold; it affects what the held finger's next moves do.
        probe->setTouchEnabled(false);
        h().move(kOn.x + 5, kOn.y, 1);
        h().up(kOn.x + 5, kOn.y, 1);
        EXPECT_EQ(journal_, c.expected) << static_cast<int>(c.fingers);
    }
}

// Finger 2 is logged as "taken", so the cancel of finger 1 freed the piece just as a lift would.
TEST_F(TouchablePieceTest, ACancelIsALiftUnlessThePieceKeepsThemApart) {
    Probe* probe = place(Probe::rules(Fingers::One));
    h().down(kOn.x, kOn.y, 1);
    h().cancel(1);
    probe->keepCancelApart = true;
    h().down(kOn.x, kOn.y, 2);
    h().cancel(2);
    EXPECT_EQ(journal_, (std::vector<std::string>{"probe taken 1", "probe released 1",
                                                  "probe taken 2", "probe cancelled 2"}));
}

TEST_F(TouchablePieceTest, OffTheStageItTakesNothingAndForgetsItsFinger) {
    Probe* probe = place(Probe::rules(Fingers::One));
    h().down(kOn.x, kOn.y, 1);
    // Removal drops the parent's reference, which could free the piece, so one is held until the
    // floor has taken it back.
    probe->retain();
    probe->removeFromParent();
    h().tap(kOn.x, kOn.y, 2);
    EXPECT_EQ(floor_->fellThrough, 1);
    // Back on stage a new finger takes it: the lost one holds nothing.
    floor_->addChild(probe);
    probe->release();
    h().down(kOn.x, kOn.y, 3);
    // Leaving the stage writes no release for finger 1, so code that relies on a closing hook
    // after each "taken" would not get one here.
    EXPECT_EQ(journal_, (std::vector<std::string>{"probe taken 1", "probe taken 3"}));
}

// Among pieces of one priority the one registered last is asked first; a
// piece that registers before its children lets a child piece on top of it
// win a touch on both.
TEST_F(TouchablePieceTest, RegistrationOrderDecidesWhichOfTwoStackedPiecesIsAsked) {
    // The child sits at its parent's corner with the same size and priority, so a touch at (150,
    // 150) hits both and order alone decides. Registering after its children makes the parent the
    // last one in, hence asked first; registering before them gives the child that place.
    struct Case {
        Probe::Registration registration;
        const char* expected;
    };
    const Case cases[] = {
        {Probe::Registration::AfterChildren, "parent taken 1"},
        {Probe::Registration::BeforeChildren, "child taken 1"},
    };
    for (const Case& c : cases) {
        journal_.clear();
        engine::Scene* scene = engine::Scene::create();
        Probe* parent =
            Probe::create(Probe::rules(Fingers::One, true, c.registration), &journal_, "parent");
        parent->setAnchor({0, 0});
        parent->setPosition(100, 100);
        Probe* child = Probe::create(Probe::rules(Fingers::One), &journal_, "child");
        child->setAnchor({0, 0});
        parent->addChild(child);
        scene->addChild(parent);
        h().run(scene);
        h().tap(kOn.x, kOn.y, 1);
        // front() on an empty vector is undefined, so the test has to stop here if no piece wrote
        // anything. The first entry alone is compared, because the tap's lift adds more after it.
        ASSERT_FALSE(journal_.empty());
        EXPECT_EQ(journal_.front(), c.expected);
    }
}

}  // namespace
