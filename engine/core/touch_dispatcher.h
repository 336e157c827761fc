// Hands each finger to the handlers that want it, in priority order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/handler_list.h"

#include "engine/core/touch.h"

namespace engine {

class Node;

// Rules:
// - A new touch is offered to handlers by priority, lower first; among equal
//   priorities the most recently added handler is asked first.
// - Where the touch areas of small pieces overlap, a handler is not asked
//   when another one's picture lies nearer the finger (a touch on a picture
//   is never taken by a neighbour's margin). A handler's reach is that of
//   the picture it was added with, else its own touchReach(); handlers that
//   answer anywhere are asked as before.
// - A handler claims by returning true from touchBegan. A claiming handler
//   that swallows stops the touch there; one that does not lets the lower
//   handlers be asked too.
// - Moves, the end and a cancel go only to the handlers that claimed that
//   touch id, in the order they claimed it.
// - Handlers may be added and removed at any time, also from inside a
//   callback: a removed handler gets nothing more (not even for a touch it
//   holds), an added one is first asked about the next new touch.
// Main thread only. Handlers are not owned.
class TouchDispatcher {
  public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Adding a handler that is already registered is a misuse (ignored).
    // `picture`, when given, is the node the handler answers touches on; its
    // touch area (engine/nodes/touch_area.h) is the handler's reach. It is
    // not owned and must stay alive while the handler is registered.
    void addHandler(TouchHandler* handler, int priority, bool swallows,
                    const Node* picture = nullptr);
    void removeHandler(TouchHandler* handler);
    void removeAllHandlers();
    bool hasHandler(TouchHandler* handler) const;
    size_t handlerCount() const;

    // Input, world points. A down for an id that is already down cancels the
    // old touch first; moves and ups of unknown ids are ignored.
    void touchDown(int id, Vec2 location);
    void touchMove(int id, Vec2 location);
    void touchUp(int id, Vec2 location);
    void touchCancel(int id);
    // Cancels every finger (the app lost focus).
    void cancelAllTouches();

    // A handler the gate refuses is not offered new touches (a scene on its
    // way out takes no more input). No gate: everyone is asked.
    using Gate = std::function<bool(TouchHandler*)>;
    void setGate(Gate gate) { gate_ = std::move(gate); }
    // A finger that goes down where the filter says no (a bar beside the
    // picture) reaches no handler, nor do its moves and its end.
    using PlaceFilter = std::function<bool(Vec2)>;
    void setPlaceFilter(PlaceFilter filter) { placeFilter_ = std::move(filter); }

    size_t activeTouchCount() const { return touches_.size(); }

  private:
    struct Entry {
        TouchHandler* handler;
        int priority;
        bool swallows;
        uint64_t order;  // higher = added later
        const Node* picture;
    };
    using Claim = HandlerList<Entry>::SlotPtr;
    struct Active {
        std::shared_ptr<Touch> touch;
        std::vector<Claim> claimers;
    };
    enum class Phase { Moved, Ended, Cancelled };

    void deliver(int id, Phase phase);
    static float reachOf(const Entry& entry, Vec2 location);
    HandlerList<Entry> entries_;  // sorted, asking order
    std::map<int, Active> touches_;
    uint64_t nextOrder_ = 1;
    Gate gate_;
    PlaceFilter placeFilter_;
};

}  // namespace engine
