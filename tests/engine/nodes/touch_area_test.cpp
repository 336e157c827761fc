// Touch areas: a small picture answers a fingertip-sized touch, measured in
// millimetres on the device, and where the areas of neighbours overlap the
// picture nearest the finger takes the touch.
#include "engine/nodes/touch_area.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/touch_dispatcher.h"
#include "tests/engine/nodes/node_fixture.h"

namespace nodes_test {
namespace {

using engine::Director;
using engine::kOutOfReach;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Touch;
using engine::Vec2;

// The smallest screen: a phone lying on its side, 2402 x 1082 pixels, 146 mm
// across. Covered by a 1024 x 768 design the frame shows 1024 x 461 points,
// so 10 mm is 1024 / 14.6 = 70.1 points.
constexpr float kFingertipPoints = 1024.0f / 14.6f;

// A piece that takes a touch in its touch area, registered with itself as
// its picture, and writes what it got into the journal.
class Piece : public Node, public engine::TouchHandler {
  public:
    static Piece* make(Journal* journal, std::string name, Rect box) {
        auto* p = new Piece();
        p->init();
        p->journal_ = journal;
        p->name_ = std::move(name);
        p->setAnchor({0, 0});
        p->setPosition(box.origin);
        p->setContentSize(box.size);
        p->autorelease();
        return p;
    }
    void add(int priority) {
        Director::shared().touchDispatcher()->addHandler(this, priority, true, this);
    }
    bool touchBegan(Touch* touch) override {
        if (!engine::touchAreaContains(*this, touch->location())) return false;
        journal_->push_back(name_);
        return true;
    }

  private:
    Journal* journal_ = nullptr;
    std::string name_;
};

// Takes every touch it is offered, without a picture (a layer's way).
struct Anywhere : engine::TouchHandler {
    Journal* journal;
    bool touchBegan(Touch*) override {
        journal->push_back("anywhere");
        return true;
    }
};

class TouchAreaTest : public SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        engine::Screen& screen = Director::shared().screen();
        screen.setFrameSize({2402, 1082});
        screen.setDesignResolution({1024, 768}, engine::ResolutionPolicy::NoBorder);
        scene_ = ProbeScene::make(nullptr, "scene");
        Director::shared().runWithScene(scene_);
        Director::shared().step(0);
    }
    void TearDown() override {
        Director::shared().touchDispatcher()->removeAllHandlers();
        SceneGraphTest::TearDown();
    }
    // A parent at (0, 0) scaled by `scale`, on stage.
    Node* parent(float scale) {
        Node* p = Node::create();
        p->setScale(scale);
        scene_->addChild(p);
        return p;
    }
    void tap(Vec2 at) {
        auto* touches = Director::shared().touchDispatcher();
        touches->touchDown(0, at);
        touches->touchUp(0, at);
    }

    ProbeScene* scene_ = nullptr;
};

TEST_F(TouchAreaTest, ASmallPictureAnswersAFingertipAroundItsCentreABigOneItsOwnBox) {
    struct Case {
        const char* name;
        float parentScale;
        Rect box;       // in the parent's space
        Rect expected;  // the touch area, world points
    };
    const float f = kFingertipPoints;
    const Case cases[] = {
        {"big enough: its own box exactly", 1, {100, 100, 80, 90}, {100, 100, 80, 90}},
        {"a small button", 1, {100, 100, 54, 54}, {127 - f / 2, 127 - f / 2, f, f}},
        {"a thin ladder: wider only", 1, {100, 100, 37, 150}, {118.5f - f / 2, 100, f, 150}},
        {"a wide hose: taller only", 1, {100, 100, 300, 40}, {100, 120 - f / 2, 300, f}},
        {"on a picture scaled up: measured on screen",
         2,
         {50, 50, 20, 50},
         {120 - f / 2, 100, f, 100}},
        {"on a picture scaled down", 0.5f, {200, 200, 200, 100}, {100, 125 - f / 2, 100, f}},
    };
    for (const Case& c : cases) {
        Node* p = parent(c.parentScale);
        Piece* piece = Piece::make(&journal, c.name, c.box);
        p->addChild(piece);
        const Rect area = engine::worldTouchArea(*piece);
        EXPECT_NEAR(area.origin.x, c.expected.origin.x, 0.01f) << c.name;
        EXPECT_NEAR(area.origin.y, c.expected.origin.y, 0.01f) << c.name;
        EXPECT_NEAR(area.size.width, c.expected.size.width, 0.01f) << c.name;
        EXPECT_NEAR(area.size.height, c.expected.size.height, 0.01f) << c.name;
        // The edge of the widened area is in; a hair beyond it is not.
        const Vec2 right{area.maxX(), area.midY()};
        EXPECT_TRUE(engine::touchAreaContains(*piece, right)) << c.name;
        EXPECT_FALSE(engine::touchAreaContains(*piece, right + Vec2{0.05f, 0})) << c.name;
        p->removeFromParent();
    }
}

