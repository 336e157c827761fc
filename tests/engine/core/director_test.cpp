/*
 * Drives the shared Director through scene changes, fades, touches, pauses and teardown, and
 * checks what the scenes saw. Probe scenes and layers write their lifecycle calls to the fixture's
 * journal, so many tests clear it, act, then compare the exact sequence. A direct replacement
 * completes inside the call, while a fade advances by the time given to step, which also delivers
 * queued touches. The director outlives each test body, so handlers and listeners that point at
 * locals are removed before the test returns.
 */
#include <cmath>
#include <limits>

#include "engine/core/canvas.h"
#include "engine/core/event_stream.h"
#include "engine/core/input_queue.h"
#include "engine/core/scheduler.h"
#include "engine/core/touch_dispatcher.h"
#include "tests/engine/nodes/node_fixture.h"

namespace nodes_test {
namespace {

using engine::Color3;
using engine::Director;
using engine::RecordingCanvas;

class DirectorTest : public SceneGraphTest {
  protected:
    // A scene holding one main layer, both journaling.
    ProbeScene* makeScene(const std::string& name) {
        auto* scene = ProbeScene::make(&journal, name);
        // The layer's name is derived from the scene's, so makeScene("a") journals as "a" and
        // "aLayer".
        scene->addChild(ProbeLayer::make(&journal, name + "Layer"));
        return scene;
    }
    Director& director = Director::shared();
};

TEST_F(DirectorTest, RunWithSceneEntersThenFinishesTheEntrance) {
    director.runWithScene(makeScene("a"));
    // In both phases the layer is told before its scene. With no scene to fade from, the entrance
    // also finishes inside runWithScene, without a step.
    EXPECT_EQ(journal, (Journal{"aLayer.enter", "a.enter", "aLayer.enterTransitionFinished",
                                "a.enterTransitionFinished"}));
    EXPECT_EQ(director.runningScene()->childCount(), 1);
}

TEST_F(DirectorTest, DirectReplaceExitsAndReleasesTheOldSceneFirst) {
    director.runWithScene(makeScene("a"));
    // Counted while scene a and its layer are alive. Scene b brings the same set of objects, so
    // the count can match again only if a's are gone.
    int live = engine::Ref::liveCount();
    journal.clear();
    director.replaceScene(makeScene("b"));
    // Everything of a's, cleanup included, comes before b's first entry, so a direct replacement
    // never has both scenes on stage.
    EXPECT_EQ(journal,
              (Journal{"aLayer.exitTransitionStarted", "a.exitTransitionStarted", "aLayer.exit",
                       "a.exit", "aLayer.cleanup", "a.cleanup", "bLayer.enter", "b.enter",
                       "bLayer.enterTransitionFinished", "b.enterTransitionFinished"}));
    director.step(0);  // drains the new scene's autorelease
    EXPECT_EQ(engine::Ref::liveCount(), live) << "the old scene and its layer are gone";
}

// The order pinned for the whole game: at the fade's start the outgoing scene
// hears exitTransitionStarted and the incoming one enters; at its end the
// outgoing exits, is cleaned up and released, then the incoming finishes.
TEST_F(DirectorTest, FadeLifecycleOrder) {
    director.runWithScene(makeScene("a"));
    journal.clear();
    director.replaceScene(makeScene("b"), 1.0f, Color3{0, 0, 0});
    // There is no exit or cleanup for a yet: it has only been warned, and stays on stage to be
    // drawn under the fade.
    EXPECT_EQ(journal, (Journal{"aLayer.exitTransitionStarted", "a.exitTransitionStarted",
                                "bLayer.enter", "b.enter"}));
    EXPECT_TRUE(director.isFading());
    EXPECT_TRUE(director.outgoingScene()->isOnStage());
    EXPECT_TRUE(director.runningScene()->isOnStage());
    // runningScene is the incoming scene from the start of the fade; the old one is reachable
    // through outgoingScene until the end.
    EXPECT_EQ(static_cast<ProbeScene*>(director.runningScene())->name(), "b");

    journal.clear();
    // Nine steps reach about 0.9 of the one-second fade and must cause no lifecycle call. The
    // tenth completes it and sets off the whole ending at once.
    for (int i = 0; i < 9; ++i) director.step(0.1f);
    EXPECT_TRUE(journal.empty());
    director.step(0.1f);
    EXPECT_EQ(journal, (Journal{"aLayer.exit", "a.exit", "aLayer.cleanup", "a.cleanup",
                                "bLayer.enterTransitionFinished", "b.enterTransitionFinished"}));
    EXPECT_FALSE(director.isFading());
    EXPECT_EQ(director.outgoingScene(), nullptr);
}

// Notes which layer was asked about a touch, without claiming it.
class AskedLayer : public engine::Layer {
  public:
    static AskedLayer* make(Journal* asked, std::string name) {
        auto* l = new AskedLayer();
        l->init();
        l->asked_ = asked;
        l->name_ = std::move(name);
        l->setTouchEnabled(true);
        // The creation reference goes to the pool, so the layer survives the next drain only if
        // something has retained it by then.
        l->autorelease();
        return l;
    }
    bool touchBegan(engine::Touch*) override {
        asked_->push_back(name_);
        // Declining leaves the touch open to other handlers, so a second layer still taking
        // touches would add its name to the list too.
        return false;
    }

