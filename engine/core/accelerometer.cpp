#include "engine/core/accelerometer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

void Accelerometer::addHandler(AccelerationHandler* handler) {
    if (!handler) {
        reportMisuse("Accelerometer::addHandler: null handler");
        return;
    }
    if (hasHandler(handler)) {
        reportMisuse("Accelerometer::addHandler: handler %p is already registered",
                     static_cast<void*>(handler));
        return;
    }
    entries_.push_back(std::make_shared<Entry>(Entry{handler}));
}

void Accelerometer::removeHandler(AccelerationHandler* handler) {
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->handler != handler) return false;
        e->alive = false;
        return true;
    });
}

void Accelerometer::removeAllHandlers() {
    for (auto& e : entries_) e->alive = false;
    entries_.clear();
}

bool Accelerometer::hasHandler(AccelerationHandler* handler) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const std::shared_ptr<Entry>& e) { return e->handler == handler; });
}

void Accelerometer::dispatch(const Acceleration& reading) {
    latest_ = reading;
    std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->alive) e->handler->accelerated(reading);
    }
}

void Accelerometer::repeat() {
    if (latest_) dispatch(*latest_);
}

}  // namespace engine
