#include "engine/core/notification_center.h"

#include "engine/core/event_stream.h"
#include "engine/core/log.h"

namespace engine {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(void* observer, const std::string& name, Callback callback) {
    if (hasObserver(observer, name)) {
        logWarning("NotificationCenter: %p already observes \"%s\"; keeping the first", observer,
                   name.c_str());
        return;
    }
    observers_.add(Observer{observer, name, std::move(callback)});
}

void NotificationCenter::removeObserver(void* observer, const std::string& name) {
    observers_.removeIf(
        [&](const Observer& o) { return o.observer == observer && o.name == name; });
}

void NotificationCenter::removeAllObservers(void* observer) {
    observers_.removeIf([&](const Observer& o) { return o.observer == observer; });
}

void NotificationCenter::removeEverything() {
    observers_.clear();
}

bool NotificationCenter::hasObserver(void* observer, const std::string& name) const {
    return observers_.any(
        [&](const Observer& o) { return o.observer == observer && o.name == name; });
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    EventStream::shared().emit("notification", {{"name", name}});
    // Observers may add and remove registrations, their own or others',
    // while we call them (see HandlerList).
    observers_.forEachAlive([&](const Observer& o) {
        if (o.name != name || !o.callback) return;
        // The callback object may be destroyed by its own removal; hold a
        // copy while it runs.
        Callback callback = o.callback;
        callback(object);
    });
}

}  // namespace engine
