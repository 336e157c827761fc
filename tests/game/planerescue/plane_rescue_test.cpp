#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Component/FirePlane.h"
#include "Classes/Component/TouchLayer.h"
#include "Classes/Component/WheelSprite.h"
#include "Classes/app/GameController.h"
#include "Classes/planerescue/PlaneRescueLayer.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/media/particle_system.h"
#include "engine/media/render_image.h"
#include "engine/media/resources.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "engine/nodes/layer.h"
#include "tests/game/app/more_games_host.h"
#include "tests/game/frame/frame_fixture.h"
#include "tests/game/game_test.h"

namespace {

using engine::Node;
using engine::ParticleSystem;
using engine::Sprite;
using engine::Vec2;

constexpr const char* kPeopleUp = "Sounds/8_peopleup.mp3";
constexpr const char* kLadderMove = "Sounds/48_laddermove.mp3";
constexpr const char* kSprayWater = "Sounds/49_spraywater.mp3";
constexpr const char* kNo = "MenuItemImage[file=UI/dialog_btn_neg.png]";
constexpr float kGround = 100;  // a height with nothing on it to tap

Vec2 worldCentre(const Node* node) {
    const engine::Size s = node->contentSize();
    return node->toWorldSpace(Vec2{s.width * 0.5f, s.height * 0.5f});
}

// The first seed from 1 that gives `people` people: building draws five
// numbers for the fires, then the head count.
long seedFor(int people) {
    for (long seed = 1;; ++seed) {
        srand48(seed);
        for (int i = 0; i < 5; ++i) lrand48();
        if (3 + lrand48() % 2 == people) return seed;
    }
}

class PlaneRescueTest : public ::testing::Test {
  protected:
    explicit PlaneRescueTest(engine::Size frame = {1024, 768}) : stage(frame) {
        stage.setUpLayout();
        frametest::routeBackKey();
        GameController::getInstance()->setCurVehicleIndex(static_cast<Vehicle>(202));
    }
    ~PlaneRescueTest() override { WheelSprite::resetLastTurnTime(); }

    void start(long seed) {
        h().clearLogAndEvents();
        srand48(seed);
        engine::Scene* scene = PlaneRescueLayer::scene();
        ASSERT_NE(scene, nullptr);
        layer = static_cast<PlaneRescueLayer*>(scene->children().at(0));
        h().run(scene);
        plane = layer->getPlane();
    }
    engine::TestHarness& h() { return stage.harness(); }
    Vec2 rudderAt() const { return worldCentre(layer->getRudder()); }
    void advanceTo(double t) {
        if (t > h().time()) h().advance(t - h().time());
    }
    int effects(const char* path) { return h().countEvents("effect", "path", path); }
    int dressUpEntries() {
        // The dress-up fades in: its scene event comes at the start of the fade.
        int n = 0;
        for (const engine::Event& e : h().events("scene"))
            if (e.text("name") == "DressUpLayer") ++n;
        return n;
    }
    // The banner's shown (true) and hidden (false) calls, in order.
    std::vector<bool> banners() {
        std::vector<bool> out;
        for (const engine::Event& e : h().events("host"))
            if (e.text("call") == "setAdsVisibility") out.push_back(e.field("visible")->boolean());
        return out;
    }
    Sprite* bottomSegment() const {
        const auto& ladder = plane->getLadders();
        return ladder[ladder.size() - 1];
    }
    std::vector<float> ladderHeights() const {
        std::vector<float> out;
        for (Sprite* s : plane->getLadders()) out.push_back(s->position().y);
        return out;
    }
    // The world x a tap needs so the plane stops with `offset` (world
    // points from the plane's position to a point of it) over world x
    // `target`: the plane stops 50 points of its picture past the tap.
    float tapFor(float target, float offset) {
        Node* bg = plane->parent();
        const float local = bg->toNodeSpace(Vec2{target, 0}).x - offset / bg->scale() - 50;
        lastTapLocal = local;
        return bg->toWorldSpace(Vec2{local, 0}).x;
    }
    float planeX() const { return plane->parent()->toWorldSpace(plane->position()).x; }
    // Steps until `done` holds or `seconds` have passed; false on time-out.
    template <class F>
    bool waitFor(F done, double seconds) {
        const double end = h().time() + seconds;
        while (!done()) {
            if (h().time() >= end) return false;
            h().frames(1);
        }
        return true;
    }

