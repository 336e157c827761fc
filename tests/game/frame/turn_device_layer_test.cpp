// Held upright, a device that turns asks to be turned and the game holds;
// turned back, it goes on where it was. A desktop window taller than wide
// shows bars instead.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/GameController.h"
#include "Classes/frame/TurnDeviceLayer.h"
#include "engine/core/director.h"
#include "engine/core/notification_center.h"
#include "engine/nodes/layer.h"
#include "tests/game/app/recording_host.h"
#include "tests/game/game_test.h"

namespace {

engine::Node* sign() {
    engine::Scene* scene = engine::Director::shared().runningScene();
    return scene ? scene->childByTag(TurnDeviceLayer::kTag) : nullptr;
}

class TurnDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(stage.launch());
        auto host = std::make_unique<gametest::RecordingHost>(&calls);
        host->turns = GetTurns();
        host::setHostServices(std::move(host));
        auto& center = engine::NotificationCenter::shared();
        center.addObserver(this, "PauseGame", [this](engine::Ref*) { notices.push_back("pause"); });
        center.addObserver(this, "ResumeGame",
                           [this](engine::Ref*) { notices.push_back("resume"); });
    }
    void TearDown() override { engine::NotificationCenter::shared().removeAllObservers(this); }
    virtual bool GetTurns() const { return true; }

    gametest::GameStage stage{engine::Size{1920, 1080}};
    std::vector<std::string> calls;
    std::vector<std::string> notices;
};

TEST_F(TurnDevice, UprightTheGameHoldsUnderTheSignAndTurnedBackItGoesOn) {
    auto& h = stage.harness();
    auto& director = engine::Director::shared();
    h.advance(2.0);
    ASSERT_EQ(h.sceneName(), "LoadingScene");
    director.changeFrameSize({1080, 1920});
    ASSERT_NE(sign(), nullptr);
    EXPECT_EQ(notices, (std::vector<std::string>{"pause"}));
    // The splash goes home 3 s after it came in; held upright, it waits.
    h.advance(5.0);
    EXPECT_EQ(h.sceneName(), "LoadingScene");
    // Covering what shows, whatever the bars.
    const engine::Rect shown = director.screen().visibleRect();
    EXPECT_FLOAT_EQ(sign()->contentSize().width, shown.size.width);
    EXPECT_FLOAT_EQ(sign()->position().y, shown.origin.y);

    director.changeFrameSize({1920, 1080});
    EXPECT_EQ(sign(), nullptr);
    EXPECT_EQ(notices, (std::vector<std::string>{"pause", "resume"}));
    h.advance(0.9);
    EXPECT_EQ(h.sceneName(), "LoadingScene") << "the second left of its wait still to come";
    h.advance(0.2);
    EXPECT_EQ(h.sceneName(), "HomeScene");
}

TEST_F(TurnDevice, TouchesStopAtTheSign) {
    auto& h = stage.harness();
    h.advance(3.0 + 0.75 + 2.5);  // home, its buttons landed
    ASSERT_EQ(h.sceneName(), "HomeScene");
    engine::Director::shared().changeFrameSize({1080, 1920});
    ASSERT_NE(sign(), nullptr);
    const engine::Rect shown = engine::Director::shared().screen().visibleRect();
    h.tap({shown.midX(), shown.midY()});  // where play would be
    h.advance(2.0);
    EXPECT_EQ(h.sceneName(), "HomeScene");
}

// Under the sign the back key has nothing to answer with: no question opens
// there unseen, and turned back the home scene goes on as it was, with no
// question waiting.
TEST_F(TurnDevice, TheBackKeyUnderTheSignOpensNothing) {
    auto& h = stage.harness();
    h.advance(3.0 + 0.75 + 2.5);
    ASSERT_EQ(h.sceneName(), "HomeScene");
    auto& director = engine::Director::shared();
    director.changeFrameSize({1080, 1920});
    ASSERT_NE(sign(), nullptr);
    h.back();
    h.advance(1.0);
    EXPECT_EQ(h.find("Dialog"), nullptr);
    director.changeFrameSize({1920, 1080});
    h.advance(1.0);
    EXPECT_EQ(h.find("Dialog"), nullptr);
    EXPECT_EQ(notices, (std::vector<std::string>{"pause", "resume"}));
    // Turned, the key asks its question again.
    h.back();
    h.advance(1.0);
    EXPECT_NE(h.find("Dialog"), nullptr);
}

// A scene that comes while the device is held upright (here the splash's
// way home, asked for under the sign) comes under the sign too, held until
// the device is turned.
TEST_F(TurnDevice, ASceneThatComesWhileUprightComesUnderTheSign) {
    auto& h = stage.harness();
    auto& director = engine::Director::shared();
    h.advance(2.0);
    director.changeFrameSize({1080, 1920});
    ASSERT_NE(sign(), nullptr);
    GameController::getInstance()->enterHomeScene();
    h.advance(2.0);
    ASSERT_EQ(h.sceneName(), "HomeScene");
    ASSERT_NE(sign(), nullptr) << "the new scene shows without the sign";
    director.changeFrameSize({1920, 1080});
    EXPECT_EQ(sign(), nullptr);
    EXPECT_EQ(notices.back(), "resume");
}

class DesktopWindow : public TurnDevice {
  protected:
    bool GetTurns() const override { return false; }
};

TEST_F(DesktopWindow, TallerThanWideShowsBarsAndPlaysOn) {
    auto& h = stage.harness();
    h.advance(2.0);
    engine::Director::shared().changeFrameSize({1080, 1920});
    EXPECT_EQ(sign(), nullptr);
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(engine::Director::shared().screen().hasBars());
    h.advance(1.2);
    EXPECT_EQ(h.sceneName(), "HomeScene");
}

}  // namespace
