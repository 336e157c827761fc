// A frame that changes size once the game runs: every scene on stage is
// placed again by the rules its nodes keep, parents first, and each node's
// own hook runs once its subtree is placed.
#include <functional>
#include <memory>

#include "engine/actions/actions.h"
#include "engine/core/application.h"
#include "engine/core/input_queue.h"
#include "tests/engine/nodes/node_fixture.h"

namespace nodes_test {
namespace {

using engine::Director;
using engine::Node;
using engine::Size;
using engine::Vec2;

// Writes "<name>.rule" into the journal when applied, reading the world
// position of the node's parent at that moment.
class JournalRule : public engine::ScreenRule {
  public:
    JournalRule(Journal* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void apply(Node&) override { journal_->push_back(name_ + ".rule"); }

  private:
    Journal* journal_;
    std::string name_;
};

class HookNode : public Node {
  public:
    static HookNode* make(Journal* journal, std::string name) {
        auto* n = new HookNode();
        n->init();
        n->journal_ = journal;
        n->name_ = std::move(name);
        n->setScreenRule(std::make_unique<JournalRule>(journal, n->name_));
        n->autorelease();
        return n;
    }
    void screenChanged() override {
        journal_->push_back(name_ + ".hook");
        if (onHook) onHook();
    }
    std::function<void()> onHook;