    // Taps where the plane stops with its ladder over `person` and waits
    // until the person holds on.
    bool hook(Sprite* person) {
        const float ladderOffset = worldCentre(bottomSegment()).x - planeX();
        const float x = tapFor(worldCentre(person).x, ladderOffset);
        EXPECT_TRUE(FirePlane::checkPositionX(lastTapLocal)) << lastTapLocal;
        h().tap(x, kGround);
        return waitFor([&] { return person->userData() != nullptr; }, 4);
    }
    // Turns the rudder one notch of 10 degrees clockwise per move (the
    // finger must be down on it).
    void turnRudder(float& angle, int moves, float step = 10) {
        for (int i = 0; i < moves; ++i) {
            angle += step;
            const float r = angle * 3.14159265f / 180;
            h().move(rudderAt().x + 60 * std::sin(r), rudderAt().y + 60 * std::cos(r));
        }
    }
    // Winds the ladder up until the person has let go of it; the number of
    // clockwise moves it took, or -1.
    int windUp() {
        float angle = 0;
        h().down(rudderAt().x, rudderAt().y + 60);
        int moves = 0;
        while (plane->getCurPeople() && moves < 1000) {
            turnRudder(angle, 1);
            ++moves;
        }
        h().up(rudderAt().x, rudderAt().y + 60);
        return plane->getCurPeople() ? -1 : moves;
    }
    // Lifts everyone, in the order of the people array.
    void rescueEveryone() {
        while (layer->getPeople().size() > 0) {
            Sprite* person = layer->getPeople()[0];
            // The ladder unrolls in 4 s after it was let down.
            h().advance(4.1);
            ASSERT_TRUE(hook(person));
            ASSERT_GT(windUp(), 0);
            ASSERT_TRUE(waitFor([&] { return !layer->getPeople().contains(person); }, 2));
        }
    }
    // Taps where the plane stops with its water bag over `fire`.
    void tapToWater(ParticleSystem* fire) {
        const float bagOffset = worldCentre(plane->getWaterBag()).x - planeX();
        const float x = tapFor(worldCentre(fire).x, bagOffset);
        EXPECT_TRUE(FirePlane::checkPositionX(lastTapLocal)) << lastTapLocal;
        h().tap(x, kGround);
    }

