/*
 * Forwards each key press to the registered handlers through HandlerList, which supplies the
 * snapshot walk, and guards registration so that a null or repeated handler is reported and left
 * out.
 */
#include "engine/core/keypad_dispatcher.h"

#include "engine/core/log.h"

namespace engine {

void KeypadDispatcher::addHandler(KeypadHandler* handler) {
    if (!handler) {
        reportMisuse("KeypadDispatcher::addHandler: null handler");
        return;
    }
    if (hasHandler(handler)) {
        reportMisuse("KeypadDispatcher::addHandler: handler %p is already registered",
                     static_cast<void*>(handler));
        return;
    }
    handlers_.add(handler);
}

void KeypadDispatcher::removeHandler(KeypadHandler* handler) {
    // Matches by address; a null or unregistered handler matches nothing, so the call then has no
    // effect.
    handlers_.removeIf([&](KeypadHandler* h) { return h == handler; });
}

void KeypadDispatcher::removeAllHandlers() {
    handlers_.clear();
}

bool KeypadDispatcher::hasHandler(KeypadHandler* handler) const {
    return handlers_.any([&](KeypadHandler* h) { return h == handler; });
}

void KeypadDispatcher::backKey() {
    handlers_.forEachAlive([](KeypadHandler* h) { h->backKeyPressed(); });
}

void KeypadDispatcher::menuKey() {
    handlers_.forEachAlive([](KeypadHandler* h) { h->menuKeyPressed(); });
}

}  // namespace engine
