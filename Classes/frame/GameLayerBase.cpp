#include "Classes/frame/GameLayerBase.h"

#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/GameManager.h"
#include "Classes/app/KeypadDispatchCenter.h"
#include "Classes/frame/Dialog.h"
#include "Classes/frame/PhotoSavingLayer.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"

bool GameLayerBase::initWithBgFileName(const std::string& fileName) {
    if (!engine::Layer::init()) return false;
    // Covering the screen, the background is drawn larger than the screen's
    // scale on any shape but 4:3; decoded for that scale alone, it would be
    // stretched and blurred.
    engine::TextureCache::shared().add(fileName, ScreenLayout::getRealDesignScale());
    m_pBg = NodeHelper::addSprite(fileName, this, 0, 0);
    if (!m_pBg) {
        engine::logWarning("GameLayerBase: background %s missing, using an empty one",
                           fileName.c_str());
        m_pBg = engine::Sprite::create();
        addChild(m_pBg, 0, 0);
    }
    ScreenLayout::cover(m_pBg);
    engine::logDebug("m_pBg--------->%f", ScreenLayout::getRealDesignScale());
    return true;
}

void GameLayerBase::enter() {
    engine::Layer::enter();
    engine::logDebug("GameLayerBase::onEnter x%p", static_cast<void*>(this));
    KeypadDispatchCenter::getInstance()->addDelegate(this);
    auto& center = engine::NotificationCenter::shared();
    center.addObserver(this, "PauseGame", [this](engine::Ref*) { onPause(); });
    center.addObserver(this, "ResumeGame", [this](engine::Ref*) { onResume(); });
}

void GameLayerBase::exit() {
    KeypadDispatchCenter::getInstance()->removeDelegate(this);
    engine::logDebug("GameLayerBase::onExit x%p", static_cast<void*>(this));
    auto& center = engine::NotificationCenter::shared();
    center.removeObserver(this, "PauseGame");
    center.removeObserver(this, "ResumeGame");
    engine::Layer::exit();
}

void GameLayerBase::onPause() {
    pauseTimersAndActions();
    if (m_pBg) m_pBg->pauseTimersAndActions();
    // The pause can freeze a blink in its hidden half, and with it the
    // dialog that now holds every touch: whoever is asked must see the
    // question.
    if (_hasDialog()) {
        // A hidden ancestor hides everything below it, so the walk goes from this layer up to the
        // root.
        for (engine::Node* n = this; n; n = n->parent()) n->setVisible(true);
    }
}

// Looks at direct children only, which is where onBackKeyPressed puts its dialog.
bool GameLayerBase::_hasDialog() const {
    for (const engine::Node* child : children())
        if (dynamic_cast<const Dialog*>(child)) return true;
    return false;
}

void GameLayerBase::_bringToFrontForDialog() {
    engine::Node* holder = parent();
    // A second raise is refused, as it would overwrite the resting order with the raised one.
    if (!holder || m_bRaisedForDialog) return;
    int top = zOrder();
    // Ends one above the highest sibling that is level with the layer or over it: at 3 with
    // siblings at 3 and 10, top goes to 4 and then 11.
    for (const engine::Node* sibling : holder->children())
        if (sibling != this && sibling->zOrder() >= top) top = sibling->zOrder() + 1;
    // Already in front: the flag stays down, so there is nothing to restore later.
    if (top == zOrder()) return;
    m_iRestingZ = zOrder();
    m_bRaisedForDialog = true;
    holder->reorderChild(this, top);
}

void GameLayerBase::_restoreAfterDialog() {
    if (!m_bRaisedForDialog) return;
    m_bRaisedForDialog = false;
    if (parent()) parent()->reorderChild(this, m_iRestingZ);
}

void GameLayerBase::onResume() {
    resumeTimersAndActions();
    if (m_pBg) m_pBg->resumeTimersAndActions();
}

void GameLayerBase::onBackKeyPressed() {
    engine::logDebug("keyBackClicked");
    if (Dialog::isNoticeShowing() || PhotoSavingLayer::isWaiting()) {
        // The child pressed back while a notice popped in or stood there, or
        // while the photo whose notice comes next was written: it has nothing
        // to decide, so the press is not lost but waits for the notice to be
        // answered.
        if (!m_bBackHeld) {
            m_bBackHeld = true;
            engine::log("keyBackClicked: held until the notice is answered");
            schedule(&GameLayerBase::_askHeldBack);
        }
        return;
    }
    Dialog* dialog = Dialog::create({650, 400}, reinterpret_cast<void*>(1), 2);
    if (!dialog) {
        engine::logDebug("keyBackClicked: a question is already up");
        return;
    }
    dialog->setContentText("Are you sure you want to start over?");
    dialog->setPositiveButtonText("YES");
    dialog->setNegativeButtonText("NO");
    dialog->setCallback(this);
    addChild(dialog, 9999);
    // A sub-game lies under its scene's button bar; the dim and the dialog
    // must cover the bar, whose buttons cannot answer while it is up.
    _bringToFrontForDialog();
}

void GameLayerBase::_askHeldBack(float) {
    if (GameManager::getInstance()->getDialogIsShowing() || PhotoSavingLayer::isWaiting()) return;
    unschedule(&GameLayerBase::_askHeldBack);
    m_bBackHeld = false;
    onBackKeyPressed();
}

void GameLayerBase::onNegativeClick(void*) {
    _restoreAfterDialog();
}

void GameLayerBase::onPositiveClick(void*) {
    GameController::getInstance()->enterHomeScene();
    AdvertiseAdapter::showInterstitial(1);
}