    gametest::GameStage stage;
    PlaneRescueLayer* layer = nullptr;
    FirePlane* plane = nullptr;
    float lastTapLocal = 0;
};

TEST_F(PlaneRescueTest, BuildsThreeFiresAndThreeOrFourPeopleOnTheirSpots) {
    for (int people : {3, 4}) {
        SCOPED_TRACE(people);
        start(seedFor(people));

        std::set<std::pair<float, float>> fireSpots;
        for (ParticleSystem* fire : layer->getFires()) {
            fireSpots.insert({fire->position().x, fire->position().y});
            EXPECT_EQ(fire->parent(), plane->parent());
        }
        EXPECT_EQ(fireSpots,
                  (std::set<std::pair<float, float>>{{139, 293}, {360, 240}, {944, 283}}));
        // Each fire's spread is 0.8 to 1.2 times the description's.
        ParticleSystem* plain = ParticleSystem::create("Particle/fire_2.plist");
        for (ParticleSystem* fire : layer->getFires()) {
            const float f = fire->positionVariance().x / plain->positionVariance().x;
            EXPECT_GE(f, 0.8f);
            EXPECT_LE(f, 1.2f);
            EXPECT_EQ(fire->positionVariance().y, plain->positionVariance().y);
        }

        ASSERT_EQ(layer->getPeople().size(), static_cast<size_t>(people));
        std::set<float> personX;
        for (Sprite* person : layer->getPeople()) {
            personX.insert(person->position().x);
            EXPECT_EQ(person->opacity(), 0);
            EXPECT_EQ(person->userData(), nullptr);
            EXPECT_EQ(person->imageFile().rfind("Content/FinishPage/Rescue/p_", 0), 0u);
            bool onASpot = false;
            for (Vec2 spot : PlaneRescueLayer::kPersonSpots)
                onASpot |= spot.x == person->position().x && spot.y == person->position().y;
            EXPECT_TRUE(onASpot);
        }
        EXPECT_EQ(personX.size(), static_cast<size_t>(people));  // one each

        EXPECT_EQ(plane->position().x, -264);
        EXPECT_EQ(plane->position().y, 592);
        EXPECT_EQ(plane->zOrder(), 10);
        EXPECT_FALSE(layer->getRudder()->visible());
        EXPECT_FALSE(layer->getRudder()->isTouchEnabled());
        EXPECT_EQ(layer->getHandHint()->opacity(), 0);
        EXPECT_EQ(h().find("[file=UI/right.png]"), nullptr);  // no next button
        TouchLayer* catcher =
            static_cast<TouchLayer*>(h().findAllIncludingHidden("TouchLayer").at(0));
        EXPECT_EQ(catcher->getTouchDelegate(), plane);
        EXPECT_EQ(catcher->parent(), plane->parent());
    }
}

TEST_F(PlaneRescueTest, TheSameSeedBuildsTheSameScene) {
    auto layout = [&] {
        std::vector<std::string> out;
        for (ParticleSystem* f : layer->getFires())
            out.push_back(std::to_string(f->position().x) + "/" +
                          std::to_string(f->positionVariance().x));
        for (Sprite* p : layer->getPeople())
            out.push_back(std::to_string(p->position().x) + p->imageFile());
        return out;
    };
    start(11);
    auto first = layout();
    start(11);
    EXPECT_EQ(layout(), first);
}

TEST_F(PlaneRescueTest, EachPersonPopsInAfterTheirSpotNumberOfSeconds) {
    start(seedFor(4));
    std::vector<std::pair<int, Sprite*>> bySpot;
    for (Sprite* person : layer->getPeople())
        for (int s = 0; s < 4; ++s)
            if (PlaneRescueLayer::kPersonSpots[s].x == person->position().x)
                bySpot.push_back({s + 1, person});
    ASSERT_EQ(bySpot.size(), 4u);
    std::sort(bySpot.begin(), bySpot.end());
    for (auto [spot, person] : bySpot) {
        SCOPED_TRACE(spot);
        advanceTo(spot - 0.05);
        EXPECT_EQ(person->opacity(), 0);
        advanceTo(spot + 0.2);
        EXPECT_GT(person->opacity(), 0);
        EXPECT_LT(person->opacity(), 255);
    }
    advanceTo(4 + 0.35 + 0.6 + 0.1);
    for (auto [spot, person] : bySpot) {
        EXPECT_EQ(person->opacity(), 255);
        EXPECT_NEAR(person->scale(), 0.99f, 1e-4);
    }
}

TEST_F(PlaneRescueTest, ThePlaneFliesInLowersItsLadderAndTheHandShowsHowToSteer) {
    start(seedFor(3));
    advanceTo(0.95);
    EXPECT_EQ(plane->position().x, -264);
    EXPECT_EQ(banners(), std::vector<bool>{true});
    EXPECT_FALSE(plane->getMoveable());
    advanceTo(2.5);
    EXPECT_NEAR(plane->position().x, -264 + 300, 5);
    EXPECT_EQ(effects(kLadderMove), 0);

    advanceTo(4.05);
    EXPECT_NEAR(plane->position().x, 336, 0.01);
    EXPECT_EQ(effects(kLadderMove), 1);
    EXPECT_TRUE(plane->getMoveable());
    EXPECT_EQ(plane->imageFile(), "Content/PlaneRescue/zdj_2.png");  // door open
    const float y = plane->position().y;

    // The hand: two frames, 0.2 s each, four times; then a slide to the
    // right; the frames again; then it fades.
    Sprite* hand = layer->getHandHint();
    const float handX = hand->position().x;
    std::vector<std::string> frames;
    h().clearLogAndEvents();
    const double hintStart = 4.0;
    for (double t = hintStart + 0.1; t < hintStart + 1.6; t += 0.2) {
        advanceTo(t);
        frames.push_back(hand->imageFile());
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"UI/hand_1.png", "UI/hand_2.png", "UI/hand_1.png",
                                                "UI/hand_2.png", "UI/hand_1.png", "UI/hand_2.png",
                                                "UI/hand_1.png", "UI/hand_2.png"}));
    EXPECT_EQ(hand->opacity(), 255);
    EXPECT_EQ(hand->position().x, handX);
    advanceTo(hintStart + 3.65);
    EXPECT_NEAR(hand->position().x, handX + 500, 0.01);
    advanceTo(hintStart + 5.3);
    EXPECT_GT(hand->opacity(), 0);
    advanceTo(hintStart + 5.6);
    EXPECT_EQ(hand->opacity(), 0);
    // Hovering all the while: the plane bobs up and down.
    EXPECT_NE(plane->position().y, y);
}