  private:
    Journal* asked_ = nullptr;
    std::string name_;
};

TEST_F(DirectorTest, TheIncomingSceneIsTheNewestToRegisterDuringTheFade) {
    Journal asked;
    auto makeTouchScene = [&](const std::string& name) {
        auto* scene = engine::Scene::create();
        scene->addChild(AskedLayer::make(&asked, name));
        return scene;
    };
    director.runWithScene(makeTouchScene("a"));
    director.replaceScene(makeTouchScene("b"), 1.0f, Color3{});
    // Touches wait in the queue until the next step, so nothing has been asked yet when these two
    // calls return.
    director.inputQueue()->touchDown(1, {5, 5});
    director.inputQueue()->touchUp(1, {5, 5});
    director.step(0.5f);
    EXPECT_EQ(asked, (Journal{"b"})) << "both on stage, but the outgoing one takes no new touch";
    // The two half-second steps add up to the full second, so the fade is over before the second
    // touch is queued.
    director.step(0.5f);
    asked.clear();
    director.inputQueue()->touchDown(2, {5, 5});
    director.step(0.1f);
    EXPECT_EQ(asked, (Journal{"b"})) << "the outgoing layer left at the end";
}

TEST_F(DirectorTest, SceneEventNamesTheMainLayerWhenTheSceneEnters) {
    std::vector<std::string> names;
    // The listener writes to a local vector through a reference, so it has to be removed before
    // the test returns.
    int id = engine::EventStream::shared().addListener([&](const engine::Event& e) {
        if (e.kind == "scene") names.push_back(e.text("name"));
    });
    director.runWithScene(makeScene("a"));
    director.replaceScene(engine::Scene::create(), 0.5f, Color3{});
    // The first scene reports "Layer", not its probe name "aLayer"; the second has no child and
    // reports "Scene". No step has run, so both events were sent from within the calls themselves.
    EXPECT_EQ(names, (std::vector<std::string>{"Layer", "Scene"}));  // at the fade's start
    engine::EventStream::shared().removeListener(id);
}

TEST_F(DirectorTest, FadeOverlayRampsUpOverTheOldSceneThenDownOverTheNew) {
    auto* a = engine::Scene::create();
    a->addChild(engine::ColorLayer::create({255, 0, 0, 255}));
    auto* b = engine::Scene::create();
    b->addChild(engine::ColorLayer::create({0, 0, 255, 255}));
    director.runWithScene(a);
    director.replaceScene(b, 1.0f, Color3{10, 20, 30});

    // One moment of the fade: the time since its start, the red of the scene drawn below, and the
    // expected overlay alpha. Red is 255 while the old scene shows and 0 once the new one does.
    struct Sample {
        float at;
        uint8_t sceneRed;
        uint8_t overlayAlpha;
    };
    float t = 0;
    // The overlay climbs for half the duration and falls for the other half. At 0.25 it is halfway
    // up, 255 / 2 = 127.5, hence 128 with a tolerance of 1. At 0.5 it is opaque, and the scene
    // beneath has already been switched.
    for (Sample s : {Sample{0.0f, 255, 0}, Sample{0.25f, 255, 128}, Sample{0.5f, 0, 255},
                     Sample{0.75f, 0, 128}}) {
        // The samples hold absolute times but step takes a difference, so the time already played
        // is subtracted.
        director.step(s.at - t);
        t = s.at;
        RecordingCanvas canvas;
        director.drawFrame(canvas);
        // One call for the scene's layer and one for the overlay above it. The overlay is drawn
        // even at time 0, when its alpha is 0.
        ASSERT_EQ(canvas.calls().size(), 2u) << "at " << s.at;
        EXPECT_EQ(canvas.calls()[0].vertices[0].r, s.sceneRed) << "at " << s.at;
        const auto& overlay = canvas.calls()[1];
        EXPECT_EQ(overlay.vertices[0].r, 10);
        EXPECT_EQ(overlay.vertices[0].b, 30);
        EXPECT_NEAR(overlay.vertices[0].a, s.overlayAlpha, 1) << "at " << s.at;
    }
    // The samples stopped at 0.75, so this step completes the second and takes the overlay away.
    director.step(0.25f);
    RecordingCanvas canvas;
    director.drawFrame(canvas);
    ASSERT_EQ(canvas.calls().size(), 1u) << "no overlay after the fade";
    EXPECT_EQ(canvas.calls()[0].vertices[0].b, 255);
}

TEST_F(DirectorTest, ReplacingDuringAFadeFinishesThePendingOneFirst) {
    director.runWithScene(makeScene("a"));
    director.replaceScene(makeScene("b"), 1.0f, Color3{});
    director.step(0.3f);
    journal.clear();
    director.replaceScene(makeScene("c"), 1.0f, Color3{});
    // The a to b fade is cut short at 0.3 and ended as if its time had run out. Scene b therefore
    // hears that its entrance finished before it hears that its exit starts, and each scene still
    // gets its calls in the usual order.
    EXPECT_EQ(journal, (Journal{"aLayer.exit", "a.exit", "aLayer.cleanup", "a.cleanup",
                                "bLayer.enterTransitionFinished", "b.enterTransitionFinished",
                                "bLayer.exitTransitionStarted", "b.exitTransitionStarted",
                                "cLayer.enter", "c.enter"}));
    // This ends the b to c fade in the same way and then swaps c for d at once, which is why no
    // fade is left.
    director.replaceScene(makeScene("d"));  // and a direct one on top
    EXPECT_FALSE(director.isFading());
    EXPECT_EQ(static_cast<ProbeScene*>(director.runningScene())->name(), "d");
    director.step(0.1f);
}

TEST_F(DirectorTest, SceneReplacingItselfFromItsOwnCallbacks) {
    // A scene that moves on as soon as its entrance finishes, while a fade is
    // still being wrapped up.
    auto* a = makeScene("a");
    director.runWithScene(a);
    auto* b = ProbeScene::make(&journal, "b");
    // The hook runs while the director is still inside replaceScene for b, so the director is
    // re-entered before the outer call has returned.
    b->onEnter = [this] {
        director.replaceScene(makeScene("c"), 0.5f, Color3{});  // finishes the a -> b fade
    };
    director.replaceScene(b, 1.0f, Color3{});
    // Half a second covers only the fade to c. The one-second fade to b must already have been
    // ended by the nested call, or c would not have settled here.
    director.step(0.5f);
    EXPECT_EQ(static_cast<ProbeScene*>(director.runningScene())->name(), "c");
    EXPECT_FALSE(director.isFading());
}

TEST_F(DirectorTest, HundredScenesReplacedLeakNothing) {
    // Taken before the first scene is made, so the final comparison covers that scene as well as
    // the hundred that follow.
    int live = engine::Ref::liveCount();
    director.runWithScene(makeScene("first"));
    for (int i = 0; i < 100; ++i) {
        auto* scene = makeScene("s");
        // Gives each layer a scheduler entry that has to go away with it; the updateCount check at
        // the end would show leftovers.
        scene->children()[0]->scheduleUpdate();
        // Odd rounds fade for 0.2, which the two steps below just complete; even rounds replace
        // directly. Both routes thus alternate without one fade running into the next round.
        if (i % 2)
            director.replaceScene(scene, 0.2f, Color3{});
        else
            director.replaceScene(scene);
        director.step(0.1f);
        director.step(0.1f);
    }
    journal.clear();
    director.end();
    EXPECT_TRUE(director.hasEnded());
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_EQ(engine::Ref::liveCount(), live);
    EXPECT_EQ(director.scheduler()->updateCount(), 1) << "only the action manager's tick is left";
}

TEST_F(DirectorTest, PauseStopsTimeButInputStillArrives) {
    struct Catcher : engine::TouchHandler {
        int began = 0;
        // The comma operator counts the touch and then returns true to claim it.
        bool touchBegan(engine::Touch*) override { return ++began, true; }
    } catcher;
    director.touchDispatcher()->addHandler(&catcher, 0, true);
    auto* scene = makeScene("a");
    director.runWithScene(scene);
    scene->scheduleUpdate();
    director.pause();
    journal.clear();
    director.inputQueue()->touchDown(1, {10, 10});
    // A paused step still empties the input queue but does not tick the scheduled updates.
    director.step(0.1f);
    EXPECT_TRUE(director.isPaused());
    EXPECT_EQ(catcher.began, 1);
    EXPECT_TRUE(ending(journal, ".update").empty());
    // The pause came before any step, so the clock has to be exactly zero.
    EXPECT_EQ(director.time(), 0.0);
    director.resume();
    director.step(0.1f);
    // A single update, from the step after resume: the paused step is not made up for.
    EXPECT_EQ(ending(journal, ".update").size(), 1u);
    // The catcher lives on this test's stack, so the dispatcher must let go of it before the
    // function returns.
    director.touchDispatcher()->removeHandler(&catcher);
}

TEST_F(DirectorTest, InputIsDeliveredBeforeTheFrameTicks) {
    struct Catcher : engine::TouchHandler {
        Journal* j;
        bool touchBegan(engine::Touch*) override { return j->push_back("touch"), true; }
    } catcher;
    catcher.j = &journal;
    director.touchDispatcher()->addHandler(&catcher, 0, true);
    auto* scene = makeScene("a");
    director.runWithScene(scene);
    scene->scheduleUpdate();
    journal.clear();
    director.inputQueue()->touchDown(1, {10, 10});
    director.step(0.1f);
    // Handler and scene share one journal, which makes their order visible. Only the scene
    // scheduled updates, so the layer adds no entry.
    EXPECT_EQ(journal, (Journal{"touch", "a.update"}));
    director.touchDispatcher()->removeHandler(&catcher);
}

TEST_F(DirectorTest, BadTimeStepsCountAsZero) {
    auto* scene = makeScene("a");
    director.runWithScene(scene);
    std::vector<float> dts;
    // The vector's address serves as the target key, and the callback records the step the
    // scheduler passes on.
    director.scheduler()->scheduleUpdate(&dts, 0, false, [&](float dt) { dts.push_back(dt); });
    director.step(std::numeric_limits<float>::quiet_NaN());
    director.step(-1);
    director.step(std::numeric_limits<float>::infinity());
    // Three entries, not none: a bad step still ticks the scheduler, with a time of zero.
    EXPECT_EQ(dts, (std::vector<float>{0, 0, 0}));
    director.scheduler()->unscheduleUpdate(&dts);
}

TEST_F(DirectorTest, NullOrSameSceneIsReportedAndIgnored) {
    allowMisuse();
    director.runWithScene(nullptr);
    EXPECT_EQ(director.runningScene(), nullptr);
    auto* a = makeScene("a");
    director.runWithScene(a);
    director.replaceScene(nullptr);
    director.replaceScene(nullptr, 1.0f, Color3{});
    director.replaceScene(a, 1.0f, Color3{});
    EXPECT_EQ(director.runningScene(), a);
    EXPECT_TRUE(a->isOnStage());
    EXPECT_FALSE(director.isFading());
    // One report each for the null run, the two null replacements and replacing a with itself. The
    // valid runWithScene(a) adds none.
    EXPECT_EQ(logLines.size(), 4u);
}

TEST_F(DirectorTest, ResetTearsEverythingDown) {
    auto* a = makeScene("a");
    director.runWithScene(a);
    director.replaceScene(makeScene("b"), 1.0f, Color3{});
    // Pausing and stopping the loop move both flags off the values checked below, so reset has to
    // restore them for the test to pass.
    director.pause();
    director.stopLoop();
    journal.clear();
    director.reset();
    // In mid-fade both scenes are on stage, so both must exit: the outgoing one first, and each
    // layer before its scene.
    EXPECT_EQ(ending(journal, ".exit"),
              (Journal{"aLayer.exit", "a.exit", "bLayer.exit", "b.exit"}));
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_FALSE(director.isPaused());
    EXPECT_TRUE(director.isLooping());
    EXPECT_EQ(director.touchDispatcher()->handlerCount(), 0u);
}

}  // namespace
}  // namespace nodes_test