TEST_F(TouchAreaTest, AKnownPixelSizeSetsTheFingertip) {
    engine::Screen& screen = Director::shared().screen();
    // Unknown: the frame is taken to be as wide as the smallest phone.
    EXPECT_NEAR(screen.fingertipSize().width, kFingertipPoints, 0.01f);
    // A 1920 x 1080 monitor 527 mm wide: a fingertip is 36.4 pixels, and
    // the 1024 x 576 points it shows are 1.875 pixels each.
    screen.setFrameSize({1920, 1080});
    screen.setMillimetresPerPixel(527.0f / 1920);
    EXPECT_NEAR(screen.fingertipSize().width, 10 / (527.0f / 1920) / 1.875f, 0.01f);
    EXPECT_NEAR(screen.fingertipSize().height, screen.fingertipSize().width, 0.01f);
    allowMisuse();
    for (float bad : {-1.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
        screen.setMillimetresPerPixel(bad);
        EXPECT_FLOAT_EQ(screen.millimetresPerPixel(), 527.0f / 1920) << bad;
    }
    EXPECT_NE(logLines.back().find("ignoring"), std::string::npos);
}

TEST_F(TouchAreaTest, ReachIsTheDistanceFromThePictureInsideTheArea) {
    Node* p = parent(2);
    Piece* piece = Piece::make(&journal, "valve", {50, 50, 20, 20});  // world 100..140
    p->addChild(piece);
    EXPECT_EQ(engine::touchReach(*piece, {120, 120}), 0);
    EXPECT_EQ(engine::touchReach(*piece, {140, 140}), 0);  // the picture's corner
    EXPECT_NEAR(engine::touchReach(*piece, {150, 120}), 10,
                1e-3);  // world points, not the parent's
    EXPECT_NEAR(engine::touchReach(*piece, {146, 148}), 10, 1e-3);
    EXPECT_EQ(engine::touchReach(*piece, {200, 120}), kOutOfReach);
    piece->setVisible(false);
    EXPECT_EQ(engine::touchReach(*piece, {120, 120}), kOutOfReach) << "a hidden piece";
    piece->setVisible(true);
    p->setVisible(false);
    EXPECT_EQ(engine::touchReach(*piece, {120, 120}), kOutOfReach) << "under a hidden parent";
    piece->removeFromParent();
    EXPECT_EQ(engine::touchReach(*piece, {120, 120}), kOutOfReach) << "off the stage";
    EXPECT_FALSE(engine::touchAreaContains(*piece, {120, 120}));
}

TEST_F(TouchAreaTest, WhereAreasOverlapTheNearestPictureTakesTheTouch) {
    // Two 30-point buttons 20 points apart: their 70-point areas overlap.
    // `first` is asked first, so without the contest it would take touches
    // on `second`'s picture too.
    Node* p = parent(1);
    Piece* first = Piece::make(&journal, "first", {100, 100, 30, 30});
    Piece* second = Piece::make(&journal, "second", {150, 100, 30, 30});
    p->addChild(first);
    p->addChild(second);
    first->add(-1);
    second->add(0);
    struct Case {
        Vec2 at;
        const char* taker;
    };
    const Case cases[] = {
        {{160, 115}, "second"},  // on its picture
        {{151, 115}, "second"}, {{128, 115}, "first"},
        {{138, 115}, "first"},   // the gap, nearer the first
        {{143, 115}, "second"},  // the gap, nearer the second
        {{90, 140}, "first"},    // in its margin only
        {{185, 90}, "second"},
    };
    for (const Case& c : cases) {
        journal.clear();
        tap(c.at);
        EXPECT_EQ(journal, Journal{c.taker}) << c.at.x << ", " << c.at.y;
    }
    // A touch that no area holds goes by both; a hidden neighbour contests nothing.
    journal.clear();
    tap({300, 115});
    EXPECT_TRUE(journal.empty());
    second->setVisible(false);
    tap({143, 115});
    EXPECT_EQ(journal, Journal{"first"});
}

TEST_F(TouchAreaTest, HandlersThatAnswerAnywhereAreAskedAsBefore) {
    Node* p = parent(1);
    Piece* piece = Piece::make(&journal, "piece", {100, 100, 30, 30});
    p->addChild(piece);
    Anywhere below;
    below.journal = &journal;
    auto* touches = Director::shared().touchDispatcher();
    touches->addHandler(&below, 5, true);
    piece->add(0);
    tap({95, 115});  // the piece's margin: the piece, asked first, swallows it
    tap({400, 400});
    EXPECT_EQ(journal, (Journal{"piece", "anywhere"}));
    touches->removeHandler(&below);
    // A layer asked first still takes everything, margins included.
    journal.clear();
    touches->addHandler(&below, -5, true);
    tap({95, 115});
    EXPECT_EQ(journal, Journal{"anywhere"});
    touches->removeHandler(&below);
}

}  // namespace
}  // namespace nodes_test