TEST_F(PlaneRescueTest, WaitingPeopleShakeNowAndThen) {
    start(seedFor(4));
    advanceTo(8.9);
    std::vector<float> xs;
    for (Sprite* p : layer->getPeople()) xs.push_back(p->position().x);
    // One shake every 3 s from the start, 0.42 s long: at 9.1 one runs.
    advanceTo(9.1);
    int moved = 0;
    for (size_t i = 0; i < xs.size(); ++i) moved += layer->getPeople()[i]->position().x != xs[i];
    EXPECT_EQ(moved, 1);
    advanceTo(9.6);
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(layer->getPeople()[i]->position().x, xs[i], 1e-3);
}

TEST_F(PlaneRescueTest, TheLadderTakesAPersonAndTheRudderWindsThemUp) {
    start(seedFor(4));
    advanceTo(8.1);
    Sprite* person = layer->getPeople()[1];
    engine::RefPtr<Sprite> keep(person);  // the scene lets go of them once aboard
    ASSERT_TRUE(hook(person));

    EXPECT_EQ(person->userData(), reinterpret_cast<void*>(1));
    EXPECT_NE(plane->getLadders().indexOf(static_cast<Sprite*>(person->parent())), -1);
    EXPECT_FALSE(plane->getMoveable());
    EXPECT_EQ(effects(kPeopleUp), 1);
    WheelSprite* rudder = layer->getRudder();
    EXPECT_TRUE(rudder->visible());
    EXPECT_TRUE(rudder->isTouchEnabled());
    EXPECT_NE(rudder->actionByTag(PlaneRescueLayer::kRudderPulseTag), nullptr);
    // The pulse and the swing.
    EXPECT_EQ(rudder->runningActionCount(), 2);

    // Taps elsewhere do not move the plane while someone hangs on.
    const float x = plane->position().x;
    h().tap(502 + 20, kGround);
    h().advance(1);
    EXPECT_EQ(plane->position().x, x);

    // Anticlockwise does nothing to the ladder; the first touch stops the hints.
    const auto hanging = ladderHeights();
    float angle = 90;
    h().down(rudderAt().x + 60, rudderAt().y);
    EXPECT_EQ(rudder->runningActionCount(), 0);
    turnRudder(angle, 20, -10);
    EXPECT_EQ(ladderHeights(), hanging);
    // Clockwise winds every segment up 0.3 points an event.
    turnRudder(angle, 1);
    const auto wound = ladderHeights();
    for (size_t i = 0; i < wound.size(); ++i) EXPECT_NEAR(wound[i], hanging[i] + 0.3f, 1e-3);
    h().up(rudderAt().x + 60, rudderAt().y);

    ASSERT_GT(windUp(), 0);
    EXPECT_EQ(layer->getPeople().size(), 4u);  // still climbing in
    EXPECT_EQ(effects(kLadderMove), 2);        // the ladder rolled up
    // Further turns while they climb change nothing.
    const int deltas = [&] {
        int n = 0;
        for (const std::string& l : h().logLines()) n += l.rfind("delta = ", 0) == 0;
        return n;
    }();
    float again = 0;
    h().down(rudderAt().x, rudderAt().y + 60);
    turnRudder(again, 10);
    h().up(rudderAt().x, rudderAt().y + 60);
    int deltasAfter = 0;
    for (const std::string& l : h().logLines()) deltasAfter += l.rfind("delta = ", 0) == 0;
    EXPECT_EQ(deltasAfter, deltas);
    EXPECT_TRUE(rudder->visible());

    ASSERT_TRUE(waitFor([&] { return layer->getPeople().size() == 3; }, 1.5));
    EXPECT_FALSE(rudder->visible());
    EXPECT_FALSE(rudder->isTouchEnabled());
    EXPECT_EQ(person->parent(), nullptr);
    // Down again for the next one.
    EXPECT_EQ(effects(kLadderMove), 3);
    EXPECT_TRUE(plane->getMoveable());
    EXPECT_FALSE(layer->isFirePhase());
}

