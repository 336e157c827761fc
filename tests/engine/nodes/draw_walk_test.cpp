// Draws that change the tree while it is being drawn. The walk reads child
// lists in place, so these pin down that a change mid-frame neither breaks
// the frame nor frees a node the walk is still inside, and that the frame
// draws the tree as it stood when each list's walk began.
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas.h"
#include "tests/engine/nodes/node_fixture.h"

namespace nodes_test {
namespace {

using engine::Node;

// root
//   back (z -1)
//   a
//     a1
//   b
//     b1 (z -1), b2
//   c
struct Tree {
    ProbeNode* root = nullptr;
    std::map<std::string, ProbeNode*> n;

    ProbeNode* operator[](const std::string& name) { return n.at(name); }
};

struct DrawChangeCase {
    const char* name;
    // Sets draw hooks on the tree; they fire in the first frame only.
    std::function<void(Tree&, Journal&)> arrange;
    Journal firstFrame;
    Journal secondFrame;
};

class DrawWalkTest : public SceneGraphTest, public ::testing::WithParamInterface<DrawChangeCase> {
  protected:
    void SetUp() override {
        SceneGraphTest::SetUp();
        tree.root = add(nullptr, "root", 0);
        tree.root->retain();
        add(tree.root, "back", -1);
        add(add(tree.root, "a", 0), "a1", 0);
        ProbeNode* b = add(tree.root, "b", 0);
        add(b, "b1", -1);
        add(b, "b2", 0);
        add(tree.root, "c", 0);
        // Only the tree holds the nodes from here on: a node taken out of it
        // mid-frame dies as soon as nothing else keeps it.
        engine::AutoreleasePool::shared().drain();
    }
    void TearDown() override {
        tree.root->cleanup();
        tree.root->release();
        engine::AutoreleasePool::shared().drain();
        SceneGraphTest::TearDown();
    }

    ProbeNode* add(ProbeNode* parent, const std::string& name, int z) {
        ProbeNode* node = ProbeNode::make(&journal, name);
        if (parent) parent->addChild(node, z);
        tree.n[name] = node;
        return node;
    }

    Journal frame() {
        journal.clear();
        engine::RecordingCanvas canvas;
        tree.root->visit(canvas, engine::Affine::identity());
        return ending(journal, ".draw");
    }

    void stopHooks() {
        for (auto& [name, node] : tree.n) node->onDraw = nullptr;
    }

