// Named broadcasts between parts of the game that do not know each other
// (pause and resume, app focus). Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handler_list.h"

namespace engine {

class Ref;

class NotificationCenter {
  public:
    static NotificationCenter& shared();

    using Callback = std::function<void(Ref* object)>;

    // `observer` only identifies the registration; it is never dereferenced.
    // A second registration of the same observer for the same name is
    // ignored with a log line (the first callback stays).
    void addObserver(void* observer, const std::string& name, Callback callback);
    void removeObserver(void* observer, const std::string& name);
    void removeAllObservers(void* observer);

    // Calls every observer of `name`, oldest first, and emits a
    // "notification" event. Observers removed during the post are not called
    // afterwards in it; observers added during it are called from the next
    // post on.
    void post(const std::string& name, Ref* object = nullptr);

    bool hasObserver(void* observer, const std::string& name) const;
    size_t observerCount() const { return observers_.size(); }

    // Drops every observer (tests, between runs).
    void removeEverything();

  private:
    struct Observer {
        void* observer;
        std::string name;
        Callback callback;
    };
    HandlerList<Observer> observers_;
};

}  // namespace engine
