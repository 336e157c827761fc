// The registrations of a dispatcher (touch, keypad, accelerometer,
// notifications), which the handlers it calls may change while it walks
// them: a walk goes over a snapshot, and a registration removed meanwhile is
// marked dead in every snapshot that holds it, so it is not called again.
// Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class HandlerList {
  public:
    struct Slot {
        T value;
        bool alive = true;
    };
    using SlotPtr = std::shared_ptr<Slot>;

    void add(T value) { slots_.push_back(std::make_shared<Slot>(Slot{std::move(value)})); }

    // Inserts before the first registration `goesBefore` accepts (at the end
    // when it accepts none).
    template <class Pred>
    void insertBefore(T value, Pred goesBefore) {
        auto at = std::find_if(slots_.begin(), slots_.end(),
                               [&](const SlotPtr& s) { return goesBefore(s->value); });
        slots_.insert(at, std::make_shared<Slot>(Slot{std::move(value)}));
    }

    // Removes every registration `match` accepts; it is dead in every
    // snapshot already taken.
    template <class Pred>
    void removeIf(Pred match) {
        std::erase_if(slots_, [&](const SlotPtr& s) {
            if (!match(s->value)) return false;
            s->alive = false;
            return true;
        });
    }

    void clear() {
        for (auto& s : slots_) s->alive = false;
        slots_.clear();
    }

    template <class Pred>
    bool any(Pred match) const {
        return std::any_of(slots_.begin(), slots_.end(),
                           [&](const SlotPtr& s) { return match(s->value); });
    }

    size_t size() const { return slots_.size(); }

    // The registrations as they are now, to walk while handlers change the
    // list; check `alive` before each call.
    std::vector<SlotPtr> snapshot() const { return slots_; }

    // Calls f(value) for each registration of the snapshot still alive when
    // its turn comes.
    template <class F>
    void forEachAlive(F f) const {
        for (const SlotPtr& s : snapshot()) {
            if (s->alive) f(s->value);
        }
    }

  private:
    std::vector<SlotPtr> slots_;
};

}  // namespace engine