TEST_F(PlaneRescueTest, TheStopPointOfAnEmptySpotStillStopsThePlane) {
    start(seedFor(3));
    std::set<float> taken;
    for (Sprite* p : layer->getPeople()) taken.insert(p->position().x);
    float empty = 0;
    for (Vec2 spot : PlaneRescueLayer::kPersonSpots)
        if (!taken.count(spot.x)) empty = spot.x;
    ASSERT_NE(empty, 0);
    advanceTo(8.1);
    h().clearLogAndEvents();
    h().tap(empty + 20, kGround);
    h().advance(2.5);
    EXPECT_NEAR(plane->position().x, empty + 70, 0.01);
    for (Sprite* p : layer->getPeople()) EXPECT_EQ(p->userData(), nullptr);
    EXPECT_EQ(effects(kPeopleUp), 0);
}

TEST_F(PlaneRescueTest, TouchesOnTheButtonBarNeverReachThePlane) {
    gametest::useMoreGamesHost();  // a phone's bar, which has the button
    start(seedFor(3));
    advanceTo(8.1);
    const float x = plane->position().x;
    // The more-games button sits where a tap would be a stop point (x 162).
    ASSERT_TRUE(FirePlane::checkPositionX(162));
    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/MG.png]"));
    h().advance(1.5);
    EXPECT_EQ(plane->position().x, x);
}

TEST_F(PlaneRescueTest, EveryoneAboardThenThreeFiresWateredThenOffToTheDressUp) {
    for (int vehicle : {202, 203}) {
        SCOPED_TRACE(vehicle);
        GameController::getInstance()->setCurVehicleIndex(static_cast<Vehicle>(vehicle));
        start(seedFor(4));
        const std::string type = vehicle == 202 ? "zdj_" : "plane_";
        advanceTo(4.0);
        rescueEveryone();

        EXPECT_TRUE(layer->isFirePhase());
        EXPECT_EQ(effects(kPeopleUp), 4);
        EXPECT_TRUE(plane->getWaterBag()->visible());
        EXPECT_EQ(plane->imageFile(), "Content/PlaneRescue/" + type + "1.png");  // door shut
        EXPECT_TRUE(plane->getMoveable());
        EXPECT_FALSE(layer->getRudder()->visible());

        int watered = 0;
        while (layer->getFires().size() > 0) {
            ParticleSystem* fire = layer->getFires()[0];
            engine::RefPtr<ParticleSystem> keep(fire);
            tapToWater(fire);
            ASSERT_TRUE(waitFor([&] { return effects(kSprayWater) == watered + 1; }, 4));
            EXPECT_FALSE(plane->getMoveable());
            // Out 2.5 s after the drop.
            h().advance(2.4);
            EXPECT_NE(fire->parent(), nullptr);
            h().advance(0.2);
            EXPECT_EQ(fire->parent(), nullptr);
            ++watered;
        }
        EXPECT_EQ(watered, 3);
        EXPECT_FALSE(plane->getWaterBag()->visible());
        EXPECT_FALSE(plane->getMoveable());

        // 0.75 s, then 3 s of flying off to the right.
        const double out = h().time();
        advanceTo(out + 0.7);
        EXPECT_LT(plane->position().x, 1024);
        advanceTo(out + 0.75 + 1.5);
        EXPECT_GT(plane->position().x, plane->parent()->contentSize().width * 0.5f);
        EXPECT_EQ(dressUpEntries(), 0);
        advanceTo(out + 0.75 + 3.1);
        EXPECT_NEAR(plane->position().x, 1500, 0.01);
        EXPECT_EQ(dressUpEntries(), 1);
        h().advance(2);
        EXPECT_EQ(dressUpEntries(), 1);
    }
}

