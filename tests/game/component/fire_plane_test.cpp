/*
 * Drives a FirePlane through its public calls on a simulated clock and checks where it goes, how
 * its parts look and what it reports. A test first calls start(), which builds a stage, places the
 * plane at (500, 592) in a picture and attaches a Recorder; until then plane is null and h() has
 * no stage to reach. The test then sends touches or calls a method, moves time on through h(), and
 * compares positions, pictures and the Recorder's counts. The expected values follow from that
 * starting place and from the plane's speeds and delays, so a change to one of those shifts
 * several of them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Component/FirePlane.h"
#include "Classes/app/Choices.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/media/particle_system.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

using engine::Node;
using engine::ParticleSystem;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr const char* kLadderSound = "Sounds/48_laddermove.mp3";
constexpr const char* kSpraySound = "Sounds/49_spraywater.mp3";

// Counts the plane's reports and keeps the pointers it was handed in order of arrival, so a test
// can check both that a report came and which person or fire it named. The pointers are not owned
// here.
struct Recorder : FirePlaneDelegate {
    void onPlaneCrashed() override { ++crashes; }
    void onPlaneMoveDone() override {
        ++moveDone;
        // Answers from inside the callback, which shows whether the plane still touches its
        // moveable flag after the report returns.
        if (plane && stopOnMoveDone) plane->setMoveable(false);
    }
    void onPlaneMoving() override { ++moving; }
    void onPlaneLadderPeopleDone(Sprite* person) override { people.push_back(person); }
    void onFirePutDownDone(ParticleSystem* fire) override { fires.push_back(fire); }

    FirePlane* plane = nullptr;
    bool stopOnMoveDone = false;
    int crashes = 0;
    int moveDone = 0;
    int moving = 0;
    std::vector<Sprite*> people;
    std::vector<ParticleSystem*> fires;
};

// A plane over a plain 1024 x 768 picture, the way the rescue holds it.
class FirePlaneTest : public ::testing::Test {
  protected:
    // Builds a fresh scene with one plane. The vehicle is a plain int so that a test can also pass
    // a number that stands for no plane. The frame may differ from the picture's fixed size, which
    // tells a limit set by the picture from one set by the screen.
    void start(int vehicle = 202, engine::Size frame = {1024, 768}) {
        // The assignment below constructs the new stage before it destroys the old one, so the old
        // one is dropped first and the two never overlap.
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(frame);
        stage_->setUpLayout();
        engine::Scene* scene = engine::Scene::create();
        picture = Node::create();
        picture->setContentSize({1024, 768});
        scene->addChild(picture);
        plane = FirePlane::create(static_cast<Vehicle>(vehicle));
        // A fatal assertion needs a function that returns void, as start() does.
        ASSERT_NE(plane, nullptr);
        plane->setPosition(500, 592);
        plane->setDelegate(&rec);
        rec.plane = plane;
        picture->addChild(plane, 10);
        h().run(scene);
        // Drops what was recorded while the scene was set up, so effects() counts what the test
        // itself causes.
        h().clearLogAndEvents();
    }
    engine::TestHarness& h() { return stage_->harness(); }
    int effects(const std::string& path) { return h().countEvents("effect", "path", path); }
    // Tags run from 1 to 7 and the vector from 0, hence the minus one. Tag 1 hangs from the top
    // piece and tag 7 is the lowest.
    Sprite* segment(int tag) { return plane->getLadders()[tag - 1]; }
    // Height of the node's own origin in world space. The segments are nested, so a segment's
    // position alone does not tell how far down it hangs.
    float worldY(Node* n) { return n->toWorldSpace({0, 0}).y; }

    std::unique_ptr<gametest::GameStage> stage_;
    Recorder rec;
    Node* picture = nullptr;
    FirePlane* plane = nullptr;
};

// The expected look of one plane. The bump area is an offset and size from the plane's bottom-left
// corner; bagAt and topAt are positions inside the plane.
struct TypeCase {
    int vehicle;
    int type;
    const char* closed;
    const char* open;
    engine::Rect bump;
    const char* bag;
    Vec2 bagAt;
    const char* top;
    const char* segment;
    Vec2 topAt;
};

class FirePlanePictures : public FirePlaneTest, public ::testing::WithParamInterface<TypeCase> {};

// Checks a new plane in its resting state: not moveable, two bumps left, water bag and ladder
// hidden. The door comes last because it swaps the plane's picture.
TEST_P(FirePlanePictures, EveryPartFollowsTheChosenPlane) {
    const TypeCase c = GetParam();
    start(c.vehicle);
    EXPECT_EQ(plane->getFirePlaneType(), c.type);
    EXPECT_EQ(plane->imageFile(), c.closed);
    EXPECT_EQ(plane->getBumpCount(), 2);
    EXPECT_FALSE(plane->getMoveable());

    // The bump area, in world space, from the plane's bottom-left corner.
    const Vec2 corner = plane->toWorldSpace({0, 0});
    const engine::Rect r = plane->getBumpRect();
    EXPECT_FLOAT_EQ(r.origin.x, corner.x + c.bump.origin.x);
    EXPECT_FLOAT_EQ(r.origin.y, corner.y + c.bump.origin.y);
    EXPECT_FLOAT_EQ(r.size.width, c.bump.size.width);
    EXPECT_FLOAT_EQ(r.size.height, c.bump.size.height);

    Sprite* bag = plane->getWaterBag();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->imageFile(), c.bag);
    EXPECT_EQ(bag->position(), c.bagAt);
    EXPECT_FALSE(bag->visible());

    ASSERT_EQ(plane->getLadders().size(), 7u);
    // The top piece is not in the ladder list, so it is reached as the parent of the first
    // segment.
    Node* top = segment(1)->parent();
    EXPECT_EQ(top->parent(), plane);
    EXPECT_EQ(top->imageFile(), c.top);
    EXPECT_EQ(top->position(), c.topAt);
    EXPECT_EQ(top->anchor(), (Vec2{0.5f, 1.0f}));
    EXPECT_FALSE(top->visible());
    for (int tag = 1; tag <= 7; ++tag) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(segment(tag)->tag(), tag);
        EXPECT_EQ(segment(tag)->imageFile(), c.segment);
        // Each of these hangs from the segment before it, so moving one carries along those below
        // it. Tag 1 is left out because its parent is the top piece.
        if (tag > 1) {
            EXPECT_EQ(segment(tag)->parent(), segment(tag - 1));
        }
        // Rolled up: centred on the piece it hangs from.
        const engine::Size ps = segment(tag)->parent()->contentSize();
        EXPECT_EQ(segment(tag)->position(), (Vec2{ps.width / 2, ps.height / 2}));
    }

    plane->setOpenTheDoor(true);
    EXPECT_EQ(plane->imageFile(), c.open);
    plane->setOpenTheDoor(false);
    EXPECT_EQ(plane->imageFile(), c.closed);
}

INSTANTIATE_TEST_SUITE_P(Types, FirePlanePictures,
                         ::testing::Values(TypeCase{202,
                                                    0,
                                                    "Content/PlaneRescue/zdj_1.png",
                                                    "Content/PlaneRescue/zdj_2.png",
                                                    {56, 0, 246, 75},
                                                    "Content/PlaneRescue/zdj_waterbag_1.png",
                                                    {152, -21},
                                                    "Content/PlaneRescue/zdj_up.png",
                                                    "Content/PlaneRescue/zdj_down.png",
                                                    {86, 56}},
                                           TypeCase{203,
                                                    1,
                                                    "Content/PlaneRescue/plane_1.png",
                                                    "Content/PlaneRescue/plane_2.png",
                                                    {26, 0, 197, 74},
                                                    "Content/PlaneRescue/waterbag_1.png",
                                                    {111, -32},
                                                    "Content/PlaneRescue/ladder_up.png",
                                                    "Content/PlaneRescue/ladder_down.png",
                                                    {74, 59}}));

// 200 is not one of the two vehicles in the table above. The plane falls back to type 0 with a
// full ladder instead of failing to be created.
TEST_F(FirePlaneTest, AVehicleThatIsNoPlaneFliesTheFirstPlane) {
    start(200);
    EXPECT_EQ(plane->getFirePlaneType(), 0);
    EXPECT_EQ(plane->imageFile(), "Content/PlaneRescue/zdj_1.png");
    EXPECT_EQ(plane->getLadders().size(), 7u);
}

// The count runs 2, 1, 0 and the report comes on reaching 0. A third bump takes it to -1 in
// silence, so the count is not held at zero, and a check for "zero or less" would report twice.
TEST_F(FirePlaneTest, SecondBumpReportsTheCrashOnceAndAResetAllowsOneMoreHit) {
    start();
    plane->onBump();
    EXPECT_EQ(rec.crashes, 0);
    plane->onBump();
    EXPECT_EQ(rec.crashes, 1);
    plane->onBump();
    EXPECT_EQ(plane->getBumpCount(), -1);
    EXPECT_EQ(rec.crashes, 1);

    plane->resetBumpCount();
    EXPECT_EQ(plane->getBumpCount(), 2);
    plane->onBump();
    EXPECT_EQ(rec.crashes, 1);
    plane->onBump();
    EXPECT_EQ(rec.crashes, 2);

    plane->setDelegate(nullptr);
    plane->resetBumpCount();
    plane->onBump();
    plane->onBump();  // no one to tell: nothing happens
    EXPECT_EQ(rec.crashes, 2);
}

// The distance to a stop point is cut to a whole number before it is compared, so anything short
// of 50 counts. Around 824, the values 775 and 873 are 49 away and pass, while 774 and 874 are 50
// away and fail. In the same way 139 - 49.9 passes, because -49.9 becomes -49.
TEST_F(FirePlaneTest, StopPointsReachFortyNinePointsEitherSide) {
    start();
    const struct {
        float x;
        bool stop;
    } cases[] = {
        {237, true},         {188, true},         {286, true},      {774, false}, {775, true},
        {874, false},        {873, true},         {187.5f, true},  // -49.5 truncates to -49
        {139 - 49.9f, true}, {328 + 49.9f, true}, {944, true},      {600, false}, {3000, true},
        {2950, false},       {0, false},          {824 - 49, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(FirePlane::checkPositionX(c.x), c.stop);
    }
}

// The fifty points are added to the tapped x, not to the stop point: 188 + 50 = 238, although the
// stop itself is at 237. The flight time also comes from the distance to the tap, 312 points,
// while the plane covers 262.
TEST_F(FirePlaneTest, TapNearAStopPointFliesFiftyPastItThenReportsDone) {
    start();
    plane->setMoveable(true);
    plane->onCaughtTouchBegan({188, 300});  // 49 left of the first person
    // The tap switches the flag off for the length of the flight, which is why the two touches
    // below have no effect.
    EXPECT_FALSE(plane->getMoveable());
    plane->onCaughtTouchMoved({300, 0});  // ignored while it flies
    plane->onCaughtTouchBegan({600, 300});
    // |500 - 188| / 300 = 1.04 s.
    h().advance(1.0);
    EXPECT_EQ(rec.moveDone, 0);
    EXPECT_GT(plane->position().x, 238);
    h().advance(0.1);
    EXPECT_FLOAT_EQ(plane->position().x, 238);
    EXPECT_FLOAT_EQ(plane->position().y, 592);
    EXPECT_EQ(rec.moveDone, 1);
    EXPECT_TRUE(plane->getMoveable());
    // Moving reports follow: 21 of them, then they stop.
    h().advance(3.0);
    EXPECT_EQ(rec.moving, 21);
}

// 600 is too far from a stop point, so there is no flight. The report still waits for the next
// frame instead of coming from inside the touch call, and the same 21 moving reports follow as
// after a real flight.
TEST_F(FirePlaneTest, TapAwayFromStopPointsReportsDoneOnTheNextFrameWithoutMoving) {
    start();
    plane->setMoveable(true);
    plane->onCaughtTouchBegan({600, 300});
    EXPECT_EQ(rec.moveDone, 0);
    h().frames(1);
    EXPECT_EQ(rec.moveDone, 1);
    EXPECT_EQ(plane->position(), (Vec2{500, 592}));
    h().advance(3.0);
    EXPECT_EQ(rec.moving, 21);
}

// The flight towards 944 has switched moveable off, so the test switches it on by hand to let the
// second tap through. The plane ends at 237 + 50 = 287, and a single report shows that the first
// flight's ending was dropped along with its motion.
TEST_F(FirePlaneTest, ANewTapCancelsAnUnfinishedMove) {
    start();
    plane->setMoveable(true);
    plane->onCaughtTouchBegan({944, 300});
    h().advance(0.5);
    plane->setMoveable(true);
    plane->onCaughtTouchBegan({237, 300});
    h().advance(3.0);
    EXPECT_FLOAT_EQ(plane->position().x, 287);
    EXPECT_EQ(rec.moveDone, 1);
}

// A new plane is not moveable and start() leaves it so. Neither kind of tap, near a stop or away
// from one, may start a flight or a report.
TEST_F(FirePlaneTest, TouchesAreIgnoredWhileNotMoveable) {
    start();
    plane->onCaughtTouchBegan({600, 300});
    plane->onCaughtTouchBegan({237, 300});
    plane->onCaughtTouchMoved({-100, 40});
    h().advance(3.0);
    EXPECT_EQ(plane->position(), (Vec2{500, 592}));
    EXPECT_EQ(rec.moveDone, 0);
    EXPECT_EQ(rec.moving, 0);
}

// The x part of a drag is added and the y part dropped: 500 - 120 = 380. The next two drags would
// lead to -620 and 5000 and are held at 0 and 1024, the picture's width rather than the screen's
// 1920.
TEST_F(FirePlaneTest, DragsMoveSidewaysOnlyAndStayOverThePicture) {
    // A wide screen in pixels: the plane still stops at the picture's edge.
    start(202, {1920, 1080});
    plane->setMoveable(true);
    plane->onCaughtTouchMoved({-120, 55});
    EXPECT_EQ(plane->position(), (Vec2{380, 592}));
    plane->onCaughtTouchMoved({-1000, 0});
    EXPECT_FLOAT_EQ(plane->position().x, 0);
    plane->onCaughtTouchMoved({5000, 0});
    EXPECT_FLOAT_EQ(plane->position().x, 1024);
    h().advance(3.0);
    EXPECT_EQ(rec.moving, 21);   // restarted by each drag, not stacked
    EXPECT_EQ(rec.moveDone, 0);  // a drag alone never reports a finished move
}

// Switching moveable off in the middle of a series ends it: at least four reports have come by
// 0.55 s, and the rest of the 21 never follow.
TEST_F(FirePlaneTest, MovingReportsOnlyWhileMoveable) {
    start();
    plane->setMoveable(true);
    plane->onCaughtTouchMoved({10, 0});
    h().advance(0.55);
    const int sofar = rec.moving;
    EXPECT_GE(sofar, 4);
    plane->setMoveable(false);
    h().advance(3.0);
    EXPECT_EQ(rec.moving, sofar);
}

// The plane has to become moveable before it reports, not after. The Recorder sets the flag to
// false inside the callback, and a later assignment by the plane would undo that.
TEST_F(FirePlaneTest, TheDelegatesAnswerToAFinishedMoveHolds) {
    // The rescue makes the plane not moveable when a move ends over a fire;
    // a tap during the drop must not pull it away.
    start();
    rec.stopOnMoveDone = true;
    plane->setMoveable(true);
    plane->onCaughtTouchBegan({600, 300});
    h().frames(2);
    EXPECT_EQ(rec.moveDone, 1);
    EXPECT_FALSE(plane->getMoveable());
    plane->onCaughtTouchBegan({237, 300});
    plane->onCaughtTouchMoved({50, 0});
    h().advance(2.0);
    EXPECT_EQ(plane->position(), (Vec2{500, 592}));
    EXPECT_EQ(rec.moveDone, 1);
}

// The flight needs no delegate and still ends at 287, but moveable comes back along with the
// report, so with no one to report to it stays off.
TEST_F(FirePlaneTest, WithoutADelegateATapMoveLeavesThePlaneStill) {
    start();
    plane->setDelegate(nullptr);
    plane->setMoveable(true);
    plane->onCaughtTouchBegan({237, 300});
    h().advance(2.0);
    EXPECT_FLOAT_EQ(plane->position().x, 287);
    EXPECT_FALSE(plane->getMoveable());
}

// Three segments down at 2.05 s, at half a second each, means that the first starts about half a
// second after the call. The seventh is then down at about 4.0 s, which is why the ladder tests
// below wait 4.1 s.
TEST_F(FirePlaneTest, LadderUnrollsOneSegmentEveryHalfSecond) {
    start();
    plane->setDownLadder();
    EXPECT_EQ(effects(kLadderSound), 1);
    EXPECT_TRUE(plane->getMoveable());
    EXPECT_EQ(plane->imageFile(), "Content/PlaneRescue/zdj_2.png");
    EXPECT_TRUE(segment(1)->parent()->visible());

    const float h0 = segment(1)->contentSize().height;
    // Rolled up, a segment sits at half its parent's height; unrolled, it sits one segment height
    // lower. The parent's height is looked up per tag because the top piece has a picture of its
    // own.
    auto rolled = [&](int tag) { return segment(tag)->parent()->contentSize().height / 2; };
    h().advance(2.05);  // segments 1 to 3 are down, 4 is on its way
    for (int tag = 1; tag <= 3; ++tag)
        EXPECT_FLOAT_EQ(segment(tag)->position().y, rolled(tag) - h0) << tag;
    EXPECT_GT(segment(4)->position().y, rolled(4) - h0);
    EXPECT_FLOAT_EQ(segment(5)->position().y, rolled(5));
    h().advance(2.0);
    const float topCentre =
        segment(1)->parent()->toWorldSpace({0, segment(1)->parent()->contentSize().height / 2}).y;
    // The drops add up through the nesting, so the centre of segment 7 ends seven segment heights
    // below the centre of the top piece.
    EXPECT_NEAR(segment(7)->toWorldSpace({0, h0 / 2}).y, topCentre - 7 * h0, 0.01);
}

// Winding acts on the person on the ladder. With none there, even fifty calls must leave the
// lowest segment where it hangs.
TEST_F(FirePlaneTest, WindingWithoutAPersonChangesNothing) {
    start();
    plane->setDownLadder();
    h().advance(4.1);
    const float y7 = worldY(segment(7));
    for (int i = 0; i < 50; ++i) plane->ladderUpCurPeople();
    EXPECT_FLOAT_EQ(worldY(segment(7)), y7);
}

// Follows a whole lift: the person is attached to a segment, wound up turn by turn, then shrinks
// and fades into the plane before the delegate hears of it.
TEST_F(FirePlaneTest, APersonHangsOnTheLadderIsWoundUpAndClimbsIn) {
    start();
    plane->setDownLadder();
    h().advance(4.1);
    Sprite* person = Sprite::create("Content/FinishPage/Rescue/p_1.png");
    ASSERT_NE(person, nullptr);
    person->setPosition(520, 300);
    picture->addChild(person);
    const float worldYBefore = person->toWorldSpace({0, 0}).y;

    plane->setMoveable(false);
    // The person moves from the picture to the segment as its new parent, so its position has to
    // be converted. The world height stays as it was, while x goes to the middle of the segment.
    plane->ladderOnPeople(person, segment(6));
    EXPECT_EQ(person->parent(), segment(6));
    EXPECT_EQ(person->zOrder(), 10);
    EXPECT_FLOAT_EQ(person->position().x, segment(6)->contentSize().width / 2);
    EXPECT_NEAR(person->toWorldSpace({0, 0}).y, worldYBefore, 0.01);
    EXPECT_EQ(plane->getCurPeople(), person);

    // Clears the sound made by lowering the ladder, so the count of one further down belongs to
    // the rolling up.
    h().clearLogAndEvents();
    int turns = 0;
    // The plane forgets the person once the winding is finished, which ends the loop. The cap of
    // 1000 turns a ladder that never arrives into a failed test instead of a hang.
    while (plane->getCurPeople() && turns < 1000) {
        const float y = worldY(person);
        plane->ladderUpCurPeople();
        ++turns;
        if (plane->getCurPeople()) {
            // One turn raises a segment by 0.3 within its parent. The person is on segment 6 and
            // gains the rise of six nested segments, 6 * 0.3 = 1.8 points. The last turn is not
            // measured, since the person has been let go by then.
            EXPECT_NEAR(worldY(person), y + 6 * 0.3f, 0.01);
        }
    }
    ASSERT_LT(turns, 1000) << "the ladder never finished winding";
    EXPECT_GT(turns, 100);
    EXPECT_EQ(effects(kLadderSound), 1);  // rolled up

    // Further turns change nothing; the report comes 1.25 s later.
    const float yNow = worldY(segment(7));
    plane->ladderUpCurPeople();
    EXPECT_FLOAT_EQ(worldY(segment(7)), yNow);
    // The two steps enclose the 1.25 s delay: nothing at 1.2 s, the report by 1.3 s.
    h().advance(1.2);
    EXPECT_TRUE(rec.people.empty());
    h().advance(0.1);
    ASSERT_EQ(rec.people.size(), 1u);
    EXPECT_EQ(rec.people[0], person);
    EXPECT_EQ(person->opacity(), 0);
    EXPECT_FLOAT_EQ(person->scaleX(), 0.5f);
    // The ladder is back behind its top piece.
    const engine::Size ts = segment(1)->parent()->contentSize();
    EXPECT_EQ(segment(1)->position(), (Vec2{ts.width / 2, ts.height / 2}));
}

// A lift shifts the segments by many small steps. If one of them did not return exactly to its
// rolled-up place, the second lowering would end at a different height than the first.
TEST_F(FirePlaneTest, LadderLoweredAgainAfterALiftHasItsFullLength) {
    start();
    plane->setDownLadder();
    h().advance(4.1);
    const float fullDown = worldY(segment(7));
    Sprite* person = Sprite::create("Content/FinishPage/Rescue/p_2.png");
    picture->addChild(person);
    plane->ladderOnPeople(person, segment(7));
    while (plane->getCurPeople()) plane->ladderUpCurPeople();
    // Waits out the 1.25 s in which the person climbs in, so the ladder is free before it is
    // lowered again.
    h().advance(1.3);
    plane->setDownLadder();
    h().advance(4.1);
    EXPECT_NEAR(worldY(segment(7)), fullDown, 0.01);
}

// Follows one drop in time: the bag shows its second picture at 0.2 s and is back to the first by
// 0.5 s, the fire still burns at 2.4 s, and it is out and reported by 2.55 s.
TEST_F(FirePlaneTest, WaterDropPutsTheFireOutAfterTwoAndAHalfSeconds) {
    start();
    plane->showWaterBag(true);
    ParticleSystem* fire = ParticleSystem::create("Particle/fire_2.plist");
    ASSERT_NE(fire, nullptr);
    fire->setPosition(520, 290);
    picture->addChild(fire);
    const int childrenBefore = picture->childCount();

    plane->putDownFire(fire);
    EXPECT_EQ(effects(kSpraySound), 1);
    ASSERT_EQ(picture->childCount(), childrenBefore + 1);  // the water
    Node* water = nullptr;
    for (Node* n : picture->children())
        if (n->imageFile() == "Particle/water.plist") water = n;
    ASSERT_NE(water, nullptr);
    // The water should start at the middle of the bag's bottom edge. This point is in world space
    // and the water's position is in the picture; they can be compared because start() leaves the
    // picture unmoved in the scene.
    const Vec2 spout =
        plane->getWaterBag()->toWorldSpace({plane->getWaterBag()->contentSize().width / 2, 0});
    EXPECT_NEAR(water->position().x, spout.x, 0.01);
    EXPECT_NEAR(water->position().y, spout.y, 0.01);

    h().advance(0.2);
    EXPECT_EQ(plane->getWaterBag()->imageFile(), "Content/PlaneRescue/zdj_waterbag_2.png");
    h().advance(0.3);
    EXPECT_EQ(plane->getWaterBag()->imageFile(), "Content/PlaneRescue/zdj_waterbag_1.png");

    h().advance(1.9);  // 2.4 s
    EXPECT_TRUE(rec.fires.empty());
    EXPECT_GT(fire->scale(), 0);
    h().advance(0.15);
    ASSERT_EQ(rec.fires.size(), 1u);
    EXPECT_EQ(rec.fires[0], fire);
    EXPECT_FLOAT_EQ(fire->scale(), 0);
    EXPECT_EQ(fire->parent(), picture);  // the delegate removes it
    bool smoke = false;
    // Smoke has to stand exactly where the fire was, so both its file and its position are
    // matched.
    for (Node* n : picture->children())
        if (n->imageFile() == "Particle/smoke.plist" && n->position() == fire->position())
            smoke = true;
    EXPECT_TRUE(smoke);
}

// The swing takes 3 s up and 3 s down: 592 + 10 = 602, then 592 again. The tap falls in the middle
// of it and must not cancel it.
TEST_F(FirePlaneTest, SwingBobsTenPointsAndSurvivesATap) {
    start();
    plane->swing();
    plane->setMoveable(true);
    plane->onCaughtTouchBegan({600, 300});  // stops only a tap move
    h().advance(3.0);
    EXPECT_NEAR(plane->position().y, 602, 0.2);
    h().advance(3.0);
    EXPECT_NEAR(plane->position().y, 592, 0.2);
    // The swing is the one action left; the tap's own has ended.
    EXPECT_EQ(plane->runningActionCount(), 1);
}

// With its own manager the plane ignores the harness clock: two seconds there move it nowhere,
// while one tick of 1.0 on the other manager completes the whole move of 100.
TEST_F(FirePlaneTest, OwnActionManagerDrivesThePlane) {
    start();
    engine::RefPtr<engine::ActionManager> clock(engine::ActionManager::create());
    plane->setActionManager(clock.get());
    plane->runAction(engine::MoveBy::create(1.0f, {100, 0}));
    h().advance(2.0);
    EXPECT_FLOAT_EQ(plane->position().x, 500);
    clock->tick(1.0f);
    EXPECT_FLOAT_EQ(plane->position().x, 600);
    // The manager is held by a local and released when the test body ends, while the plane lives
    // on with the stage, so the plane goes back to the shared one first.
    plane->setActionManager(engine::Director::shared().actionManager());
}

}  // namespace
