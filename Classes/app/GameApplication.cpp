#include "Classes/app/GameApplication.h"

#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/GameManager.h"
#include "Classes/app/KeypadDispatchCenter.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/core/director.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/core/log.h"
#include "engine/media/audio_engine.h"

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
    return true;
}

void GameApplication::_fitDesignToFrame() {
    auto& screen = engine::Director::shared().screen();
    ScreenLayout::setupVisibleRect(screen.frameSize(), engine::Size{1024, 768});
    screen.setDesignResolution(ScreenLayout::getRealDesignSize(),
                               engine::ResolutionPolicy::NoBorder);
}

void GameApplication::didChangeFrameSize() {
    _fitDesignToFrame();
}

void GameApplication::didEnterBackground() {
    auto& director = engine::Director::shared();
    director.pause();
    director.stopLoop();
    auto& audio = engine::AudioEngine::shared();
    audio.pauseMusic();
    audio.pauseAllEffects();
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
