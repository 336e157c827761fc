// Every piece a child drags, in the scene it is played in, on a 4:3, a 16:9
// and a 19.5:9 screen: for the same finger movement it moves the same share
// of it (all of it, one axis of it, or half of it for the hydrant hose). The
// scenes scale their pictures with the screen's width, so a piece that adds
// the finger's world movement to its position in a scaled picture runs ahead
// of the finger on wide screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Component/Cushion.h"
#include "Classes/Component/FirePlane.h"
#include "Classes/Component/FireTruck.h"
#include "Classes/Component/GasBar.h"
#include "Classes/Component/MovableItem.h"
#include "Classes/Component/WaterBar.h"
#include "Classes/Component/WaterGun.h"
#include "Classes/Component/WaterPipe.h"
#include "Classes/app/GameController.h"
#include "Classes/dressup/DressUpLayer.h"
#include "Classes/planerescue/PlaneRescueLayer.h"
#include "Classes/truckrescue/AddGasLayer.h"
#include "Classes/truckrescue/CarRescueLayer.h"
#include "Classes/truckrescue/HydrantLayer.h"
#include "Classes/truckrescue/PutDownFireLayer.h"
#include "engine/core/director.h"
#include "engine/harness/test_harness.h"
#include "engine/nodes/layer.h"
#include "tests/game/menus/menus_test_util.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::TestHarness;
using engine::Vec2;

