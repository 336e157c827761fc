/*
 * Follows the app from launch through its scene changes, using the harness clock to step time and
 * its recorded events to see what the host was asked. The first tests cover the normal chain: the
 * splash, the length of each fade, going to the background and the back key during a fade. The
 * later ones hold back resource packs and check that a picture stays up until the needed pack
 * arrives, and which packs are requested. Pack state is global, so a guard object sets it up and
 * restores it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "Classes/app/GameController.h"
#include "engine/core/director.h"
#include "engine/core/resource_arrival.h"
#include "engine/media/audio_engine.h"
#include "engine/nodes/node.h"
#include "tests/game/game_test.h"

namespace {

TEST(Launch, SplashRunsWithoutAFadeAndTheMusicStarts) {
    gametest::GameStage stage;
    ASSERT_TRUE(stage.launch());
    auto& director = engine::Director::shared();
    EXPECT_FALSE(director.isFading());
    EXPECT_EQ(stage.harness().sceneName(), "LoadingScene");
    EXPECT_TRUE(engine::AudioEngine::shared().isMusicPlaying());
    EXPECT_EQ(engine::AudioEngine::shared().musicPath(), "Sounds/1_BGM.mp3");
}

// One enter operation and the fade it should cause. The name is both the class name expected on
// stage afterwards and the suffix of the test's name, so it must be a valid identifier.
struct FadeCase {
    const char* name;
    void (GameController::*enter)();
    double seconds;
};

class SceneFades : public ::testing::TestWithParam<FadeCase> {};

// Measures how long the director stays in its fade after an enter operation.
TEST_P(SceneFades, LastAsLongAsTheChainSays) {
    gametest::GameStage stage;
    ASSERT_TRUE(stage.launch());
    auto& h = stage.harness();
    auto& director = engine::Director::shared();
    (GameController::getInstance()->*GetParam().enter)();
    ASSERT_TRUE(director.isFading()) << GetParam().name;
    // Time is counted on the harness clock, one frame at a time. The five second limit makes a
    // fade that never ends fail the check below instead of hanging the run.
    double start = h.time();
    while (director.isFading() && h.time() - start < 5) h.frames(1);
    // The clock moves in whole frames, so a frame and a half (0.025 s) is allowed either way: 0.25
    // s passes from 0.225 to 0.275.
    EXPECT_NEAR(h.time() - start, GetParam().seconds, 1.5 / 60) << GetParam().name;
    EXPECT_EQ(h.sceneName(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, SceneFades,
    ::testing::Values(FadeCase{"LoadingScene", &GameController::enterLoadingScene, 0.25},
                      FadeCase{"HomeScene", &GameController::enterHomeScene, 0.75},
                      FadeCase{"GameSelectLayer", &GameController::enterGameSelectScene, 0.75},
                      FadeCase{"VehicleSelectLayer", &GameController::enterVehicleSelectScene,
                               1.75}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Launch, SplashLeadsHomeThreeSecondsAfterItsFadeIn) {
    gametest::GameStage stage;
    ASSERT_TRUE(stage.launch());
    auto& h = stage.harness();
    // The two steps bracket the change: at 2.9 s the splash must still be up, and at 3.1 s home
    // must have replaced it.
    h.advance(2.9);
    EXPECT_EQ(h.sceneName(), "LoadingScene");
    h.advance(0.2);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    EXPECT_EQ(h.countEvents("host", "call", "newsBlast"), 1);
}

TEST(Launch, ReturningToTheForegroundAsksForAnInterstitial) {
    gametest::GameStage stage;
    ASSERT_TRUE(stage.launch());
    auto& h = stage.harness();
    h.background();
    EXPECT_TRUE(engine::Director::shared().isPaused());
    EXPECT_TRUE(engine::AudioEngine::shared().isMusicPaused());
    h.foreground();
    EXPECT_FALSE(engine::Director::shared().isPaused());
    EXPECT_TRUE(engine::AudioEngine::shared().isMusicPlaying());
    bool asked = false;
    for (const auto& e : h.events("host")) {
        // The type field is looked up before it is read, since an event may lack it. Only a
        // request of type 0 counts.
        if (e.text("call") == "requestInterstitialAds" && e.field("type") &&
            e.field("type")->number() == 0) {
            asked = true;
        }
    }
    EXPECT_TRUE(asked);
}

TEST(Launch, BackKeyDuringAFadeGoesToTheIncomingScene) {
    gametest::GameStage stage;
    ASSERT_TRUE(stage.launch());
    auto& h = stage.harness();
    h.advance(3.5);  // home is on stage
    GameController::getInstance()->enterGameSelectScene();
    // Two frames are far less than the 0.75 s this fade lasts, so the key arrives while both
    // scenes are involved.
    h.frames(2);
    ASSERT_TRUE(engine::Director::shared().isFading());
    h.back();
    // The alarm answers with its start-over dialog; home would have asked
    // to quit.
    auto dialogs = h.findAllIncludingHidden("Dialog");
    // Exactly one dialog, hidden ones included, shows that the outgoing scene did not answer the
    // key as well.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_STREQ(dialogs[0]->parent()->className(), "GameSelectLayer");
}

// Packs on their way, as a browser page has them: says which the game asked
// for, and leaves every pack arrived and no fetcher for the next case.
class PacksOnTheirWay {
  public:
    explicit PacksOnTheirWay(std::initializer_list<engine::ResourcePack> pending) {
        for (auto pack : pending) engine::setResourcesArrived(pack, false);
        // The handler captures this, so the object must stay where it is until the destructor
        // takes the handler out again.
        engine::setResourceRequestHandler(
            [this](engine::ResourcePack pack) { asked.push_back(pack); });
    }
    ~PacksOnTheirWay() {
        // Marks every pack as arrived, not just the pending ones, so a test that stops halfway
        // leaves nothing held back.
        for (auto pack : engine::kResourcePacks) engine::setResourcesArrived(pack, true);
        engine::setResourceRequestHandler(nullptr);
    }
    // Kept in the order of the requests and with repeats, so comparing the whole list also catches
    // a pack asked for twice.
    std::vector<engine::ResourcePack> asked;
};

// The splash is the loading picture too: it stays, without a fade, until the
// home scene's pack is in. Only the home scene asks for the far packs.
TEST(Launch, SplashStaysUntilTheHomePackIsInAndHomeAsksForTheFarPacks) {
    using engine::ResourcePack;
    // Made before the launch, so that the splash already finds the packs missing.
    PacksOnTheirWay packs{ResourcePack::Home, ResourcePack::Menus, ResourcePack::Music,
                          ResourcePack::Games};
    gametest::GameStage stage;
    ASSERT_TRUE(stage.launch());
    auto& h = stage.harness();
    // Twice the usual three seconds, so only the missing pack can be holding the splash.
    h.advance(6);
    EXPECT_EQ(h.sceneName(), "LoadingScene");
    EXPECT_FALSE(engine::Director::shared().isFading());
    EXPECT_EQ(packs.asked, std::vector<ResourcePack>{ResourcePack::Home});
    engine::setResourcesArrived(ResourcePack::Home, true);
    h.advance(0.2);
    EXPECT_EQ(h.sceneName(), "HomeScene");
    // Menus is still pending too, but home does not ask for it.
    EXPECT_EQ(packs.asked, (std::vector<ResourcePack>{ResourcePack::Home, ResourcePack::Music,
                                                      ResourcePack::Games}));
    EXPECT_EQ(h.countEvents("host", "call", "newsBlast"), 1);
}

// A scene, the operation that enters it and the one pack that is held back for it. As above, the
// scene's class name also names the test.
struct AheadCase {
    const char* scene;
    void (GameController::*enter)();
    engine::ResourcePack pack;
};

class AheadOfThePacks : public ::testing::TestWithParam<AheadCase> {};

// A child who gets to a scene before its pack is in waits on the splash
// picture, and the scene follows once the pack is in.
TEST_P(AheadOfThePacks, WaitOnTheSplashPictureUntilTheScenesPackIsIn) {
    const AheadCase& c = GetParam();
    gametest::GameStage stage;
    ASSERT_TRUE(stage.launch());
    auto& h = stage.harness();
    h.advance(3.5);
    // Set up only once home is on stage, so the requests home made on its way in are not in the
    // list and the scene's own pack must be the sole entry.
    PacksOnTheirWay packs{c.pack};
    (GameController::getInstance()->*c.enter)();
    h.advance(3);
    EXPECT_EQ(h.sceneName(), "WaitingScene");
    EXPECT_TRUE(h.find("Sprite[file=UI/loadingbg.png]"));
    EXPECT_EQ(packs.asked, std::vector<engine::ResourcePack>{c.pack});
    engine::setResourcesArrived(c.pack, true);
    // Leaves time for the waiting picture to notice the pack and for the change of scene to
    // finish.
    h.advance(2.5);
    EXPECT_EQ(h.sceneName(), c.scene);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, AheadOfThePacks,
    ::testing::Values(AheadCase{"GameSelectLayer", &GameController::enterGameSelectScene,
                                engine::ResourcePack::Menus},
                      AheadCase{"VehicleSelectLayer", &GameController::enterVehicleSelectScene,
                                engine::ResourcePack::Menus},
                      AheadCase{"DriveCarLayer", &GameController::enterCarDriveScene,
                                engine::ResourcePack::Games},
                      AheadCase{"DrivePlaneLayer", &GameController::enterPlaneDriveScene,
                                engine::ResourcePack::Games},
                      AheadCase{"CarRescueLayer", &GameController::enterCarRescueScene,
                                engine::ResourcePack::Games},
                      AheadCase{"PlaneRescueLayer", &GameController::enterPlaneRescueScene,
                                engine::ResourcePack::Games},
                      AheadCase{"DressUpLayer", &GameController::enterDressScene,
                                engine::ResourcePack::Games}),
    [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
