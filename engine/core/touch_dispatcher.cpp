#include "engine/core/touch_dispatcher.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/nodes/touch_area.h"

namespace engine {

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addHandler(TouchHandler* handler, int priority, bool swallows,
                                 const Node* picture) {
    if (!handler) {
        reportMisuse("TouchDispatcher::addHandler: null handler");
        return;
    }
    if (hasHandler(handler)) {
        reportMisuse("TouchDispatcher::addHandler: handler %p is already registered",
                     static_cast<void*>(handler));
        return;
    }
    // Asking order: priority ascending, then newest first. Dispatches walk a
    // copy of this list, so inserting here never disturbs one in progress.
    entries_.insertBefore(Entry{handler, priority, swallows, nextOrder_++, picture},
                          [&](const Entry& e) { return e.priority >= priority; });
}

void TouchDispatcher::removeHandler(TouchHandler* handler) {
    // Dead in every snapshot and claim list that holds it too.
    entries_.removeIf([&](const Entry& e) { return e.handler == handler; });
}

void TouchDispatcher::removeAllHandlers() {
    entries_.clear();
}

bool TouchDispatcher::hasHandler(TouchHandler* handler) const {
    return entries_.any([&](const Entry& e) { return e.handler == handler; });
}

size_t TouchDispatcher::handlerCount() const {
    return entries_.size();
}

void TouchDispatcher::touchDown(int id, Vec2 location) {
    if (touches_.count(id)) {
        logWarning(
            "TouchDispatcher: touch %d went down again without going up; cancelling the old one",
            id);
        touchCancel(id);
    }
    if (placeFilter_ && !placeFilter_(location)) return;
    // Held here as well: a handler may cancel this id from inside touchBegan.
    std::shared_ptr<Touch> held = std::make_shared<Touch>(id, location);
    touches_[id].touch = held;
    Touch* touch = held.get();

    const std::vector<Claim> asked = entries_.snapshot();
    // Measured before anyone is asked, so that what a claim changes does not
    // shift the contest.
    std::vector<float> reach(asked.size(), kReachAnywhere);
    float nearest = kOutOfReach;
    for (size_t i = 0; i < asked.size(); ++i) {
        const Entry& entry = asked[i]->value;
        if (!asked[i]->alive || (gate_ && !gate_(entry.handler)) ||
            !entry.handler->acceptsTouches())
            continue;
        reach[i] = reachOf(entry, location);
        if (reach[i] >= 0) nearest = std::min(nearest, reach[i]);
    }

    std::vector<Claim> claimers;
    for (size_t i = 0; i < asked.size(); ++i) {
        const Claim& e = asked[i];
        if (!e->alive) continue;
        if (gate_ && !gate_(e->value.handler)) continue;
        if (reach[i] >= 0 && reach[i] > nearest) continue;
        if (!e->value.handler->touchBegan(touch)) continue;
        // The handler may have removed itself while claiming; then it gets
        // nothing more, the claim included.
        if (!e->alive) continue;
        claimers.push_back(e);
        if (e->value.swallows) break;
    }
    // A handler may have cancelled or restarted this id from its callback.
    auto it = touches_.find(id);
    if (it == touches_.end() || it->second.touch.get() != touch) return;
    if (claimers.empty()) {
        touches_.erase(it);  // nobody wants it: forget it at once
        return;
    }
    it->second.claimers = std::move(claimers);
}

float TouchDispatcher::reachOf(const Entry& entry, Vec2 location) {
    return entry.picture ? touchReach(*entry.picture, location)
                         : entry.handler->touchReach(location);
}

void TouchDispatcher::touchMove(int id, Vec2 location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second.touch->moveTo(location);
    deliver(id, Phase::Moved);
}

void TouchDispatcher::touchUp(int id, Vec2 location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Vec2 last = it->second.touch->location();
    if (last.x != location.x || last.y != location.y) it->second.touch->moveTo(location);
    deliver(id, Phase::Ended);
}

void TouchDispatcher::touchCancel(int id) {
    if (!touches_.count(id)) return;
    deliver(id, Phase::Cancelled);
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<int> ids;
    for (auto& [id, active] : touches_) ids.push_back(id);
    for (int id : ids) touchCancel(id);
}

void TouchDispatcher::deliver(int id, Phase phase) {
    auto it = touches_.find(id);
    // The touch must outlive the callbacks even if a handler starts a new
    // touch with the same id, and an ending touch leaves the map first so
    // that it is gone by the time handlers hear of its end.
    std::shared_ptr<Touch> held = it->second.touch;
    Touch* touch = held.get();
    std::vector<Claim> claimers = it->second.claimers;
    if (phase != Phase::Moved) touches_.erase(it);
    for (auto& e : claimers) {
        if (!e->alive) continue;
        switch (phase) {
            case Phase::Moved:
                e->value.handler->touchMoved(touch);
                break;
            case Phase::Ended:
                e->value.handler->touchEnded(touch);
                break;
            case Phase::Cancelled:
                e->value.handler->touchCancelled(touch);
                break;
        }
        // A move handler may end or cancel this touch from inside; the rest
        // of the claimers then have heard its end already.
        if (phase == Phase::Moved) {
            auto again = touches_.find(id);
            if (again == touches_.end() || again->second.touch.get() != touch) break;
        }
    }
}

}  // namespace engine
