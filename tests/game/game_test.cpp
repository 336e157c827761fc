/*
 * Builds and tears down the stage that game tests run on: a harness, a recording audio device,
 * fresh game singletons and a desktop host. The singletons outlive a single test, so each new
 * stage resets them. A test then either calls setUpLayout() to place its own layers or launch() to
 * run the real application.
 */
#include "tests/game/game_test.h"

#include "Classes/app/GameApplication.h"
#include "Classes/app/GameController.h"
#include "Classes/app/GameManager.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/core/director.h"
#include "engine/media/audio_engine.h"
#include "engine/media/resources.h"
#include "host/desktop/desktop_host.h"
#include "host/host_services.h"

namespace gametest {

void resetGame() {
    GameController::getInstance()->reset();
    GameManager::getInstance()->reset();
    // SoundUtil is destroyed instead of reset, so no state of the old instance carries over into
    // the next test.
    SoundUtil::destroyInstance();
    engine::setTargetPlatform(engine::kTargetPlatformDesktop);
    host::setHostServices(std::make_unique<host::DesktopHost>(host::DesktopHostOptions{}));
}

GameStage::GameStage(engine::Size frame, std::string configDir, std::string resourceDir) {
    engine::HarnessOptions options;
    options.frameSize = frame;
    options.resourceDir =
        resourceDir.empty() ? std::string(FIRECREW_RESOURCE_DIR) : std::move(resourceDir);
    options.configDir = std::move(configDir);
    harness_ = std::make_unique<engine::TestHarness>(options);
    auto device = std::make_unique<engine::RecordingAudioDevice>();
    // The raw pointer is taken before ownership moves to the audio engine, so tests can still read
    // what was played.
    audio_ = device.get();
    engine::AudioEngine::shared().reset();
    engine::AudioEngine::shared().setDevice(std::move(device));
    // This also replaces the host, so a test that needs its own host must install it after the
    // stage is built.
    resetGame();
}

GameStage::~GameStage() {
    harness_.reset();
    layoutOnly_.reset();
    SoundUtil::destroyInstance();
    engine::AudioEngine::shared().reset();
}

namespace {

void fitLayoutToFrame() {
    auto& screen = engine::Director::shared().screen();
    // The real design size is read from ScreenLayout on the next line, so the visible rectangle
    // has to be set up first.
    ScreenLayout::setupVisibleRect(screen.frameSize(), {1024, 768});
    screen.setDesignResolution(ScreenLayout::getRealDesignSize(),
                               engine::ResolutionPolicy::NoBorder);
}

// Stands in for the game's application where a test builds its own layer:
// a changed frame size refits the layout before the stage is placed again,
// as the game does.
class LayoutOnlyApplication : public engine::Application {
  public:
    bool didFinishLaunching() override { return true; }
    void didChangeFrameSize() override { fitLayoutToFrame(); }
};

}  // namespace

void GameStage::setUpLayout() {
    fitLayoutToFrame();
    if (!app_ && !layoutOnly_) layoutOnly_ = std::make_unique<LayoutOnlyApplication>();
}

bool GameStage::launch() {
    layoutOnly_.reset();
    app_ = std::make_unique<GameApplication>();
    return harness_->launch(*app_);
}

}  // namespace gametest
