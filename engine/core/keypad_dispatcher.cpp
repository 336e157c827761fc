#include "engine/core/keypad_dispatcher.h"

#include <algorithm>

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
    entries_.push_back(std::make_shared<Entry>(Entry{handler}));
}

void KeypadDispatcher::removeHandler(KeypadHandler* handler) {
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->handler != handler) return false;
        e->alive = false;
        return true;
    });
}

void KeypadDispatcher::removeAllHandlers() {
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
}

bool KeypadDispatcher::hasHandler(KeypadHandler* handler) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const std::shared_ptr<Entry>& e) { return e->handler == handler; });
}

template <typename F>
void KeypadDispatcher::each(F f) {
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->alive) f(e->handler);
    }
}

void KeypadDispatcher::backKey() {
    each([](KeypadHandler* h) { h->backKeyPressed(); });
}

void KeypadDispatcher::menuKey() {
    each([](KeypadHandler* h) { h->menuKeyPressed(); });
}

}  // namespace engine
