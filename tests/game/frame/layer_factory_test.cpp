/*
 * Checks who owns a node built through the factory helpers, by counting live Refs before and after
 * each step. initOrRelease() runs init on a new object and either returns it in the autorelease
 * pool or logs the failure, releases it and returns null; sceneWithLayer() then takes such a
 * result, null included. Draining the pool stands in for the end of a frame, so the counts are
 * right only if nothing else is waiting in the pool when a test starts.
 */
#include "Classes/frame/LayerFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/nodes/node.h"

namespace {

// A piece whose init hangs children on itself before it decides, like the
// scene layers that fail halfway through building.
class Probe : public engine::Node {
  public:
    bool init(int children, bool ok) {
        for (int i = 0; i < children; ++i) addChild(engine::Node::create());
        return ok;
    }
};

class LayerFactoryTest : public ::testing::Test {
  protected:
    LayerFactoryTest() {
        // The director's own clock and action manager count as live Refs;
        // they must exist before the counts are taken.
        engine::Director::shared().scheduler();
        engine::Director::shared().actionManager();
        // Objects left over from earlier work would otherwise be freed in the middle of a test and
        // upset its counts.
        engine::AutoreleasePool::shared().drain();
        engine::setLogToStderr(false);
        listener_ = engine::addLogListener([this](const std::string& l) { lines.push_back(l); });
    }
    ~LayerFactoryTest() override {
        // The listener writes into `lines` through `this`, so it must be gone before the fixture
        // is destroyed.
        engine::removeLogListener(listener_);
        engine::setLogToStderr(true);
        engine::AutoreleasePool::shared().drain();
    }

    std::vector<std::string> lines;

  private:
    int listener_ = -1;
};

TEST_F(LayerFactoryTest, AFailedBuildIsLoggedAndFreesEverythingItMade) {
    const int before = engine::Ref::liveCount();
    EXPECT_EQ(initOrRelease("Probe::create", new Probe(), 3, false), nullptr);
    // The failed Probe is freed at once, without waiting for the pool. Its three children came
    // from create(), so the pool still holds them until the drain.
    EXPECT_EQ(engine::Ref::liveCount() - before, 3);  // only the children, in the pool
    engine::AutoreleasePool::shared().drain();
    EXPECT_EQ(engine::Ref::liveCount(), before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Probe::create"), std::string::npos) << lines[0];
}

TEST_F(LayerFactoryTest, ABuiltPieceLivesUntilTheFrameEndsUnlessKept) {
    const int before = engine::Ref::liveCount();
    Probe* kept = initOrRelease("Probe::create", new Probe(), 2, true);
    Probe* dropped = initOrRelease("Probe::create", new Probe(), 0, true);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(kept->children().size(), 2u);
    EXPECT_TRUE(engine::AutoreleasePool::shared().contains(kept));
    EXPECT_TRUE(lines.empty());

    kept->retain();
    engine::AutoreleasePool::shared().drain();
    // retain() raised the count to 2 and the drain took the pool's reference away. `dropped` had
    // only the pool's reference and is gone, so the three live objects are `kept` and its two
    // children.
    EXPECT_EQ(kept->referenceCount(), 1);
    EXPECT_EQ(engine::Ref::liveCount() - before, 3);  // kept and its two children
    kept->release();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

TEST_F(LayerFactoryTest, ASceneHoldsTheLayerOrIsNotMadeAtAll) {
    const int before = engine::Ref::liveCount();
    // A failed layer build can be passed straight on: null gives null, and no empty scene is left
    // behind.
    EXPECT_EQ(sceneWithLayer(nullptr), nullptr);
    EXPECT_EQ(engine::Ref::liveCount(), before);

    Probe* layer = initOrRelease("Probe::create", new Probe(), 0, true);
    engine::Scene* scene = sceneWithLayer(layer);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->children().size(), 1u);
    EXPECT_EQ(scene->children()[0], layer);
    EXPECT_EQ(layer->parent(), scene);
}

}  // namespace
