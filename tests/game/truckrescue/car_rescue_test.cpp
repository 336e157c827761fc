/*
 * Plays the house rescue the way a child would, with simulated touches on a harness clock, and
 * checks what is on stage after each step. A run goes from the truck driving in, through pumping
 * and placing the cushion, the ladder and the hydrant, to the fire room and the dress-up scene.
 * The fixture builds a fresh stage from a seed and offers two ways forward: small helpers for a
 * single phase, and a numbered step sequence that can stop in the middle of a step. Waits are
 * chosen just past or just short of the scene's own timings, so a changed duration in the game
 * shows up here. The last two tests walk the whole sequence while firing triggers out of turn or
 * opening the back-key question.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/Component/Cushion.h"
#include "Classes/Component/FireTruck.h"
#include "Classes/Component/Ladder.h"
#include "Classes/frame/ButtonsLayer.h"
#include "Classes/truckrescue/AddGasLayer.h"
#include "Classes/truckrescue/CarRescueLayer.h"
#include "Classes/truckrescue/CarRescuePlaces.h"
#include "Classes/truckrescue/HydrantLayer.h"
#include "Classes/truckrescue/PutDownFireLayer.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/core/director.h"
#include "engine/harness/node_query.h"
#include "engine/harness/test_harness.h"
#include "engine/media/image_texture.h"
#include "engine/media/particle_system.h"
#include "engine/media/resources.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/control_button.h"
#include "tests/game/menus/menus_test_util.h"

using engine::Node;
using engine::Rect;
using engine::Sprite;
using engine::TestHarness;
using engine::Vec2;

namespace {

// Played for a jumper caught by the cushion and also for a window person reached by the ladder, so
// jumps() counts both kinds together.
constexpr const char* kJump = "Sounds/40_jump.mp3";
// Both tables are bound by reference to the scene's own data, so a moved window or jumper is
// followed here without a second copy to keep in step.
constexpr const auto& kWindowSlots = CarRescuePlaces::kWindowSlots;
constexpr const auto& kJumperPlaces = CarRescuePlaces::kJumperPlaces;

// The first seed from 1 up whose scene has `k` window people: the count is
// the scene's first random draw.
long seedFor(int k) {
    // The draw modulo 3 plus 1 gives 1 to 3, so a remainder of 1 means two people. Searching
    // leaves the generator in a used state, which is why start() seeds it again before the scene
    // is built.
    for (long seed = 1; seed < 1000; ++seed) {
        srand48(seed);
        if (lrand48() % 3 + 1 == k) return seed;
    }
    // Reached when none of the 999 seeds fits, as for a k outside 1 to 3; the scene then need not
    // have k people.
    return 1;
}

// Looks at direct children only and returns the first match, or null. The cast is unchecked, so T
// must be the class that `name` stands for.
template <class T>
T* childOfClass(const Node* parent, const char* name) {
    for (Node* child : parent->children())
        if (std::string(child->className()) == name) return static_cast<T*>(child);
    return nullptr;
}

// Counts direct children, which lets a test show that a repeated tap opened no second sub-game.
int childrenOfClass(const Node* parent, const char* name) {
    int n = 0;
    for (Node* child : parent->children())
        if (std::string(child->className()) == name) ++n;
    return n;
}

class CarRescueTest : public ::testing::Test {
  protected:
    // Can be called several times in one test, each time giving a new stage. Pointers taken from
    // the previous scene must not be used after it.
    void start(long seed = 1, engine::Size frame = {1024, 768}) {
        layer_ = nullptr;
        // The old stage goes before the new one is made. Assigning alone would construct the
        // second stage while the first was still alive.
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(frame);
        // Seeded right before the scene is created, because the number of window people depends on
        // the first draw after this.
        srand48(seed);
        menustest::runScene(*stage_, [] { return CarRescueLayer::scene(); });
        layer_ = static_cast<CarRescueLayer*>(h().find("CarRescueLayer"));
        // A failed assertion returns from this helper, not from the test that called it; callers
        // that must stop have to ask HasFatalFailure().
        ASSERT_NE(layer_, nullptr);
        car_ = layer_->getCar();
        cushion_ = layer_->getCushion();
    }
    TestHarness& h() { return stage_->harness(); }
    int jumps() { return menustest::countEffect(h(), "play", kJump); }

    // ---- The steps, as a child plays them
    void arrive() { h().advance(2.6); }
    // Looked up afresh on each call, since the pump game is a child of the scene only while it is
    // open; null otherwise.
    AddGasLayer* gasGame() { return childOfClass<AddGasLayer>(layer_, "AddGasLayer"); }
    HydrantLayer* hydrantGame() { return childOfClass<HydrantLayer>(layer_, "HydrantLayer"); }
    // Needs the truck to have arrived, as its button does not answer before that. The strokes are
    // reported straight to the pump game instead of being dragged, and the 1.1 s lets it report
    // back, which shows the cushion.
    void inflate() {
        h().tap(TestHarness::centreOf(car_->getCushionButton()));
        AddGasLayer* gas = gasGame();
        ASSERT_NE(gas, nullptr);
        for (int i = 0; i < AddGasLayer::kFullStrokes; ++i) gas->onGasBarPumped();
        h().advance(1.1);
        ASSERT_TRUE(cushion_->visible());
    }
    // Puts the cushion at `x` and lets go of it there.
    void releaseCushionAt(float x) {
        // The height is reset to the start height so that x alone decides who jumps. The tap point
        // is measured after the move, or the finger would miss the cushion.
        cushion_->setPosition(x, cushion_->getStartPosition().y);
        const Vec2 at = TestHarness::centreOf(cushion_);
        h().tap(at);
    }
    // One release at 360 is enough for both jumpers: it is 90 from the one at 270 and 89 from the
    // one at 449, each under the limit of 100. The truck comes back about 1.5 s later, hence the
    // wait of 1.6 s.
    void catchBoth() {
        releaseCushionAt(360);
        ASSERT_TRUE(layer_->getJumpers().empty());
        h().advance(1.6);
        ASSERT_TRUE(car_->visible());
    }
    // Drags the truck by steps of 4 points towards `person` until the
    // ladder reaches it (or 300 steps). Returns the steps taken.
    int dragUntilReached(Sprite* person) {
        // The number of people still waiting is the stop signal. The drag therefore also ends when
        // the ladder meets somebody other than `person` on the way.
        const std::size_t before = layer_->getWindowPeople().size();
        Vec2 finger = TestHarness::centreOf(car_);
        finger.y = car_->boundingBox().minY() + 20;  // on the body, under the ladder
        h().down(finger.x, finger.y);
        int steps = 0;
        while (layer_->getWindowPeople().size() == before && steps < 300) {
            // The footprint travels with the truck, so it is measured again at each step. The sign
            // of dx picks the direction, and an overshoot turns the finger back.
            const Rect foot = car_->ladderFootprint();
            const float dx = TestHarness::centreOf(person).x - (foot.minX() + foot.maxX()) / 2;
            finger.x += dx > 0 ? 4 : -4;
            h().move(finger.x, finger.y);
            ++steps;
        }
        h().up(finger.x, finger.y);
        return steps;
    }
    // Needs the truck back on stage with its ladder answering touches. Checking the result here
    // makes a failed extension show up at once instead of as a long drag that reaches nobody.
    void extendLadder() {
        h().tap(TestHarness::centreOf(car_->getLadder()));
        h().advance(1.1);
        ASSERT_TRUE(car_->getLadder()->isExtended());
    }
    // From the start to the hose button breathing.
    void throughTheLadder() {
        arrive();
        inflate();
        catchBoth();
        extendLadder();
        while (!layer_->getWindowPeople().empty()) {
            // The first entry is fetched anew each round because a reached person leaves the list.
            // The 2.05 s that follow outlast the two seconds in which the truck refuses to be
            // dragged.
            dragUntilReached(layer_->getWindowPeople()[0]);
            h().advance(2.05);
        }
        // With the 2.05 s after the last reach this makes 3.35 s, just past the 3.2 s the ladder
        // phase needs to end.
        h().advance(1.3);
    }

    // ---- The rescue step by step, for tests that stop in the middle of one
    enum Step {
        // The order is the order of play: playTo() and the long tests count through these values,
        // and playOn() leads from one to the next. A new step has to go in at its place and get
        // its own case there.
        kArriving,
        kCushionButton,
        kPumping,
        kCatching,
        kLadderComing,
        kLadder,
        kLadderGoingHome,
        kHoseButton,
        kHydrant,
        kZooming,
        kRoom,
        // Not a step but the end mark for loops over the steps.
        kStepCount
    };
    // Plays from the middle of `step` into the middle of the next one.
    void playOn(int step) {
        // The waits assume the step is already under way, so they cover its remainder plus the
        // start of the next one. Each case ends with a check or a state the next case relies on.
        switch (step) {
            case kArriving:
                // Together with the 1.0 s that playTo() has already spent, this is the 2.6 s of
                // arrive().
                h().advance(1.6);
                break;
            case kCushionButton:
                h().tap(TestHarness::centreOf(car_->getCushionButton()));
                ASSERT_NE(gasGame(), nullptr);
                break;
            case kPumping:
                for (int i = 0; i < AddGasLayer::kFullStrokes; ++i) gasGame()->onGasBarPumped();
                h().advance(2.1);  // reported and slid away
                ASSERT_TRUE(cushion_->visible());
                break;
            case kCatching:
                releaseCushionAt(360);
                ASSERT_TRUE(layer_->isJumpingDone());
                break;
            case kLadderComing:
                h().advance(1.6);
                ASSERT_TRUE(car_->visible());
                break;
            case kLadder:
                extendLadder();
                // Unlike throughTheLadder(), this loop does not wait after the last person, so
                // that the next wait is counted from the last reach and stops while the ladder is
                // still going home.
                while (!layer_->getWindowPeople().empty()) {
                    const std::size_t left = layer_->getWindowPeople().size();
                    dragUntilReached(layer_->getWindowPeople()[0]);
                    // Ends the loop when a drag runs out of steps without reaching anyone;
                    // otherwise it would repeat for ever.
                    ASSERT_LT(layer_->getWindowPeople().size(), left);
                    if (!layer_->getWindowPeople().empty()) h().advance(2.05);
                }
                h().advance(1.0);  // 2.2 s of the ladder's 3.2 s left
                break;
            case kLadderGoingHome:
                // 1.0 s has passed since the last reach, so this makes 3.3 s against the phase's
                // 3.2 s.
                h().advance(2.3);
                ASSERT_TRUE(car_->getHoseButton()->isTouchEnabled());
                break;
            case kHoseButton:
                h().tap(TestHarness::centreOf(car_->getHoseButton()));
                ASSERT_NE(hydrantGame(), nullptr);
                break;
            case kHydrant:
                // The pipe and the water bar are reported as done straight to the hydrant game,
                // which skips its own touch play.
                hydrantGame()->onWaterPipeFinished();
                for (int i = 0; i < HydrantLayer::kFullTurns; ++i)
                    hydrantGame()->onWaterBarTurned();
                h().advance(1.05);  // reported, sliding away
                ASSERT_FALSE(layer_->getBackground()->visible());
                break;
            case kZooming:
                // The room opens somewhere between 0.9 and 1.1 s after this point, so a shorter
                // wait could find no room yet.
                h().advance(1.1);
                ASSERT_NE(roomGame(), nullptr);
                break;
            case kRoom:
                // Lost, and let go with "no" on the board.
                for (int i = 0; i < 80 && !h().find("[file=UI/no.png]"); ++i) h().advance(0.5);
                // The search before this gives up after 80 rounds of half a second, 40 s in all.
                // This extra half second passes before the button is tapped.
                h().advance(0.5);
                ASSERT_TRUE(h().tapNode("[file=UI/no.png]"));
                h().advance(0.2);
                break;
        }
    }
    // Starts a rescue and plays it into the middle of `step`.
    void playTo(int step, long seed) {
        // The 1.0 s puts the scene in the middle of the drive-in, which is where playOn(kArriving)
        // expects to begin. For kArriving itself the loop does not run at all.
        start(seed);
        h().advance(1.0);
        for (int s = kArriving; s < step; ++s) {
            SCOPED_TRACE(s);
            playOn(s);
            // An assertion that fails inside playOn() leaves only that function, so the failure
            // has to be asked for here before the next step is played.
            if (HasFatalFailure()) return;
        }
    }
    PutDownFireLayer* roomGame() {
        return childOfClass<PutDownFireLayer>(layer_, "PutDownFireLayer");
    }
    // Read from the harness's scene events, not from the node tree, so it still works once the
    // rescue scene has been replaced.
    int dressUps() { return h().countEvents("scene", "name", "DressUpLayer"); }
    // What the rescue has opened so far, as a line to compare.
    std::string progress() {
        // Truth values are written as 0 or 1, giving a line such as "pump=1 hydrant=0 room=0 ...".
        // Comparing two lines checks all parts at once, and a mismatch prints which one changed.
        std::string line;
        auto add = [&line](const char* what, long n) {
            line += std::string(what) + "=" + std::to_string(n) + " ";
        };
        add("pump", childrenOfClass(layer_, "AddGasLayer"));
        add("hydrant", childrenOfClass(layer_, "HydrantLayer"));
        add("room", childrenOfClass(layer_, "PutDownFireLayer"));
        add("cushion", cushion_->visible());
        add("truck", car_->visible());
        add("truckTakesTouches", car_->isTouchEnabled());
        add("house", layer_->getBackground()->visible());
        add("jumpingDone", layer_->isJumpingDone());
        add("jumpers", static_cast<long>(layer_->getJumpers().size()));
        add("windowPeople", static_cast<long>(layer_->getWindowPeople().size()));
        // The pulse marks the hose button as ready to be tapped, so a button woken too early
        // changes the line.
        add("hosePulse", car_->getHoseButton()->actionByTag(FireTruck::kPulseTag) != nullptr);
        add("dressUp", dressUps());
        return line;
    }

    // Held by pointer so that one test can tear the stage down and build another.
    std::unique_ptr<gametest::GameStage> stage_;
    // This and the two pointers below are set by start() and do not keep their nodes alive; they
    // go stale with the next start().
    CarRescueLayer* layer_ = nullptr;
    FireTruck* car_ = nullptr;
    Cushion* cushion_ = nullptr;
};

// The frames are a 4:3, a wide and an upright screen. Exact positions are checked on 4:3, and the
// other two are judged by the distance from the visible edge.
TEST_F(CarRescueTest, TheHouseIsDrawnTwiceWithThePeopleAndDarkRoomsBetween) {
    for (engine::Size frame :
         {engine::Size{1024, 768}, engine::Size{2340, 1080}, engine::Size{1536, 2048}}) {
        SCOPED_TRACE(frame.width);
        start(3, frame);
        Sprite* bg = layer_->getBackground();
        Sprite* picture = layer_->getScenePicture();
        EXPECT_EQ(bg->imageFile(), "Content/CarRescue/bg.png");
        EXPECT_EQ(picture->imageFile(), "Content/CarRescue/bg.png");
        EXPECT_EQ(bg->zOrder(), 0);
        EXPECT_EQ(picture->zOrder(), 2);
        EXPECT_FLOAT_EQ(picture->position().x, bg->position().x);
        EXPECT_FLOAT_EQ(picture->position().y, bg->position().y);
        EXPECT_FLOAT_EQ(picture->scaleX(), ScreenLayout::getRealDesignScale());
        EXPECT_FLOAT_EQ(bg->scaleX(), picture->scaleX());

        // Something opaque and dark under the people fills the openings:
        // every see-through pixel of the house lies over a dark panel that
        // the first copy draws before them.
        std::vector<Rect> panels;
        // The panels sit two levels down, as children of holder nodes under the first copy;
        // children of other types are passed over by the cast.
        for (Node* holder : bg->children()) {
            for (Node* n : holder->children()) {
                auto* panel = dynamic_cast<engine::ColorLayer*>(n);
                if (!panel) continue;
                EXPECT_EQ(panel->opacity(), 255);
                EXPECT_LT(panel->color().r + panel->color().g + panel->color().b, 150);
                EXPECT_LT(holder->zOrder(), 1);  // under the people at the windows
                // Two opposite corners taken to world space give the panel's rectangle on screen,
                // with the background's scale already in it.
                const Vec2 low = panel->toWorldSpace(Vec2{});
                const Vec2 high = panel->toWorldSpace(
                    Vec2{panel->contentSize().width, panel->contentSize().height});
                panels.push_back(Rect{low.x, low.y, high.x - low.x, high.y - low.y});
            }
        }
        EXPECT_EQ(panels.size(), 5u);
        auto* house = dynamic_cast<const engine::ImageTexture*>(picture->texture());
        ASSERT_NE(house, nullptr);
        const SDL_Surface* pixels = house->surface();
        ASSERT_NE(pixels, nullptr);
        int seeThrough = 0, uncovered = 0;
        // Points per pixel of the picture: a 2048-pixel image shown 1024 points wide would give
        // 0.5.
        const float perPixel = picture->contentSize().width / static_cast<float>(pixels->w);
        // Every third pixel of every third row is looked at, about one in nine, which keeps the
        // scan short.
        for (int y = 0; y < pixels->h; y += 3) {
            // Rows are found by the pitch, the length of a row in bytes, because it may be larger
            // than the width times four.
            const auto* row = static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch;
            for (int x = 0; x < pixels->w; x += 3) {
                // The fourth byte of a pixel is read as its alpha, which holds for surfaces of
                // four bytes per pixel with alpha last. A fully opaque pixel needs no panel behind
                // it.
                if (row[x * 4 + 3] == 255) continue;
                ++seeThrough;
                // The half pixel aims at the pixel's middle. Height is turned over because image
                // rows run down from the top while node space runs up from the bottom.
                const Vec2 at = picture->toWorldSpace(Vec2{
                    (x + 0.5f) * perPixel, picture->contentSize().height - (y + 0.5f) * perPixel});
                if (std::none_of(panels.begin(), panels.end(),
                                 [at](const Rect& r) { return r.contains(at); }))
                    ++uncovered;
            }
        }
        // Without enough see-through pixels the next check would pass with nothing tested.
        EXPECT_GT(seeThrough, 1000);
        EXPECT_EQ(uncovered, 0);
        const Rect visible{engine::Director::shared().visibleOrigin(),
                           engine::Director::shared().visibleSize()};

        EXPECT_EQ(car_->parent(), picture);
        EXPECT_EQ(car_->zOrder(), 10);
        if (frame.width == 1024) {
            EXPECT_FLOAT_EQ(car_->position().y, 150);
            EXPECT_FLOAT_EQ(car_->scaleX(), 1);
        }
        // The truck stands on screen, as high above its bottom (in the
        // picture's points) as on 4:3.
        const Rect carBox = engine::worldBoundingBox(car_);
        EXPECT_GE(carBox.minY(), visible.minY() - 0.5f);
        EXPECT_NEAR(carBox.minY() - visible.minY(), 50 * picture->scaleX(), 1.0f);
        EXPECT_EQ(cushion_->parent(), picture);
        EXPECT_FALSE(cushion_->visible());
        EXPECT_FALSE(cushion_->isTouchEnabled());
        EXPECT_FLOAT_EQ(cushion_->position().x, 600);
        if (frame.width == 1024) {
            EXPECT_FLOAT_EQ(cushion_->position().y, 200);
        }
        cushion_->setVisible(true);
        EXPECT_GE(engine::worldBoundingBox(cushion_).minY(), visible.minY());
        cushion_->setVisible(false);

        auto* bar = childOfClass<ButtonsLayer>(layer_, "ButtonsLayer");
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->zOrder(), 4);
        EXPECT_EQ(h().find("MenuItemImage[file=UI/right.png]"), nullptr);

        ASSERT_EQ(layer_->getJumpers().size(), 2u);
        for (int i = 0; i < 2; ++i) {
            Sprite* jumper = layer_->getJumpers()[static_cast<std::size_t>(i)];
            EXPECT_EQ(jumper->parent(), bg);
            EXPECT_EQ(jumper->zOrder(), 3);
            EXPECT_FLOAT_EQ(jumper->position().x, kJumperPlaces[i].x);
            EXPECT_EQ(jumper->opacity(), 255);
        }
        ASSERT_EQ(layer_->getFires().size(), 2u);
        for (engine::ParticleSystem* fire : layer_->getFires()) {
            EXPECT_EQ(fire->parent(), picture);
            EXPECT_EQ(fire->zOrder(), 4);
        }
        EXPECT_NE(layer_->getFires()[0]->position().x, layer_->getFires()[1]->position().x);
    }
}

// The twelve seeds together have to bring up all three possible head counts, or the check at the
// end fails.
TEST_F(CarRescueTest, OneToThreeWindowPeopleAtDistinctWindowsPopUpOneByOne) {
    std::set<std::size_t> counts;
    for (long seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        start(seed);
        const auto& people = layer_->getWindowPeople();
        ASSERT_GE(people.size(), 1u);
        ASSERT_LE(people.size(), 3u);
        counts.insert(people.size());
        std::set<int> slots;
        for (Sprite* person : people) {
            EXPECT_EQ(person->parent(), layer_->getBackground());
            EXPECT_EQ(person->zOrder(), 1);
            EXPECT_EQ(person->opacity(), 0);
            for (int s = 0; s < 3; ++s)
                if (person->position().x == kWindowSlots[s].x) slots.insert(s + 1);
        }
        // Somebody standing at no known window adds nothing to the set, and two at one window add
        // a single entry. Either case makes the sizes differ.
        EXPECT_EQ(slots.size(), people.size());
        // The person at window s appears after s seconds, swells to 1.1 of
        // its size, dips by 0.9 of that and stays there.
        for (int s : slots) {
            Sprite* person = nullptr;
            for (Sprite* p : people)
                if (p->position().x == kWindowSlots[s - 1].x) person = p;
            menustest::advanceTo(h(), s - 0.05);
            EXPECT_EQ(person->opacity(), 0);
            menustest::advanceTo(h(), s + 0.4);
            EXPECT_EQ(person->opacity(), 255);
            menustest::advanceTo(h(), s + 0.51);
            EXPECT_NEAR(person->scaleX(), 1.1f, 0.01);
            menustest::advanceTo(h(), s + 1.0);
            // The swell and the dip multiply: 1.1 times 0.9 is 0.99.
            EXPECT_NEAR(person->scaleX(), 0.99f, 1e-4);
            EXPECT_NEAR(person->scaleY(), 0.99f, 1e-4);
        }
    }
    EXPECT_EQ(counts.size(), 3u);
}

// The size column shows the limits: asking for 5 out of 3 gives 3, while a negative k or an empty
// range gives an empty result.
TEST_F(CarRescueTest, RandomSubsetKeepsKDistinctNumbersInRandomOrder) {
    const struct {
        int k, n;
        std::size_t size;
    } cases[] = {{2, 11, 2}, {3, 3, 3}, {1, 3, 1}, {0, 5, 0}, {5, 3, 3}, {-1, 3, 0}, {2, 0, 0}};
    for (const auto& c : cases) {
        // A readable label made of both numbers: k 2 and n 11 show as 211.
        SCOPED_TRACE(c.k * 100 + c.n);
        std::set<std::vector<int>> orders;
        for (long seed = 1; seed <= 40; ++seed) {
            srand48(seed);
            const std::vector<int> subset = CarRescueLayer::randomSubset(c.k, c.n);
            ASSERT_EQ(subset.size(), c.size);
            const std::set<int> distinct(subset.begin(), subset.end());
            EXPECT_EQ(distinct.size(), subset.size());
            for (int v : subset) {
                EXPECT_GE(v, 1);
                EXPECT_LE(v, c.n);
            }
            orders.insert(subset);
        }
        // All three orders of 1..3 come up, not just the sorted one.
        if (c.k == 3 && c.n == 3) {
            // Three numbers have 3 times 2 times 1, that is 6, orders, and the 40 seeds must
            // produce each of them.
            EXPECT_EQ(orders.size(), 6u);
        }
    }
}

TEST_F(CarRescueTest, TheTruckDrivesInAndOnlyThenArmsTheCushionButtonOnce) {
    start();
    EXPECT_EQ(h().countEvents("host", "call", "setAdsVisibility"), 1);
    h().advance(2.0);
    // 1080 degrees are three full turns, nearly exactly done by now although the truck has not
    // stopped.
    for (Sprite* wheel : car_->getWheels()) EXPECT_NEAR(wheel->rotation(), 1080, 1);
    // Still braking: not armed yet.
    h().tap(TestHarness::centreOf(car_->getCushionButton()));
    EXPECT_EQ(gasGame(), nullptr);
    h().advance(0.55);
    EXPECT_FLOAT_EQ(car_->position().x, 310);
    engine::ControlButton* button = car_->getCushionButton();
    EXPECT_NE(button->actionByTag(FireTruck::kPulseTag), nullptr);

    h().tap(TestHarness::centreOf(button));
    AddGasLayer* gas = gasGame();
    ASSERT_NE(gas, nullptr);
    EXPECT_EQ(gas->zOrder(), CarRescueLayer::kSubGameZ);
    EXPECT_EQ(button->actionByTag(FireTruck::kPulseTag), nullptr);
    // A pulse stopped in mid-swell would leave the button at an odd size, so the scale must be put
    // back too.
    EXPECT_FLOAT_EQ(button->scaleX(), 1.0f);
    EXPECT_FALSE(button->isTouchEnabled());
    // Switching touches on by force shows that the scene itself remembers the pump game was opened
    // and does not rely on the disabled button.
    button->setTouchEnabled(true);  // even a button that answers again
    h().tap(TestHarness::centreOf(button));
    EXPECT_EQ(childrenOfClass(layer_, "AddGasLayer"), 1);

    // Leaving hides the banner again.
    h().director().replaceScene(engine::Scene::create());
    // Gives the director time to carry out the change of scene. The count then holds one call from
    // entering and one from leaving.
    h().frames(2);
    EXPECT_EQ(h().countEvents("host", "call", "setAdsVisibility"), 2);
}

TEST_F(CarRescueTest, AFullCushionSwaysAtTheHouseWhileTheTruckHides) {
    start();
    arrive();
    inflate();
    EXPECT_TRUE(cushion_->isTouchEnabled());
    EXPECT_FALSE(car_->visible());
    // Hidden, it takes no finger: a touch meant for the cushion never drags
    // the truck it cannot see.
    EXPECT_FALSE(car_->acceptsTouches());
    // Starting values beyond any real position, so the first frame replaces both.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 100; ++i) {
        h().frames(1);
        lo = std::min(lo, cushion_->position().x);
        hi = std::max(hi, cushion_->position().x);
    }
    EXPECT_NEAR(lo, 580, 0.5);
    EXPECT_NEAR(hi, 600, 0.5);
    // The pump game reports once; a second report changes nothing.
    layer_->onAddGasGameOver();
    // A second report that was obeyed could add another sway on top of the running one.
    EXPECT_EQ(cushion_->runningActionCount(), 1);
}

TEST_F(CarRescueTest, AJumperJumpsWhenTheCushionIsLessThanAHundredToTheSide) {
    // The limit is strict: 99 to the side catches and 100 does not. At 270 + 99 = 369 the second
    // jumper, at 449, is only 80 away, so both jump.
    const struct {
        float x;
        bool first, second;
    } cases[] = {
        {270 - 99, true, false}, {270 - 100, false, false}, {270 + 99, true, true},
        {449 + 99, false, true}, {449 + 100, false, false}, {360, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        start();
        arrive();
        inflate();
        // Both are fetched before the release, because a caught jumper leaves the array and the
        // indices no longer fit.
        Sprite* first = layer_->getJumpers()[0];
        Sprite* second = layer_->getJumpers()[1];
        releaseCushionAt(c.x);
        const int caught = (c.first ? 1 : 0) + (c.second ? 1 : 0);
        EXPECT_EQ(layer_->getJumpers().size(), 2u - caught);
        EXPECT_EQ(jumps(), caught);
        // A caught jumper moves from the first copy of the house to the front one; one who was
        // missed stays where it was.
        EXPECT_EQ(first->parent() == layer_->getScenePicture(), c.first);
        EXPECT_EQ(second->parent() == layer_->getScenePicture(), c.second);
        EXPECT_EQ(layer_->isJumpingDone(), caught == 2);
    }
}

TEST_F(CarRescueTest, ACaughtJumperLandsOnTheCushionBouncesOffAndFades) {
    start();
    arrive();
    inflate();
    Sprite* jumper = layer_->getJumpers()[0];
    // At 200 the cushion is 70 from the first jumper and 249 from the second, so this is a single
    // catch.
    releaseCushionAt(200);
    EXPECT_EQ(jumper->runningActionCount(), 1);  // its bob is over
    h().advance(0.98);
    EXPECT_NEAR(jumper->position().x, 200, 3);
    EXPECT_GT(jumper->position().y, 250);  // coming down onto the cushion
    // Both jumps over: from the cushion's top, 120 on and 50 down.
    h().advance(0.54);
    // The landing is at 200 and the cushion's top at 250, so the bounce ends at 200 + 120 = 320
    // and 250 - 50 = 200.
    EXPECT_NEAR(jumper->position().x, 320, 0.01);
    EXPECT_NEAR(jumper->position().y, 200, 0.01);
    EXPECT_GT(jumper->opacity(), 0);
    h().advance(0.5);
    EXPECT_EQ(jumper->opacity(), 0);
}

TEST_F(CarRescueTest, AMissChangesNothingAndACatchRestsTheCushionForASecond) {
    start();
    arrive();
    inflate();
    // Far from both: nobody jumps and the cushion can be dragged at once.
    const float swayedTo = cushion_->position().x;
    // The sway keeps the cushion between 580 and 600, at least 131 from the nearer jumper, and
    // this drag takes it further off. The drag back by 50 leaves it 150 from where it began.
    h().drag(TestHarness::centreOf(cushion_), TestHarness::centreOf(cushion_) + Vec2{200, 0}, 0.2);
    EXPECT_NEAR(cushion_->position().x, swayedTo + 200, 0.01);
    EXPECT_EQ(layer_->getJumpers().size(), 2u);
    EXPECT_EQ(jumps(), 0);
    h().drag(TestHarness::centreOf(cushion_), TestHarness::centreOf(cushion_) + Vec2{-50, 0}, 0.2);
    EXPECT_NEAR(cushion_->position().x, swayedTo + 150, 0.01);

    releaseCushionAt(200);
    ASSERT_EQ(layer_->getJumpers().size(), 1u);
    // Still inside the second of rest, so the drag that follows must not move the cushion.
    h().advance(0.5);
    h().drag(TestHarness::centreOf(cushion_), TestHarness::centreOf(cushion_) + Vec2{100, 0}, 0.2);
    EXPECT_NEAR(cushion_->position().x, 200, 0.5);
    // 0.5 + 0.2 + 0.4 s since the catch is 1.1 s, so the rest is over. The drag to 300 ends 149
    // from the remaining jumper, and nobody jumps.
    h().advance(0.4);
    h().drag(TestHarness::centreOf(cushion_), TestHarness::centreOf(cushion_) + Vec2{100, 0}, 0.2);
    EXPECT_NEAR(cushion_->position().x, 300, 0.5);
    EXPECT_EQ(layer_->getJumpers().size(), 1u);
}

TEST_F(CarRescueTest, AfterTheLastJumperTheCushionGoesForGoodAndTheLadderTruckComes) {
    start();
    arrive();
    inflate();
    // Two separate catches: 200 reaches the first jumper alone, and after the rest of one second
    // 500 is 51 from the second.
    releaseCushionAt(200);
    h().advance(1.1);
    releaseCushionAt(500);
    ASSERT_TRUE(layer_->isJumpingDone());
    EXPECT_TRUE(h().logContains("m_pDianZi->isTouchable() = 0"));
    EXPECT_FALSE(cushion_->isTouchEnabled());
    // Checked on both sides of the truck's return: the cushion has faded by 1.3 s with the truck
    // still hidden, and at 1.55 s the truck is there.
    h().advance(1.3);
    EXPECT_EQ(cushion_->opacity(), 0);
    EXPECT_FALSE(car_->visible());
    h().advance(0.25);
    EXPECT_TRUE(car_->visible());
    EXPECT_TRUE(car_->isTouchEnabled());
    EXPECT_NE(car_->getSlideHint(), nullptr);
    EXPECT_TRUE(car_->getLadder()->isTouchEnabled());
    h().advance(1.0);
    EXPECT_FLOAT_EQ(car_->getLadderBase()->rotation(), -90);

    // The one-second rest of the last catch is long over: still off.
    EXPECT_FALSE(cushion_->isTouchEnabled());
    const float x = cushion_->position().x;
    h().drag(TestHarness::centreOf(cushion_), TestHarness::centreOf(cushion_) + Vec2{-80, 0}, 0.2);
    EXPECT_FLOAT_EQ(cushion_->position().x, x);
}

TEST_F(CarRescueTest, TheLadderBringsEveryWindowPersonDownOneReachAtATime) {
    for (int k : {1, 3}) {
        SCOPED_TRACE(k);
        start(seedFor(k));
        ASSERT_EQ(layer_->getWindowPeople().size(), static_cast<std::size_t>(k));
        arrive();
        inflate();
        catchBoth();
        extendLadder();
        const int jumpsBefore = jumps();
        for (int n = 0; n < k; ++n) {
            // A copy of the list from before the drag, needed because the person reached is taken
            // out of the scene's own list.
            const std::vector<Sprite*> waiting = layer_->getWindowPeople().raw();
            EXPECT_LT(dragUntilReached(waiting[0]), 300);
            EXPECT_EQ(layer_->getWindowPeople().size(), static_cast<std::size_t>(k - n - 1));
            // The one reached may be another the ladder passed on its way.
            int onLadder = 0;
            for (Sprite* p : waiting) onLadder += p->parent() == car_->getLadderBase() ? 1 : 0;
            // People brought down in earlier rounds are not in this copy, so exactly one of those
            // who were waiting may hang on the ladder.
            EXPECT_EQ(onLadder, 1);
            EXPECT_EQ(jumps(), jumpsBefore + n + 1);
            // Two seconds without dragging after a reach.
            const float x = car_->position().x;
            // 1.7 s and the 0.1 s drag stay within the two seconds; the 0.2 s after it completes
            // them.
            h().advance(1.7);
            h().drag(TestHarness::centreOf(car_), TestHarness::centreOf(car_) + Vec2{-30, 0}, 0.1);
            EXPECT_FLOAT_EQ(car_->position().x, x);
            h().advance(0.2);
            // After the last person the truck is not given back to the finger, so this holds only
            // while somebody is left.
            if (n + 1 < k) {
                EXPECT_TRUE(car_->isTouchEnabled());
            }
        }
        // The ladder phase ends 3.2 s after the last reach.
        engine::ControlButton* hose = car_->getHoseButton();
        EXPECT_EQ(hose->actionByTag(FireTruck::kPulseTag), nullptr);
        // About 2.0 s have gone by since the last reach, so this passes the 3.2 s mark.
        h().advance(1.3);
        EXPECT_NE(hose->actionByTag(FireTruck::kPulseTag), nullptr);
        EXPECT_TRUE(hose->isTouchEnabled());
        EXPECT_FALSE(car_->isTouchEnabled());
        EXPECT_FALSE(car_->getLadder()->isExtended());
    }
}

// The moves are reported straight to the scene, so the truck's two-second pause after a reach does
// not hold the later ones back.
TEST_F(CarRescueTest, OneDragStepReachesOnePersonEvenWhenTheLadderCoversMore) {
    start(seedFor(3));
    arrive();
    inflate();
    catchBoth();
    const Rect everything{{-5000, -5000}, {10000, 10000}};
    layer_->onFireTruckMoved(everything);
    EXPECT_EQ(layer_->getWindowPeople().size(), 2u);
    // Two jumpers caught by the cushion and one window person.
    EXPECT_EQ(jumps(), 3);
    // A step that reaches nobody changes nothing.
    layer_->onFireTruckMoved(Rect{{-5000, -5000}, {10, 10}});
    EXPECT_EQ(layer_->getWindowPeople().size(), 2u);
    layer_->onFireTruckMoved(everything);
    layer_->onFireTruckMoved(everything);
    EXPECT_TRUE(layer_->getWindowPeople().empty());
    // Reports after the last reach start the ending only once.
    layer_->onFireTruckMoved(everything);
    h().advance(3.3);
    // One action is the pulse alone; a second ending would have started another.
    EXPECT_EQ(car_->getHoseButton()->runningActionCount(), 1);
    EXPECT_FALSE(car_->isTouchEnabled());
}

TEST_F(CarRescueTest, TheHoseButtonOpensTheHydrantOnceThenTheViewZoomsIntoTheFires) {
    start(seedFor(2));
    throughTheLadder();
    engine::ControlButton* hose = car_->getHoseButton();
    ASSERT_TRUE(hose->isTouchEnabled());
    h().tap(TestHarness::centreOf(hose));
    HydrantLayer* hydrant = hydrantGame();
    ASSERT_NE(hydrant, nullptr);
    EXPECT_EQ(hydrant->zOrder(), CarRescueLayer::kSubGameZ);
    EXPECT_EQ(hose->actionByTag(FireTruck::kPulseTag), nullptr);
    h().tap(TestHarness::centreOf(hose));
    EXPECT_EQ(childrenOfClass(layer_, "HydrantLayer"), 1);

    // Taken before the hydrant game reports, as the zoom is checked as an increase of 0.5 over
    // this value.
    const float scale = layer_->getScenePicture()->scaleX();
    hydrant->onWaterPipeFinished();
    for (int i = 0; i < HydrantLayer::kFullTurns; ++i) hydrant->onWaterBarTurned();
    h().advance(1.05);  // the hydrant game reports
    EXPECT_FALSE(layer_->getBackground()->visible());
    EXPECT_EQ(childOfClass<PutDownFireLayer>(layer_, "PutDownFireLayer"), nullptr);
    // The zoom has reached its full size by now, yet the room must still wait a moment; it opens
    // within the next 0.2 s.
    h().advance(0.9);
    EXPECT_FLOAT_EQ(layer_->getScenePicture()->scaleX(), scale + 0.5f);
    EXPECT_EQ(childOfClass<PutDownFireLayer>(layer_, "PutDownFireLayer"), nullptr);
    h().advance(0.2);
    auto* fires = childOfClass<PutDownFireLayer>(layer_, "PutDownFireLayer");
    ASSERT_NE(fires, nullptr);
    EXPECT_EQ(fires->zOrder(), CarRescueLayer::kSubGameZ);
    EXPECT_EQ(childrenOfClass(layer_, "PutDownFireLayer"), 1);
}

// Zoomed into the house, the truck (hidden under the room) went with the
// zoom; turned away and back, it is where it was, not where a fit measured
// on the zoomed picture would put it.
TEST_F(CarRescueTest, TurnedThereAndBackInTheRoomTheTruckStaysWhereTheZoomTookIt) {
    // One shape wider than 4:3 and one narrower, so the layout is fitted both ways before coming
    // back.
    for (engine::Size away : {engine::Size{2340, 1080}, engine::Size{1280, 1024}}) {
        SCOPED_TRACE(testing::Message() << away.width << "x" << away.height);
        playTo(kRoom, seedFor(2));
        if (HasFatalFailure()) return;
        const engine::Rect before = engine::worldBoundingBox(car_);
        engine::Director::shared().changeFrameSize(away);
        engine::Director::shared().changeFrameSize({1024, 768});
        const engine::Rect after = engine::worldBoundingBox(car_);
        EXPECT_NEAR(after.minX(), before.minX(), 0.5f);
        EXPECT_NEAR(after.minY(), before.minY(), 0.5f);
        EXPECT_NEAR(after.size.width, before.size.width, 0.5f);
        EXPECT_NEAR(after.size.height, before.size.height, 0.5f);
    }
}

TEST_F(CarRescueTest, TheBackKeyAsksTheSubGameOnStageNotTheHouse) {
    start();
    arrive();
    h().back();
    Node* dialog = h().find("Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), layer_);

    // Begins again on a new stage, so the dialog from the first half cannot be found by mistake.
    start();
    arrive();
    h().tap(TestHarness::centreOf(car_->getCushionButton()));
    AddGasLayer* gas = gasGame();
    ASSERT_NE(gas, nullptr);
    h().advance(0.5);
    h().back();
    dialog = h().find("Dialog");
    ASSERT_NE(dialog, nullptr);
    // The dialog's parent tells which layer answered the key. The count below looks at the scene's
    // direct children, so the one inside the pump game is not included.
    EXPECT_EQ(dialog->parent(), gas);
    EXPECT_EQ(childrenOfClass(layer_, "Dialog"), 0);
}

// Where the first visible node of each class comes in drawing order.
static int drawIndex(const std::string& className) {
    // A description is the bare class name or the name followed by "#" or "[". Testing for those
    // marks keeps a class whose name merely begins the same from matching.
    const std::vector<std::string> order = engine::describeVisibleNodes();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == className || order[i].rfind(className + "#", 0) == 0 ||
            order[i].rfind(className + "[", 0) == 0)
            return static_cast<int>(i);
    // Nothing visible of that class. Since -1 is less than any position, a "drawn before" check
    // needs a separate test that the node is there.
    return -1;
}

TEST_F(CarRescueTest, ASubGamesStartOverDialogAndItsDimCoverTheButtonBar) {
    start();
    arrive();
    h().tap(TestHarness::centreOf(car_->getCushionButton()));
    AddGasLayer* gas = gasGame();
    ASSERT_NE(gas, nullptr);
    h().advance(0.5);
    ASSERT_GE(drawIndex("AddGasLayer"), 0);
    ASSERT_LT(drawIndex("AddGasLayer"), drawIndex("ButtonsLayer"));  // the bar on top during play

    h().back();
    h().advance(0.5);
    EXPECT_GT(drawIndex("Dialog"), drawIndex("ButtonsLayer"));
    // The bar's buttons under the dim do not answer; the dialog does.
    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/home.png]"));
    h().advance(0.5);
    EXPECT_EQ(h().sceneName(), "CarRescueLayer");
    ASSERT_TRUE(h().tapNode("Label[text=NO]"));
    h().advance(0.5);
    EXPECT_EQ(h().find("Dialog"), nullptr);
    // Answered: the game is back under the bar, as it was.
    EXPECT_EQ(gas->zOrder(), CarRescueLayer::kSubGameZ);
    EXPECT_LT(drawIndex("AddGasLayer"), drawIndex("ButtonsLayer"));

    // A second back key raises it again.
    h().back();
    h().advance(0.5);
    EXPECT_GT(drawIndex("Dialog"), drawIndex("ButtonsLayer"));
}

TEST_F(CarRescueTest, AGameWhosePicturesAreGoneStillOpensOverPlaceholders) {
    start();
    arrive();
    const std::string root = engine::resourceRoot();
    // Cached textures would hide the missing files, so the cache is emptied first. The game is
    // built during the tap, which is why the folder can be put back straight after it.
    engine::TextureCache::shared().purge();
    engine::setResourceRoot("/nonexistent-firecrew-resources");
    h().tap(TestHarness::centreOf(car_->getCushionButton()));
    engine::setResourceRoot(root);
    // Drops what was cached while the folder was wrong, so that later tests load the real
    // pictures.
    engine::TextureCache::shared().purge();
    EXPECT_NE(gasGame(), nullptr);
}

}  // namespace

namespace {

// Every tap and report that opens a step, tried in every other step: none
// may open its step early, open it twice or skip one, and the rescue then
// plays on to the dress-up as if nothing had happened.
TEST_F(CarRescueTest, AStepOpensOnlyInItsTurnWhateverComesEarlyLateOrTwice) {
    const Rect everything{{-5000, -5000}, {10000, 10000}};
    const struct {
        const char* name;
        // The step in which this trigger is the proper way on; it is left out there and tried in
        // the others.
        int ownStep;
        std::function<void()> fire;
    } triggers[] = {
        {"cushion button", kCushionButton,
         [this] {
             engine::ControlButton* button = car_->getCushionButton();
             button->setTouchEnabled(true);  // even one that answers
             h().tap(TestHarness::centreOf(button));
         }},
        {"pump game over", kPumping, [this] { layer_->onAddGasGameOver(); }},
        {"cushion let go under both jumpers", kCatching,
         [this] {
             // The cushion is put back after the report, so a later step finds it where it was.
             const Vec2 was = cushion_->position();
             cushion_->setPosition(360, cushion_->getStartPosition().y);
             layer_->onCushionTouchEnded();
             cushion_->setPosition(was);
         }},
        {"ladder over everyone", kLadder,
         [this, everything] { layer_->onFireTruckMoved(everything); }},
        {"hose button", kHoseButton,
         [this] {
             engine::ControlButton* button = car_->getHoseButton();
             const bool answered = button->isTouchEnabled();
             button->setTouchEnabled(true);
             h().tap(TestHarness::centreOf(button));
             // The tap quiets it; the step to come must still find it as it was.
             button->setTouchEnabled(answered);
         }},
        {"hydrant game over", kHydrant, [this] { layer_->onHydrantGameOver(); }},
        {"room over", kRoom, [this] { layer_->onPutDownFireGameOver(true); }},
    };
    const long seed = seedFor(2);
    start(seed);
    h().advance(1.0);
    for (int step = kArriving; step < kStepCount; ++step) {
        SCOPED_TRACE(step);
        // Taken anew for each step, as playing on changes the line; within a step the triggers
        // must leave it the same.
        const std::string before = progress();
        for (const auto& trigger : triggers) {
            if (trigger.ownStep == step) continue;
            SCOPED_TRACE(trigger.name);
            trigger.fire();
            EXPECT_EQ(progress(), before);
        }
        playOn(step);
        if (HasFatalFailure()) return;
    }
    // Exactly one: the triggers neither blocked the way to the dress-up nor opened it a second
    // time.
    EXPECT_EQ(dressUps(), 1);
}

// The back key in the middle of any step asks on the game on stage; while
// the question stands the rescue holds (but for the truck's own drives),
// and after "no" it plays on to the dress-up.
TEST_F(CarRescueTest, ABackPressInTheMiddleOfAnyStepHoldsItAndTheRescueGoesOn) {
    const struct {
        int step;
        const char* asks;  // the layer the question opens on
        bool holds;        // nothing moves on under the question
    } cases[] = {
        {kArriving, "CarRescueLayer", false},
        {kCushionButton, "CarRescueLayer", true},
        {kPumping, "AddGasLayer", true},
        {kCatching, "CarRescueLayer", true},
        {kLadderComing, "CarRescueLayer", true},
        {kLadder, "CarRescueLayer", true},
        {kLadderGoingHome, "CarRescueLayer", false},
        {kHoseButton, "CarRescueLayer", true},
        {kHydrant, "HydrantLayer", true},
        {kZooming, "CarRescueLayer", true},
        {kRoom, "PutDownFireLayer", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // Each case starts its own rescue, so a question answered in one step cannot influence the
        // next case.
        playTo(c.step, seedFor(2));
        if (HasFatalFailure()) return;
        const std::string before = progress();
        h().back();
        Node* dialog = h().find("Dialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(dialog->parent()->className(), c.asks);
        // Longer than the scene's waits at these steps, such as the 1.55 s before the ladder truck
        // returns, so one that kept running would show in the progress line.
        h().advance(3.0);
        // The truck's drives run on under the question, so in those two steps the line may change
        // and is not compared.
        if (c.holds) {
            EXPECT_EQ(progress(), before);
        }
        ASSERT_TRUE(h().tapNode("Label[text=NO]"));
        h().advance(0.5);
        EXPECT_EQ(h().find("Dialog"), nullptr);
        // Begins with the interrupted step itself. Its waits are long enough to finish it wherever
        // the question left it.
        for (int s = c.step; s < kStepCount; ++s) {
            SCOPED_TRACE(s);
            playOn(s);
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(dressUps(), 1);
    }
}

}  // namespace
