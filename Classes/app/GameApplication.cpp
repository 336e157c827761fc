#include "Classes/app/GameApplication.h"

#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/GameManager.h"
#include "Classes/app/KeypadDispatchCenter.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/frame/TurnDeviceLayer.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/core/director.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/core/log.h"
#include "engine/media/audio_engine.h"
#include "host/host_services.h"

namespace {
constexpr float kNarrowestShape = 5.0f / 4.0f;
constexpr float kWidestShape = 20.0f / 9.0f;
constexpr engine::Color3 kBarColour{191, 233, 251};  // the house style's light sky
}  // namespace

bool GameApplication::didFinishLaunching() {
    auto& director = engine::Director::shared();
    // The platform has already given the director its view; depth testing has
    // no meaning for our 2D canvas, so there is nothing to switch on.

    long seed = engine::Application::seedRandom();
    engine::log("GameApplication: random seed %ld", seed);

    GameManager::getInstance();
    director.keypadDispatcher()->addHandler(KeypadDispatchCenter::getInstance());

    _fitDesignToFrame();

    addSearchPath();
    SoundUtil::getInstance()->playBackgroundMusic(kMusicBGM);
    GameController::getInstance()->enterLoadingScene();
    _askToTurnWhenUpright();
    return true;
}

void GameApplication::_fitDesignToFrame() {
    auto& screen = engine::Director::shared().screen();
    // Every scene is laid out for shapes from 5:4 to 20:9; a squarer or a
    // wider frame (a window dragged tall, a 32:9 monitor) shows the nearest
    // of them with soft sky bars beside it, so nothing is ever cut.
    screen.setAspectLimits(kNarrowestShape, kWidestShape);
    screen.setBarColor(kBarColour);
    ScreenLayout::setupVisibleRect(screen.content().size, engine::Size{1024, 768});
    screen.setDesignResolution(ScreenLayout::getRealDesignSize(),
                               engine::ResolutionPolicy::NoBorder);
}

void GameApplication::didChangeFrameSize() {
    _fitDesignToFrame();
    _askToTurnWhenUpright();
}

void GameApplication::_askToTurnWhenUpright() {
    // Held upright, a device that turns shows the narrow 5:4 picture between
    // two wide bars; better to ask for it to be turned. A desktop window
    // taller than wide has nothing to turn and keeps its bars.
    auto& director = engine::Director::shared();
    const engine::Size frame = director.screen().frameSize();
    const bool upright = frame.height > frame.width && host::hostServices().screenTurns();
    TurnDeviceLayer::showOn(director.runningScene(), upright);
}

void GameApplication::didEnterBackground() {
    auto& director = engine::Director::shared();
    director.pause();
    director.stopLoop();
    auto& audio = engine::AudioEngine::shared();
    audio.pauseMusic();
    audio.pauseAllEffects();
    // On a phone the loops play in the host, outside the engine's audio, so pauseAllEffects does
    // not cover them.
    SoundUtil::getInstance()->onPause();
}

void GameApplication::willEnterForeground() {
    auto& director = engine::Director::shared();
    director.resume();
    director.startLoop();
    auto& audio = engine::AudioEngine::shared();
    audio.resumeMusic();
    audio.resumeAllEffects();
    SoundUtil::getInstance()->onResume();
    AdvertiseAdapter::showInterstitial(0);
}
