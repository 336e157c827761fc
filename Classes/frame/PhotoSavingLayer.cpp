/*
 * Polls the save ticket each frame while on stage; enter() and exit() keep the shared count of
 * waiting layers in balance.
 */
#include "Classes/frame/PhotoSavingLayer.h"

#include <utility>

#include "engine/core/ref.h"

int PhotoSavingLayer::s_iWaiting = 0;

PhotoSavingLayer* PhotoSavingLayer::create(engine::SaveTicket ticket,
                                           std::function<void(bool)> done) {
    auto* layer = new PhotoSavingLayer();
    layer->autorelease();
    // Already autoreleased, so a failed init needs no release here.
    if (!layer->init()) return nullptr;
    layer->m_tTicket = std::move(ticket);
    layer->m_tDone = std::move(done);
    return layer;
}

void PhotoSavingLayer::enter() {
    ExtensionLayer::enter();
    // The flag lets each layer count once, however often enter() runs.
    if (!m_bOnStage) {
        m_bOnStage = true;
        ++s_iWaiting;
    }
    scheduleUpdate();
}

void PhotoSavingLayer::exit() {
    unscheduleUpdate();
    if (m_bOnStage) {
        m_bOnStage = false;
        --s_iWaiting;
    }
    ExtensionLayer::exit();
}

void PhotoSavingLayer::update(float) {
    const engine::SaveOutcome outcome = engine::checkSave(m_tTicket);
    if (outcome == engine::SaveOutcome::Pending) return;
    // Leaving the parent may drop the last reference; this one keeps the layer alive until done
    // returns.
    engine::RefPtr<PhotoSavingLayer> keep(this);
    std::function<void(bool)> done = std::move(m_tDone);
    m_tDone = nullptr;
    removeFromParent(true);
    if (done) done(outcome == engine::SaveOutcome::Saved);
}