    Tree tree;
};

TEST_P(DrawWalkTest, FrameDrawsTheTreeAsItsWalksFoundIt) {
    const DrawChangeCase& c = GetParam();
    // The hooks may take nodes out of the tree and free them: keep only the
    // ones still in it for resetting the hooks afterwards.
    c.arrange(tree, journal);
    EXPECT_EQ(frame(), c.firstFrame);
    std::map<std::string, ProbeNode*> alive;
    std::function<void(Node*)> collect = [&](Node* node) {
        auto* probe = static_cast<ProbeNode*>(node);
        alive[probe->name()] = probe;
        for (Node* child : node->children()) collect(child);
    };
    collect(tree.root);
    tree.n = alive;
    stopHooks();
    EXPECT_EQ(frame(), c.secondFrame);
}

const Journal kWhole{"back.draw", "root.draw", "a.draw",  "a1.draw",
                     "b1.draw",   "b.draw",    "b2.draw", "c.draw"};

// Nodes made inside a hook join the journal; the helper keeps the cases short.
ProbeNode* fresh(Journal& j, const char* name) {
    return ProbeNode::make(&j, name);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DrawWalkTest,
    ::testing::Values(
        DrawChangeCase{"NothingChanges", [](Tree&, Journal&) {}, kWhole, kWhole},
        DrawChangeCase{"NodeRemovesItselfBeforeItsChildrenAreDrawn",
                       [](Tree& t, Journal&) {
                           ProbeNode* a = t["a"];
                           a->onDraw = [a] { a->removeFromParent(); };
                       },
                       kWhole,
                       {"back.draw", "root.draw", "b1.draw", "b.draw", "b2.draw", "c.draw"}},
        DrawChangeCase{"ChildRemovesItsOwnParentFromTheTree",
                       [](Tree& t, Journal&) {
                           ProbeNode* b = t["b"];
                           t["b1"]->onDraw = [b] { b->removeFromParent(); };
                       },
                       kWhole,
                       {"back.draw", "root.draw", "a.draw", "a1.draw", "c.draw"}},
        DrawChangeCase{"BackChildEmptiesTheRootBeforeItDraws",
                       [](Tree& t, Journal&) {
                           ProbeNode* root = t.root;
                           t["back"]->onDraw = [root] { root->removeAllChildren(); };
                       },
                       {"back.draw", "root.draw"},
                       {"root.draw"}},
        DrawChangeCase{
            "LaterSiblingRemovedIsNotDrawn",
            [](Tree& t, Journal&) {
                ProbeNode* c = t["c"];
                t["a1"]->onDraw = [c] { c->removeFromParent(); };
            },
            {"back.draw", "root.draw", "a.draw", "a1.draw", "b1.draw", "b.draw", "b2.draw"},
            {"back.draw", "root.draw", "a.draw", "a1.draw", "b1.draw", "b.draw", "b2.draw"}},
        DrawChangeCase{"AddedNodesWaitForTheNextFrame",
                       [](Tree& t, Journal& j) {
                           ProbeNode* root = t.root;
                           ProbeNode* b = t["b"];
                           t["a"]->onDraw = [root, b, &j] {
                               root->addChild(fresh(j, "d"), 0);
                               root->addChild(fresh(j, "front"), -1);
                               b->addChild(fresh(j, "b3"), 5);
                           };
                       },
                       // b's walk has not begun yet: it finds b3 already there.
                       {"back.draw", "root.draw", "a.draw", "a1.draw", "b1.draw", "b.draw",
                        "b2.draw", "b3.draw", "c.draw"},
                       {"back.draw", "front.draw", "root.draw", "a.draw", "a1.draw", "b1.draw",
                        "b.draw", "b2.draw", "b3.draw", "c.draw", "d.draw"}},
        DrawChangeCase{"ReorderedNodesAreDrawnOnceThisFrameAndInTheNewOrderNext",
                       [](Tree& t, Journal&) {
                           ProbeNode* root = t.root;
                           ProbeNode* a = t["a"];
                           ProbeNode* c = t["c"];
                           t["b"]->onDraw = [root, a, c] {
                               root->reorderChild(a, 9);
                               root->reorderChild(c, -2);
                           };
                       },
                       kWhole,
                       {"c.draw", "back.draw", "root.draw", "b1.draw", "b.draw", "b2.draw",
                        "a.draw", "a1.draw"}},
        DrawChangeCase{"NodeMovedToAnotherParentIsNotDrawnTwice",
                       [](Tree& t, Journal&) {
                           ProbeNode* a = t["a"];
                           ProbeNode* b = t["b"];
                           ProbeNode* c = t["c"];
                           a->onDraw = [b, c] {
                               c->retain();
                               c->removeFromParent(false);
                               b->addChild(c, 1);
                               c->release();
                           };
                       },
                       {"back.draw", "root.draw", "a.draw", "a1.draw", "b1.draw", "b.draw",
                        "b2.draw", "c.draw"},
                       {"back.draw", "root.draw", "a.draw", "a1.draw", "b1.draw", "b.draw",
                        "b2.draw", "c.draw"}},
        DrawChangeCase{// A draw that draws its own ancestors again (a picture of the
                       // scene, say) and changes the tree inside that inner frame: the
                       // outer frame and the inner one both keep the lists they began with.
                       "TreeChangedInsideANestedWalkOfTheSameNodes",
                       [](Tree& t, Journal& j) {
                           ProbeNode* root = t.root;
                           ProbeNode* a1 = t["a1"];
                           ProbeNode* c = t["c"];
                           auto depth = std::make_shared<int>(0);
                           a1->onDraw = [root, c, depth, &j] {
                               if (++*depth == 1) {
                                   engine::RecordingCanvas inner;
                                   root->visit(inner, engine::Affine::identity());
                               } else {
                                   c->removeFromParent();
                                   root->addChild(fresh(j, "d"));
                               }
                           };
                       },
                       {"back.draw", "root.draw", "a.draw", "a1.draw",  // outer frame
                        "back.draw", "root.draw", "a.draw", "a1.draw", "b1.draw", "b.draw",
                        "b2.draw",  // inner
                        "b1.draw", "b.draw", "b2.draw"},
                       {"back.draw", "root.draw", "a.draw", "a1.draw", "b1.draw", "b.draw",
                        "b2.draw", "d.draw"}},
        DrawChangeCase{
            // The inner walk begins after the outer one has had to keep its
            // list, and sees the tree as changed.
            "NestedWalkBeginsAfterAChange",
            [](Tree& t, Journal&) {
                ProbeNode* root = t.root;
                ProbeNode* a = t["a"];
                ProbeNode* c = t["c"];
                auto depth = std::make_shared<int>(0);
                t["back"]->onDraw = [root, a, c, depth] {
                    if (++*depth > 1) return;
                    c->removeFromParent();
                    root->reorderChild(a, 3);
                    engine::RecordingCanvas inner;
                    root->visit(inner, engine::Affine::identity());
                };
            },
            {"back.draw",  // outer
             "back.draw", "root.draw", "b1.draw", "b.draw", "b2.draw", "a.draw",
             "a1.draw",  // inner
             "root.draw", "a.draw", "a1.draw", "b1.draw", "b.draw", "b2.draw"},
            {"back.draw", "root.draw", "b1.draw", "b.draw", "b2.draw", "a.draw", "a1.draw"}}),
    [](const ::testing::TestParamInfo<DrawChangeCase>& info) {
        return std::string(info.param.name);
    });

class DrawTransformTest : public SceneGraphTest {};

TEST_F(DrawTransformTest, EachNodeGetsItsWorldTransform) {
    // Positions, turns and scales compose down the tree, and a change made by
    // a draw shows in the same frame for nodes drawn after it.
    struct Recorder : engine::Node {
        void draw(engine::DrawContext& ctx) override {
            seen.push_back(ctx.transform.apply({1, 0}));
            if (onDraw) onDraw();
        }
        std::vector<engine::Vec2> seen;
        std::function<void()> onDraw;
    };
    auto make = [] {
        auto* r = new Recorder();
        r->autorelease();
        return r;
    };
    Recorder* root = make();
    Recorder* mid = make();
    Recorder* leaf = make();
    Recorder* other = make();
    root->addChild(mid);
    root->addChild(other, 1);
    mid->addChild(leaf);
    root->setPosition(100, 0);
    mid->setPosition(10, 20);
    mid->setRotation(90);  // clockwise on screen: (1, 0) goes to (0, -1)
    mid->setScale(2);
    leaf->setPosition(1, 0);
    other->setScale(3);
    leaf->onDraw = [other] { other->setPosition(0, 7); };

    engine::RecordingCanvas canvas;
    root->visit(canvas, engine::Affine::translation(0, 1000));
    auto near = [](engine::Vec2 got, engine::Vec2 want) {
        return std::abs(got.x - want.x) < 1e-3f && std::abs(got.y - want.y) < 1e-3f;
    };
    ASSERT_EQ(leaf->seen.size(), 1u);
    EXPECT_TRUE(near(root->seen[0], {101, 1000}));
    EXPECT_TRUE(near(mid->seen[0], {110, 1018}));
    // leaf (1, 0) -> leaf point (2, 0) in mid -> (0, -4) turned and scaled.
    EXPECT_TRUE(near(leaf->seen[0], {110, 1016}));
    EXPECT_TRUE(near(other->seen[0], {103, 1007}));
    for (Recorder* r : {root, mid, leaf, other}) EXPECT_EQ(r->seen.size(), 1u);
    // The root is only ours through the pool; the rest go with it.
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
}  // namespace nodes_test