TEST_F(PlaneRescueTest, BackKeyDialogHoldsThePlayUntilAnswered) {
    start(seedFor(4));
    advanceTo(2.0);
    h().back();
    ASSERT_NE(h().find("Dialog"), nullptr);
    h().advance(0.5);  // the pause goes out 0.35 s after the dialog shows
    EXPECT_EQ(frametest::notices(h(), {"PauseGame"}).size(), 1u);

    // The plane, the people's pop-in and the scene's own timers all wait.
    const float x = plane->position().x;
    std::vector<uint8_t> opacity;
    for (Sprite* p : layer->getPeople()) opacity.push_back(p->opacity());
    h().advance(3);
    EXPECT_EQ(plane->position().x, x);
    for (size_t i = 0; i < opacity.size(); ++i)
        EXPECT_EQ(layer->getPeople()[i]->opacity(), opacity[i]);
    EXPECT_EQ(effects(kLadderMove), 0);
    EXPECT_EQ(layer->getHandHint()->opacity(), 0);

    ASSERT_TRUE(h().tapNode(kNo));
    EXPECT_EQ(frametest::notices(h(), {"ResumeGame"}).size(), 1u);
    h().advance(0.2);
    EXPECT_GT(plane->position().x, x);
    // The flight had 1.5 s left when the dialog held it.
    h().advance(1.5);
    EXPECT_NEAR(plane->position().x, 336, 0.01);
    EXPECT_EQ(effects(kLadderMove), 1);
    EXPECT_EQ(h().sceneName(), "PlaneRescueLayer");
}

TEST_F(PlaneRescueTest, LeavingHidesTheBannerAndStopsTheShaking) {
    start(seedFor(4));
    engine::RefPtr<PlaneRescueLayer> keep(layer);
    advanceTo(8.1);
    std::vector<Sprite*> people;
    for (Sprite* p : layer->getPeople()) people.push_back(p);
    engine::Director::shared().replaceScene(engine::Scene::create());
    h().frames(2);
    EXPECT_EQ(banners(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(engine::Director::shared().touchDispatcher()->hasHandler(layer->getRudder()));
    // No shake after leaving: nobody moves any more.
    std::vector<float> xs;
    for (Sprite* p : people) xs.push_back(p->position().x);
    h().advance(7);
    for (size_t i = 0; i < people.size(); ++i) EXPECT_EQ(people[i]->position().x, xs[i]);
}

TEST_F(PlaneRescueTest, WithoutItsPicturesTheSceneStillBuilds) {
    engine::setResourceRoot("/nonexistent-firecrew-resources");
    engine::TextureCache::shared().purge();
    EXPECT_NE(PlaneRescueLayer::scene(), nullptr);
    EXPECT_NE(PlaneRescueLayer::create(), nullptr);
    engine::setResourceRoot(FIRECREW_RESOURCE_DIR);
    engine::TextureCache::shared().purge();
}

// On a wide screen the background is scaled up; taps and the ladder still
// meet in its space.
class PlaneRescueWideTest : public PlaneRescueTest {
  protected:
    PlaneRescueWideTest() : PlaneRescueTest({1920, 1080}) {}
};

TEST_F(PlaneRescueWideTest, ThePlaneStillTakesAPersonAndWatersAFire) {
    start(seedFor(3));
    ASSERT_GT(plane->parent()->scale(), 1.01f);
    advanceTo(8.1);
    Sprite* person = layer->getPeople()[0];
    ASSERT_TRUE(hook(person));
    ASSERT_GT(windUp(), 0);
    ASSERT_TRUE(waitFor([&] { return layer->getPeople().size() == 2; }, 2));

    // A drag moves the plane with the finger, in the picture's points.
    h().advance(4.1);
    const float before = planeX();
    h().drag({600, kGround}, {700, kGround}, 0.2);
    EXPECT_NEAR(planeX() - before, 100, 0.5);
}

TEST_F(PlaneRescueTest, TheRudderCannotWindTheLadderBehindTheDialog) {
    start(seedFor(4));
    advanceTo(8.1);
    ASSERT_TRUE(hook(layer->getPeople()[0]));
    h().back();
    h().advance(0.5);
    ASSERT_EQ(frametest::notices(h(), {"PauseGame"}).size(), 1u);

    const auto hanging = ladderHeights();
    float angle = 0;
    h().down(rudderAt().x, rudderAt().y + 60);
    turnRudder(angle, 10);
    h().up(rudderAt().x, rudderAt().y + 60);
    EXPECT_EQ(ladderHeights(), hanging);

    ASSERT_TRUE(h().tapNode(kNo));
    EXPECT_TRUE(layer->getRudder()->isTouchEnabled());
    h().down(rudderAt().x, rudderAt().y + 60);
    turnRudder(angle, 1);
    h().up(rudderAt().x, rudderAt().y + 60);
    EXPECT_NEAR(ladderHeights().back(), hanging.back() + 0.3f, 1e-3);
}

}  // namespace
