#include <gtest/gtest.h>

#include <functional>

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
    double start = h.time();
    while (director.isFading() && h.time() - start < 5) h.frames(1);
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
    h.frames(2);
    ASSERT_TRUE(engine::Director::shared().isFading());
    h.back();
    // The alarm answers with its start-over dialog; home would have asked
    // to quit.
    auto dialogs = h.findAllIncludingHidden("Dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_STREQ(dialogs[0]->parent()->className(), "GameSelectLayer");
}

// A child who leaves the home scene while the rest of the game is still
// arriving (a browser page's second pack) waits on the splash picture, and
// the alarm follows once it is in.
TEST(Launch, LeavingHomeBeforeTheRestArrivedWaitsOnTheSplashPicture) {
    gametest::GameStage stage;
    ASSERT_TRUE(stage.launch());
    auto& h = stage.harness();
    h.advance(3.5);
    engine::setAllResourcesArrived(false);
    GameController::getInstance()->enterGameSelectScene();
    h.advance(3);
    EXPECT_EQ(h.sceneName(), "WaitingScene");
    EXPECT_TRUE(h.find("Sprite[file=UI/loadingbg.png]"));
    engine::setAllResourcesArrived(true);
    h.advance(1.5);
    EXPECT_EQ(h.sceneName(), "GameSelectLayer");
}

}  // namespace
