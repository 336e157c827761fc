#include "Classes/menus/LoadingScene.h"

#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/frame/LayerFactory.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/core/resource_arrival.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"

using namespace engine;

Scene* LoadingScene::create() {
    return sceneWithLayer(initOrRelease("LoadingScene::create", new LoadingScene()));
}

bool LoadingScene::init() {
    if (!initWithBgFileName("UI/loadingbg.png")) return false;
    // Starts as a dot and zooms in once the scene is on screen.
    if (m_pBg) m_pBg->setScale(0);
    return true;
}

void LoadingScene::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    if (m_pBg) m_pBg->runAction(ScaleTo::create(0.35f, ScreenLayout::getRealDesignScale()));
    // The timer starts together with the 0.35 s zoom, so the full picture stands for about 2.65 s
    // before the home scene is requested.
    scheduleOnce(&LoadingScene::_loadingCallback, 3.0f);
}

void LoadingScene::_loadingCallback(float /*dt*/) {
    // The splash is the loading picture as well: it stays on until the home
    // scene's pack is in, rather than fading to a second splash.
    if (!resourcesArrived(ResourcePack::Home)) {
        log("LoadingScene: the %s pack is still arriving", resourcePackName(ResourcePack::Home));
        wantResources(ResourcePack::Home);
        schedule(&LoadingScene::_waitForHome, 0.1f);
        return;
    }
    _goHome();
}

void LoadingScene::_waitForHome(float /*dt*/) {
    if (!resourcesArrived(ResourcePack::Home)) return;
    unschedule(&LoadingScene::_waitForHome);
    _goHome();
}

void LoadingScene::_goHome() {
    GameController::getInstance()->enterHomeScene();
    AdvertiseAdapter::showNewsBlast();
}