  private:
    Journal* journal_ = nullptr;
    std::string name_;
};

// Sets the design resolution to the frame's size, as a game that lays out in
// pixels would, and counts the calls.
class ResizingApp : public engine::Application {
  public:
    bool didFinishLaunching() override { return true; }
    void didChangeFrameSize() override {
        ++calls;
        auto& screen = Director::shared().screen();
        screen.setDesignResolution(screen.frameSize(), engine::ResolutionPolicy::NoBorder);
    }
    int calls = 0;
};

class ScreenChangeTest : public SceneGraphTest {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        director.screen().setFrameSize({1024, 768});
        director.screen().setDesignResolution({1024, 768}, engine::ResolutionPolicy::NoBorder);
    }
    Director& director = Director::shared();
};

TEST_F(ScreenChangeTest, RulesRunParentsFirstAndHooksOnceTheSubtreeIsPlaced) {
    auto* scene = engine::Scene::create();
    HookNode* a = HookNode::make(&journal, "a");
    HookNode* b = HookNode::make(&journal, "b");
    HookNode* c = HookNode::make(&journal, "c");
    scene->addChild(a);
    a->addChild(b);
    scene->addChild(c);
    director.runWithScene(scene);
    journal.clear();

    ResizingApp app;
    EXPECT_TRUE(director.changeFrameSize({1920, 1080}));
    EXPECT_EQ(journal, (Journal{"a.rule", "b.rule", "b.hook", "a.hook", "c.rule", "c.hook"}));
    EXPECT_EQ(app.calls, 1);
}

TEST_F(ScreenChangeTest, TheSameOrAnUnusableSizeChangesNothing) {
    auto* scene = engine::Scene::create();
    scene->addChild(HookNode::make(&journal, "a"));
    director.runWithScene(scene);
    journal.clear();
    ResizingApp app;
    for (Size same : {Size{1024, 768}, Size{0, 768}, Size{-1, 5}}) {
        EXPECT_FALSE(director.changeFrameSize(same)) << same.width << " x " << same.height;
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(app.calls, 0);
    EXPECT_EQ(director.screen().frameSize().width, 1024);
}

TEST_F(ScreenChangeTest, FullScreenLayersFollowTheWinSizeAndOthersKeepTheirOwn) {
    ResizingApp app;
    auto* scene = engine::Scene::create();
    auto* full = engine::Layer::create();
    auto* dim = engine::ColorLayer::create({0, 0, 0, 128});
    auto* panel = engine::ColorLayer::create({0, 0, 0, 128}, 300, 200);
    scene->addChild(full);
    scene->addChild(dim);
    scene->addChild(panel);
    director.runWithScene(scene);

    director.changeFrameSize({2340, 1080});
    for (Node* n : {static_cast<Node*>(scene), static_cast<Node*>(full), static_cast<Node*>(dim)}) {
        EXPECT_EQ(n->contentSize().width, 2340) << n->className();
        EXPECT_EQ(n->contentSize().height, 1080) << n->className();
    }
    EXPECT_EQ(panel->contentSize().width, 300);
    EXPECT_EQ(panel->contentSize().height, 200);
}

TEST_F(ScreenChangeTest, BothScenesOfAFadeArePlacedAgain) {
    ResizingApp app;
    auto* a = engine::Scene::create();
    a->addChild(HookNode::make(&journal, "old"));
    auto* b = engine::Scene::create();
    b->addChild(HookNode::make(&journal, "new"));
    director.runWithScene(a);
    director.replaceScene(b, 1.0f, engine::Color3{});
    journal.clear();
    director.changeFrameSize({1920, 1080});
    EXPECT_EQ(ending(journal, ".rule"), (Journal{"new.rule", "old.rule"}));
}

// Keeps the node 100 points in from the right edge of the win size, moving it
// by as much as that place moved (as the game's rules do).
class RightEdgeRule : public engine::ScreenRule {
  public:
    void apply(Node& node) override {
        const float place = Director::shared().winSize().width - 100;
        node.setPosition(node.position() + Vec2{place - last_, 0});
        last_ = place;
    }
    float last_ = 924;  // placed on 1024 x 768
};

TEST_F(ScreenChangeTest, AMoveToAFixedPointUnderWayEndsAsFarFromTheNewPlace) {
    // Turned from 1024 to 1920 wide half way: the place moves 896 points to
    // the right, and so does where each move ends, also one still to come.
    struct Case {
        const char* name;
        std::function<engine::FiniteTimeAction*()> make;
        Vec2 end;  // from a start at (924, 100)
    };
    const Case cases[] = {
        {"MoveTo",
         [] {
             return engine::MoveTo::create(1, {624, 300});
         },
         {624 + 896, 300}},
        {"eased",
         [] {
             return engine::EaseSineOut::create(engine::MoveTo::create(1, {624, 300}));
         },
         {624 + 896, 300}},
        {"JumpTo",
         [] {
             return engine::JumpTo::create(1, {624, 300}, 50, 2);
         },
         {624 + 896, 300}},
        {"the second of a sequence, not begun",
         [] {
             return engine::Sequence::create({engine::MoveTo::create(0.25f, {924, 200}),
                                              engine::Delay::create(0.5f),
                                              engine::MoveTo::create(0.25f, {624, 300})});
         },
         {624 + 896, 300}},
        {"MoveBy as before",
         [] {
             return engine::MoveBy::create(1, {-300, 200});
         },
         {624 + 896, 300}},
    };
    for (const Case& c : cases) {
        director.reset();
        director.screen().setFrameSize({1024, 768});
        director.screen().setDesignResolution({1024, 768}, engine::ResolutionPolicy::NoBorder);
        ResizingApp app;
        auto* scene = engine::Scene::create();
        auto* piece = Node::create();
        piece->setPosition(924, 100);
        piece->setScreenRule(std::make_unique<RightEdgeRule>());
        scene->addChild(piece);
        director.runWithScene(scene);
        director.step(0);
        piece->runAction(c.make());
        for (int i = 0; i < 30; ++i) director.step(1.0f / 60);
        director.changeFrameSize({1920, 768});
        for (int i = 0; i < 40; ++i) director.step(1.0f / 60);
        EXPECT_EQ(piece->runningActionCount(), 0) << c.name;
        EXPECT_NEAR(piece->position().x, c.end.x, 0.01f) << c.name;
        EXPECT_NEAR(piece->position().y, c.end.y, 0.01f) << c.name;
    }
}

TEST_F(ScreenChangeTest, ANodeOffStageMeanwhileIsPlacedWhenItNextEnters) {
    ResizingApp app;
    auto* scene = engine::Scene::create();
    director.runWithScene(scene);
    HookNode* kept = HookNode::make(&journal, "kept");
    kept->retain();
    director.changeFrameSize({1920, 1080});
    EXPECT_TRUE(journal.empty());
    scene->addChild(kept);
    EXPECT_EQ(journal, (Journal{"kept.rule", "kept.hook"}));
    // Entering again with nothing changed since does not place it again.
    kept->removeFromParent();
    scene->addChild(kept);
    EXPECT_EQ(journal, (Journal{"kept.rule", "kept.hook"}));
    kept->release();
}

// A scene built just before a turn and put on stage after it (the next scene
// of a fade asked for on that frame) is laid out as if it had been on stage:
// full-screen layers take the new size, rules run parents first, each hook
// once its subtree is placed and only once however many changes it missed;
// a node made after the change has nothing to catch up.
TEST_F(ScreenChangeTest, ASceneBuiltBeforeTheChangeCatchesUpWhenItEnters) {
    ResizingApp app;
    director.runWithScene(engine::Scene::create());
    auto* next = engine::Scene::create();
    auto* cover = engine::ColorLayer::create({0, 0, 0, 128});
    HookNode* a = HookNode::make(&journal, "a");
    HookNode* b = HookNode::make(&journal, "b");
    next->addChild(cover);
    next->addChild(a);
    a->addChild(b);
    director.changeFrameSize({2340, 1080});
    director.changeFrameSize({1920, 1080});
    HookNode* late = HookNode::make(&journal, "late");
    next->addChild(late);
    EXPECT_TRUE(journal.empty());

    director.replaceScene(next, 1.0f, engine::Color3{});
    EXPECT_EQ(journal, (Journal{"a.rule", "b.rule", "b.hook", "a.hook"}));
    for (Node* n : {static_cast<Node*>(next), static_cast<Node*>(cover)}) {
        EXPECT_EQ(n->contentSize().width, 1920) << n->className();
        EXPECT_EQ(n->contentSize().height, 1080) << n->className();
    }
    // On stage from now on: a change reaches it the ordinary way, once.
    journal.clear();
    director.changeFrameSize({1024, 768});
    EXPECT_EQ(journal, (Journal{"a.rule", "b.rule", "b.hook", "a.hook", "late.rule", "late.hook"}));
    EXPECT_EQ(cover->contentSize().width, 1024);
}

TEST_F(ScreenChangeTest, AHookCaughtUpOnEnteringMayTakeItsOwnNodeAway) {
    ResizingApp app;
    auto* scene = engine::Scene::create();
    director.runWithScene(scene);
    auto* holder = Node::create();
    holder->retain();
    HookNode* kept = HookNode::make(&journal, "kept");
    kept->addChild(HookNode::make(&journal, "child"));
    holder->addChild(kept);
    engine::AutoreleasePool::shared().drain();  // `holder` is all that owns it
    director.changeFrameSize({1920, 1080});
    kept->onHook = [kept] { kept->removeFromParent(); };
    scene->addChild(holder);
    EXPECT_EQ(journal, (Journal{"kept.rule", "child.rule", "child.hook", "kept.hook"}));
    EXPECT_TRUE(holder->children().empty());
    holder->release();
}

TEST_F(ScreenChangeTest, AHookMayTakeASiblingAway) {
    ResizingApp app;
    auto* scene = engine::Scene::create();
    HookNode* a = HookNode::make(&journal, "a");
    HookNode* b = HookNode::make(&journal, "b");
    scene->addChild(a);
    scene->addChild(b);
    a->onHook = [b] { b->removeFromParent(); };
    director.runWithScene(scene);
    journal.clear();
    director.changeFrameSize({1920, 1080});
    EXPECT_EQ(journal, (Journal{"a.rule", "a.hook"}));
}

class CancelledLayer : public engine::Layer {
  public:
    static CancelledLayer* make() {
        auto* l = new CancelledLayer();
        l->init();
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    bool touchBegan(engine::Touch*) override { return true; }
    void touchMoved(engine::Touch*) override { ++moved; }
    void touchCancelled(engine::Touch*) override { ++cancelled; }
    int moved = 0;
    int cancelled = 0;
};

TEST_F(ScreenChangeTest, AFingerDownAcrossTheChangeIsCancelled) {
    ResizingApp app;
    auto* scene = engine::Scene::create();
    CancelledLayer* layer = CancelledLayer::make();
    scene->addChild(layer);
    director.runWithScene(scene);
    director.inputQueue()->touchDown(1, {100, 100});
    director.step(1.0f / 60);
    director.changeFrameSize({768, 1024});
    EXPECT_EQ(layer->cancelled, 1);
    director.inputQueue()->touchMove(1, {120, 100});
    director.step(1.0f / 60);
    EXPECT_EQ(layer->moved, 0) << "the finger's moves no longer reach the layer";
}

}  // namespace
}  // namespace nodes_test

namespace nodes_test {
namespace {

class CountingLayer : public engine::Layer {
  public:
    static CountingLayer* make() {
        auto* l = new CountingLayer();
        l->init();
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

TEST_F(ScreenChangeTest, TouchesInTheBarsReachNothing) {
    director.screen().setAspectLimits(5.0f / 4.0f, 20.0f / 9.0f);
    director.changeFrameSize({1000, 1000});  // content y 100..900 of the frame
    auto* scene = engine::Scene::create();
    CountingLayer* layer = CountingLayer::make();
    scene->addChild(layer);
    director.runWithScene(scene);
    const engine::Screen& screen = director.screen();
    struct Case {
        Vec2 pixel;  // y down
        int reaches;
    } cases[] = {{{500, 500}, 1}, {{500, 50}, 0}, {{500, 950}, 0}, {{2, 101}, 1}, {{998, 899}, 1}};
    for (const Case& c : cases) {
        layer->began = 0;
        director.inputQueue()->touchDown(1, screen.frameToWorld(c.pixel));
        director.inputQueue()->touchUp(1, screen.frameToWorld(c.pixel));
        director.step(1.0f / 60);
        EXPECT_EQ(layer->began, c.reaches) << c.pixel.x << ", " << c.pixel.y;
    }
}

}  // namespace
}  // namespace nodes_test

namespace nodes_test {
namespace {

// Each change of shape moves the node by (100, -50) and doubles its scale.
class ShiftRule : public engine::ScreenRule {
  public:
    void apply(Node& node) override {
        node.setPosition(node.position() + Vec2{100, -50});
        node.setScale(node.scaleX() * 2, node.scaleY() * 2);
    }
    float scaleFactor() const override { return 2; }
};

struct MoveCase {
    const char* name;
    std::function<engine::Action*()> make;
    Vec2 endPosition;
    float endScale;
};

class RunningActions : public ScreenChangeTest, public ::testing::WithParamInterface<MoveCase> {};

// Half way through a zoom (or a move), the shape changes: it still ends where
// the node's new placement wants it, not at the scale it was aimed at.
TEST_P(RunningActions, EndWhereTheNewPlacementWantsThem) {
    ResizingApp app;
    auto* scene = engine::Scene::create();
    Node* node = Node::create();
    node->setPosition(10, 20);
    node->setScreenRule(std::make_unique<ShiftRule>());
    scene->addChild(node);
    director.runWithScene(scene);
    node->runAction(GetParam().make());
    for (int i = 0; i < 30; ++i) director.step(1.0f / 60);
    director.changeFrameSize({1920, 1080});
    for (int i = 0; i < 90; ++i) director.step(1.0f / 60);
    EXPECT_NEAR(node->position().x, GetParam().endPosition.x, 1e-3);
    EXPECT_NEAR(node->position().y, GetParam().endPosition.y, 1e-3);
    EXPECT_NEAR(node->scaleX(), GetParam().endScale, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenChange, RunningActions,
    ::testing::Values(
        // A zoom to 1.5 of the old placement is a zoom to 3 of the new.
        MoveCase{"ScaleTo", [] { return engine::ScaleTo::create(1, 1.5f); }, Vec2{110, -30}, 3},
        MoveCase{"ScaleBy", [] { return engine::ScaleBy::create(1, 1.5f); }, Vec2{110, -30}, 3},
        // A relative move keeps its distance from wherever the node was put.
        MoveCase{"MoveBy",
                 [] {
                     return engine::MoveBy::create(1, Vec2{300, 0});
                 },
                 Vec2{410, -30}, 2},
        // A distance the layout gives (a quarter of the win's width: 256,
        // then 480) is asked again: half of the old trip is done, the other
        // half of the new one is still to come, from where the rule put it.
        MoveCase{"MoveByALayoutDistance",
                 [] {
                     return engine::MoveBy::create(1, [] {
                         return Vec2{Director::shared().winSize().width * 0.25f, 0};
                     });
                 },
                 Vec2{10 + 128 + 100 + 240, -30}, 2}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nodes_test
