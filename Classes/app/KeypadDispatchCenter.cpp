#include "Classes/app/KeypadDispatchCenter.h"

#include "Classes/frame/KeypadDelegate.h"
#include "engine/core/log.h"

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
