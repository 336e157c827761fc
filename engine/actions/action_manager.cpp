#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/core/log.h"
#include "engine/nodes/node.h"

namespace engine {

ActionManager* ActionManager::create() {
    auto* manager = new ActionManager();
    manager->autorelease();
    return manager;
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Nothing runs any more, so nothing is stopped: just let go.
    for (Element* e : elements_) {
        for (Action* a : e->actions) {
            if (a) dead_.push_back(a);
        }
        dead_.push_back(e->target);
        delete e;
    }
    elements_.clear();
    byTarget_.clear();
    for (Ref* r : dead_) r->release();
}

ActionManager::Element* ActionManager::find(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action) {
        reportMisuse("ActionManager::addAction: null action");
        return;
    }
    if (!target) {
        reportMisuse("ActionManager::addAction: null target");
        return;
    }
    if (action->target()) {
        reportMisuse("ActionManager::addAction: the action already runs on a node");
        return;
    }
    Element* e = find(target);
    if (!e) {
        e = new Element();
        e->target = target;
        e->paused = paused;
        target->retain();
        elements_.push_back(e);
        byTarget_.emplace(target, e);
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Takes the action out of its slot, stops it and queues it for release. The
// slot stays (as null) so that a tick walking this element keeps its place.
void ActionManager::detach(Element* e, std::size_t index) {
    Action* a = e->actions[index];
    e->actions[index] = nullptr;
    e->hasHoles = true;
    dirty_ = true;
    dead_.push_back(a);
    a->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->target();
    Element* e = target ? find(target) : nullptr;
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == action) {
            detach(e, i);
            break;
        }
    }
    collect();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kNoTag) {
        reportMisuse("ActionManager::removeActionByTag: no tag given");
        return;
    }
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        Action* a = e->actions[i];
        if (a && a->tag() == tag) {
            detach(e, i);
            break;
        }
    }
    collect();
}

void ActionManager::removeAllActions(Node* target) {
    if (!target) {
        reportMisuse("ActionManager::removeAllActions: null target");
        return;
    }
    Element* e = find(target);
    if (!e) return;
    // A stopped action may run new ones on the node; those stay.
    std::size_t n = e->actions.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (e->actions[i]) detach(e, i);
    }
    collect();
}

void ActionManager::removeAllActions() {
    std::size_t n = elements_.size();
    for (std::size_t k = 0; k < n; ++k) {
        Element* e = elements_[k];
        std::size_t m = e->actions.size();
        for (std::size_t i = 0; i < m; ++i) {
            if (e->actions[i]) detach(e, i);
        }
    }
    collect();
}

Action* ActionManager::actionByTag(int tag, Node* target) const {
    if (tag == Action::kNoTag) {
        reportMisuse("ActionManager::actionByTag: no tag given");
        return nullptr;
    }
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a && a->tag() == tag) return a;
    }
    return nullptr;
}

void ActionManager::screenChanged(Node* target, const Replacement& change) {
    Element* e = find(target);
    if (!e) return;
    // By index: an action's own answer never adds to the list, but a slot
    // may be emptied by a removal meanwhile.
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (Action* a = e->actions[i]) a->screenChanged(change);
    }
}

std::size_t ActionManager::runningActionCount(Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    std::size_t n = 0;
    for (Action* a : e->actions) n += a ? 1 : 0;
    return n;
}

std::size_t ActionManager::runningActionCount() const {
    std::size_t n = 0;
    for (Element* e : elements_) {
        for (Action* a : e->actions) n += a ? 1 : 0;
    }
    return n;
}

void ActionManager::shiftActions(Node* target, Vec2 delta) {
    Element* element = find(target);
    if (!element) return;
    for (Action* action : element->actions)
        if (action) action->shiftBy(delta);
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::tick(float dt) {
    if (ticking_) {
        reportMisuse("ActionManager::tick: called again from inside a tick");
        return;
    }
    // A callback may drop the last reference to whoever owns this manager.
    retain();
    ticking_ = true;
    // Elements and actions added during the walk sit past these counts and
    // wait for the next tick. Removals leave null slots, so indices hold.
    const std::size_t elementCount = elements_.size();
    for (std::size_t k = 0; k < elementCount; ++k) {
        Element* e = elements_[k];
        const std::size_t actionCount = e->actions.size();
        for (std::size_t i = 0; i < actionCount && !e->paused; ++i) {
            Action* a = e->actions[i];
            if (!a) continue;
            a->step(dt);
            if (e->actions[i] == a && a->isDone()) detach(e, i);
        }
    }
    ticking_ = false;
    collect();
    release();
}

// Compacts the lists and releases what was removed, once no walk is running.
void ActionManager::collect() {
    if (ticking_ || collecting_) return;
    collecting_ = true;
    while (dirty_ || !dead_.empty()) {
        if (dirty_) {
            dirty_ = false;
            std::size_t out = 0;
            for (std::size_t k = 0; k < elements_.size(); ++k) {
                Element* e = elements_[k];
                if (e->hasHoles) {
                    e->hasHoles = false;
                    auto& v = e->actions;
                    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
                }
                if (e->actions.empty()) {
                    byTarget_.erase(e->target);
                    dead_.push_back(e->target);
                    delete e;
                } else {
                    elements_[out++] = e;
                }
            }
            elements_.resize(out);
        }
        // Releasing may destroy nodes and actions whose destructors call back
        // in here; those land in dead_ again and go round the loop.
        releasing_.swap(dead_);
        for (Ref* r : releasing_) r->release();
        releasing_.clear();
    }
    collecting_ = false;
}

}  // namespace engine
