#include "engine/actions/instant.h"

#include <utility>

#include "engine/actions/action_detail.h"
#include "engine/core/log.h"
#include "engine/nodes/node.h"

namespace engine {

CallFunction* CallFunction::create(std::function<void()> fn) {
    if (!fn) {
        logWarning("CallFunction: no function given; the action will do nothing");
        return make(nullptr, {});
    }
    return make(nullptr, [f = std::move(fn)](Node*) { f(); });
}

CallFunction* CallFunction::create(std::function<void(Node*)> fn) {
    if (!fn) logWarning("CallFunction: no function given; the action will do nothing");
    return make(nullptr, std::move(fn));
}

CallFunction* CallFunction::make(Ref* keep, std::function<void(Node*)> fn) {
    return autoreleased(new CallFunction(keep, std::move(fn)));
}

CallFunction::CallFunction(Ref* keep, std::function<void(Node*)> fn)
    : keep_(keep), fn_(std::move(fn)) {}

void CallFunction::fire() {
    // Whoever steps this action (the manager, a sequence) holds it until the
    // step returns, so the function object outlives the call even when the
    // callback stops the action.
    if (fn_) fn_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}

RemoveSelf::RemoveSelf(bool cleanup) : cleanup_(cleanup) {}

void RemoveSelf::fire() {
    target_->removeFromParent(cleanup_);
}

}  // namespace engine
