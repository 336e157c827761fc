#include "engine/core/notification_center.h"

#include <algorithm>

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
    auto entry = std::make_shared<Entry>();
    entry->observer = observer;
    entry->name = name;
    entry->callback = std::move(callback);
    entries_.push_back(std::move(entry));
}

void NotificationCenter::removeObserver(void* observer, const std::string& name) {
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->observer != observer || e->name != name) return false;
        e->alive = false;
        return true;
    });
}

void NotificationCenter::removeAllObservers(void* observer) {
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->observer != observer) return false;
        e->alive = false;
        return true;
    });
}

void NotificationCenter::removeEverything() {
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
}

bool NotificationCenter::hasObserver(void* observer, const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const std::shared_ptr<Entry>& e) {
        return e->observer == observer && e->name == name;
    });
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    EventStream::shared().emit("notification", {{"name", name}});
    // Walk a snapshot: observers may add and remove registrations, their own
    // or others', while we call them. The entries are shared, so a removal
    // flips `alive` on the copy we hold too.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (auto& e : entries_) {
        if (e->name == name) snapshot.push_back(e);
    }
    for (auto& e : snapshot) {
        if (e->alive && e->callback) {
            // The callback object may be destroyed by its own removal;
            // hold a copy while it runs.
            Callback callback = e->callback;
            callback(object);
        }
    }
}

}  // namespace engine
