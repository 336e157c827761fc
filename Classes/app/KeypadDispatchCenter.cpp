#include "Classes/app/KeypadDispatchCenter.h"

#include "Classes/frame/KeypadDelegate.h"
#include "Classes/frame/TurnDeviceLayer.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/nodes/layer.h"

KeypadDispatchCenter* KeypadDispatchCenter::getInstance() {
    static KeypadDispatchCenter* instance = new KeypadDispatchCenter();
    return instance;
}

void KeypadDispatchCenter::addDelegate(engine::Ref* object) {
    m_pDelegates.pushBack(object);
    engine::logDebug("KeypadDispatchCenter::addDelegate");
    engine::logDebug("KeypadDispatchCenter::%d", getDelegateCount());
}

void KeypadDispatchCenter::removeDelegate(engine::Ref* object) {
    m_pDelegates.erase(object);
    engine::logDebug("KeypadDispatchCenter::removeDelegate");
    engine::logDebug("KeypadDispatchCenter::%d", getDelegateCount());
}

void KeypadDispatchCenter::onBackKeyPressed() {
    engine::log("KeypadDispatchCenter::keyBackClicked count = %d", getDelegateCount());
    // Under the sign that asks for the device to be turned there is nothing
    // to answer a question with: it takes every touch and hides what lies
    // beneath. The press is let go, so that turned back the game goes on
    // exactly where it was, with no question waiting that nobody asked to see.
    engine::Scene* scene = engine::Director::shared().runningScene();
    if (scene && scene->childByTag(TurnDeviceLayer::kTag)) {
        engine::log("KeypadDispatchCenter: held upright, the back key does nothing");
        return;
    }
    // The newest registration is the layer on top; older ones are asked only
    // when it cannot take the key. Hold a reference: the handler may remove
    // itself (its scene can change) while it runs.
    for (int i = getDelegateCount() - 1; i >= 0; --i) {
        engine::Ref* entry = m_pDelegates.at(static_cast<size_t>(i));
        auto* delegate = dynamic_cast<KeypadDelegate*>(entry);
        if (entry && delegate) {
            engine::RefPtr<engine::Ref> keep(entry);
            delegate->onBackKeyPressed();
            return;
        }
        engine::logDebug("KeypadDispatchCenter::==== Delegate is null ====");
    }
}
