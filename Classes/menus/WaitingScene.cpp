/*
 * Shows the loading picture until a resource pack has arrived, looking every 0.1 s, then runs the
 * caller's continuation once.
 */
#include "Classes/menus/WaitingScene.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/core/log.h"
#include "engine/core/resource_arrival.h"

using namespace engine;

Scene* WaitingScene::create(ResourcePack pack, std::function<void()> then) {
    auto* layer = new WaitingScene();
    layer->m_pack = pack;
    layer->m_then = std::move(then);
    return sceneWithLayer(initOrRelease("WaitingScene::create", layer));
}

bool WaitingScene::init() {
    return initWithBgFileName("UI/loadingbg.png");
}

void WaitingScene::enter() {
    GameLayerBase::enter();
    log("WaitingScene: the %s pack is still arriving", resourcePackName(m_pack));
    wantResources(m_pack);
    schedule(&WaitingScene::_check, 0.1f);
}

void WaitingScene::_check(float /*dt*/) {
    if (!resourcesArrived(m_pack) || !m_then) return;
    unschedule(&WaitingScene::_check);
    // Moved to a local first: the call may replace this scene, and the function must outlive the
    // layer that held it.
    auto then = std::move(m_then);
    m_then = nullptr;
    then();
}
