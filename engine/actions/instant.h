// Actions that happen at once: calling back into the game, leaving the tree.
#pragma once

#include <functional>
#include <type_traits>

#include "engine/actions/action.h"

namespace engine {

// Calls a function when it runs, once per start. A member callback on a
// Ref-counted object keeps that object alive until the action is gone; other
// objects are plain pointers that the caller keeps alive.
class CallFunction : public InstantAction {
  public:
    static CallFunction* create(std::function<void()> fn);
    // Receives the node the action runs on.
    static CallFunction* create(std::function<void(Node*)> fn);

    template <typename T>
    static CallFunction* create(T* object, void (T::*method)()) {
        if (!object || !method) return create(std::function<void()>{});
        return make(keepAlive(object), [object, method](Node*) { (object->*method)(); });
    }

    template <typename T>
    static CallFunction* create(T* object, void (T::*method)(Node*)) {
        if (!object || !method) return create(std::function<void()>{});
        return make(keepAlive(object), [object, method](Node* n) { (object->*method)(n); });
    }

  protected:
    void fire() override;

  private:
    CallFunction(Ref* keep, std::function<void(Node*)> fn);

    template <typename T>
    static Ref* keepAlive(T* object) {
        if constexpr (std::is_base_of_v<Ref, T>) {
            return object;
        } else {
            return nullptr;
        }
    }

    static CallFunction* make(Ref* keep, std::function<void(Node*)> fn);

    RefPtr<Ref> keep_;
    std::function<void(Node*)> fn_;
};

// Takes the node out of its parent; with `cleanup` its actions and timers go
// too (the node is usually freed after the frame).
class RemoveSelf : public InstantAction {
  public:
    static RemoveSelf* create(bool cleanup = true);

  protected:
    void fire() override;

  private:
    explicit RemoveSelf(bool cleanup);

    bool cleanup_;
};

}  // namespace engine