namespace {

const Size kScreens[] = {{1024, 768}, {1920, 1080}, {2340, 1080}};

template <class T>
T* childOfClass(const Node* parent, const char* name) {
    for (Node* child : parent->children())
        if (std::string(child->className()) == name) return static_cast<T*>(child);
    return nullptr;
}

// Where the piece is on the screen: its position in world points.
Vec2 onScreen(const Node* piece) {
    return piece->parent()->toWorldSpace(piece->position());
}

// A point of the piece a finger can reach: the middle of the part of its
// box that lies inside the visible area. Whether every piece is on screen is
// the layout's business; one that is not is gripped at its middle.
Vec2 grip(const Node* piece) {
    const Rect box = piece->parent()->worldTransform().apply(piece->boundingBox());
    const auto& d = engine::Director::shared();
    const Vec2 lo{std::max(box.minX(), d.visibleOrigin().x),
                  std::max(box.minY(), d.visibleOrigin().y)};
    const Vec2 hi{std::min(box.maxX(), d.visibleOrigin().x + d.visibleSize().width),
                  std::min(box.maxY(), d.visibleOrigin().y + d.visibleSize().height)};
    if (lo.x >= hi.x || lo.y >= hi.y) return {box.midX(), box.midY()};
    return {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
}

// How wide one point of the piece's parent is on the screen.
float parentScale(const Node* piece) {
    const Node* p = piece->parent();
    return p->toWorldSpace(Vec2{1, 0}).x - p->toWorldSpace(Vec2{0, 0}).x;
}

class Play {
  public:
    explicit Play(Size frame) : stage_(std::make_unique<gametest::GameStage>(frame)) {}
    TestHarness& h() { return stage_->harness(); }

    template <class Layer>
    Layer* run(const std::function<engine::Scene*()>& make, const char* name) {
        menustest::runScene(*stage_, make);
        return static_cast<Layer*>(h().find(name));
    }
    // A sub-game alone on the stage, as the car rescue adds it.
    template <class Layer>
    Layer* runAlone() {
        Layer* game = nullptr;
        menustest::runScene(*stage_, [&] {
            engine::Scene* scene = engine::Scene::create();
            game = Layer::create();
            if (game) scene->addChild(game);
            return scene;
        });
        return game;
    }

  private:
    std::unique_ptr<gametest::GameStage> stage_;
};

struct Piece {
    const char* name;
    // Brings the scene to where the child drags the piece; null when the
    // piece is not there.
    std::function<Node*(Play&)> ready;
    Vec2 finger;  // the finger's movement, world points
    Vec2 share;   // the share of it the piece follows, per axis
    // Where the finger goes down; the piece's reachable middle by default.
    std::function<Vec2(const Node*)> where = grip;
    // The piece bobs up and down by itself, so only its sideways move is
    // the finger's.
    bool bobs = false;
};

// The plane's catcher takes a touch anywhere over the town; one above a stop
// point would send the plane there instead of dragging it.
Vec2 clearSky(const Node* plane) {
    const Node* town = plane->parent();
    Vec2 at{engine::Director::shared().visibleOrigin().x + 40, 100};
    while (FirePlane::checkPositionX(town->toNodeSpace(at).x)) at.x += 10;
    return at;
}

CarRescueLayer* carRescue(Play& play) {
    srand48(1);
    auto* layer =
        play.run<CarRescueLayer>([] { return CarRescueLayer::scene(); }, "CarRescueLayer");
    play.h().advance(2.6);  // the truck has driven in
    return layer;
}

const Piece kPieces[] = {
    {"truck",
     [](Play& play) -> Node* {
         FireTruck* car = carRescue(play)->getCar();
         car->setTouchEnabled(true);
         return car;
     },
     {-90, 30},
     {1, 0}},
    {"cushion",
     [](Play& play) -> Node* {
         CarRescueLayer* layer = carRescue(play);
         play.h().tap(TestHarness::centreOf(layer->getCar()->getCushionButton()));
         auto* gas = childOfClass<AddGasLayer>(layer, "AddGasLayer");
         if (!gas) return nullptr;
         for (int i = 0; i < AddGasLayer::kFullStrokes; ++i) gas->onGasBarPumped();
         play.h().advance(1.1);
         return layer->getCushion();
     },
     {-90, 30},
     {1, 0}},
    {"pump handle",
     [](Play& play) -> Node* {
         auto* gas = play.runAlone<AddGasLayer>();
         return gas ? gas->getGasBar() : nullptr;
     },
     {25, -60},
     {0, 1}},
    {"hydrant hose",
     [](Play& play) -> Node* {
         auto* hydrant = play.runAlone<HydrantLayer>();
         return hydrant ? hydrant->getWaterPipe() : nullptr;
     },
     {-80, 20},
     {0.5f, 0}},
    {"extinguisher",
     [](Play& play) -> Node* {
         srand48(7);
         auto* room = play.run<PutDownFireLayer>([] { return PutDownFireLayer::scene(); },
                                                 "PutDownFireLayer");
         play.h().advance(3.5);  // the view has zoomed out and play begun
         return room ? room->getExtinguisher() : nullptr;
     },
     {70, 40},
     {1, 1}},
    {"fire hose",
     [](Play& play) -> Node* {
         srand48(7);
         auto* room = play.run<PutDownFireLayer>([] { return PutDownFireLayer::scene(); },
                                                 "PutDownFireLayer");
         play.h().advance(3.5);
         return room ? room->getHose() : nullptr;
     },
     {-70, -40},
     {1, 1}},
    {"touch item",
     [](Play& play) -> Node* {
         srand48(7);
         auto* dress = play.run<DressUpLayer>([] { return DressUpLayer::scene(); }, "DressUpLayer");
         if (!dress) return nullptr;
         play.h().advance(2.5);
         dress->onCategoryItemSelected(101, "Content/Dress/Extras/3.png", {500, 400});
         play.h().advance(1.0);
         if (dress->getDressedItems().size() != 1) return nullptr;
         MovableItem* item = dress->getDressedItems().at(0);
         // Away from the buttons, so the finger surely lands on the item.
         item->setPosition(item->parent()->toNodeSpace(engine::Director::shared().visibleOrigin() +
                                                       Vec2{450, 280}));
         return item;
     },
     {90, -50},
     {1, 1}},
    {"plane",
     [](Play& play) -> Node* {
         GameController::getInstance()->setCurVehicleIndex(static_cast<Vehicle>(202));
         srand48(3);
         auto* rescue = play.run<PlaneRescueLayer>([] { return PlaneRescueLayer::scene(); },
                                                   "PlaneRescueLayer");
         if (!rescue) return nullptr;
         FirePlane* plane = rescue->getPlane();
         for (int i = 0; i < 600 && !plane->getMoveable(); ++i) play.h().frames(1);
         return plane->getMoveable() ? plane : nullptr;
     },
     {100, 30},
     {1, 0},
     clearSky,
     true},
};

class FingerFollowTest : public ::testing::TestWithParam<Size> {};

TEST_P(FingerFollowTest, EveryDraggedPieceMovesItsShareOfTheFinger) {
    for (const Piece& piece : kPieces) {
        SCOPED_TRACE(piece.name);
        Play play(GetParam());
        Node* node = piece.ready(play);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->parent(), nullptr);
        const Vec2 at = piece.where(node);
        play.h().down(at.x, at.y);
        const Vec2 before = onScreen(node);
        // Several small steps, as a finger moves, so rounding cannot hide a
        // share that is a little off.
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            play.h().move(at.x + piece.finger.x * i / kSteps, at.y + piece.finger.y * i / kSteps);
        }
        const Vec2 moved = onScreen(node) - before;
        EXPECT_NEAR(moved.x, piece.finger.x * piece.share.x, 0.1)
            << "parent scale " << parentScale(node);
        if (!piece.bobs) {
            EXPECT_NEAR(moved.y, piece.finger.y * piece.share.y, 0.1)
                << "parent scale " << parentScale(node);
        }
        play.h().up(at.x + piece.finger.x, at.y + piece.finger.y);
    }
}

// The valve does not move, but its swipe is measured on the hydrant's
// picture: the same swipe on the picture turns it on every screen.
TEST_P(FingerFollowTest, TheValveTurnsForTheSameSwipeOnThePictureOnEveryScreen) {
    Play play(GetParam());
    auto* hydrant = play.runAlone<HydrantLayer>();
    ASSERT_NE(hydrant, nullptr);
    hydrant->onWaterPipeFinished();
    WaterBar* valve = hydrant->getWaterBar();
    ASSERT_TRUE(valve->isTouchEnabled());
    const float scale = parentScale(valve);
    const struct {
        float picturePoints;
        int turns;
    } cases[] = {{WaterBar::kSwipeDistance - 0.5f, 0}, {WaterBar::kSwipeDistance + 0.5f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picturePoints);
        const int before = hydrant->getTurnCount();
        const Vec2 at = grip(valve);
        play.h().down(at.x, at.y);
        play.h().move(at.x + c.picturePoints * scale / 2, at.y);
        play.h().move(at.x + c.picturePoints * scale, at.y);
        play.h().up(at.x + c.picturePoints * scale, at.y);
        EXPECT_EQ(hydrant->getTurnCount() - before, c.turns) << "parent scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FingerFollowTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
