// Small node-building helpers most scenes use: sprites, three-state menu
// items from one picture, the centre of a node and the millisecond clock.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/geometry.h"

namespace engine {
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

class NodeHelper {
  public:
    // The sprite, added to `parent` (when there is one) at `zOrder` with `tag`.
    // Null, with a log line naming the file, when the picture cannot be loaded.
    static engine::Sprite* addSprite(const std::string& fileName, engine::Node* parent, int zOrder,
                                     int tag);

    // A button of one picture: the pressed and disabled looks are the same
    // picture darkened to (166, 166, 166). No callback yet. Null when the
    // picture cannot be loaded.
    static engine::MenuItemImage* menuItemSprite(const std::string& fileName);

    // Moves `node` under `newParent` at `z`, its running actions and timers
    // going with it (a vehicle leaving the garage keeps its rumble). The
    // second form first puts it at `position`, in the new parent's space.
    static void reparent(engine::Node* node, engine::Node* newParent, int z = 0);
    static void reparent(engine::Node* node, engine::Node* newParent, int z, engine::Vec2 position);

    // Half the node's content size, in its own space; (0, 0) for null.
    static engine::Vec2 getNodeCenterLocal(const engine::Node* node);

    // Wall-clock milliseconds in 32-bit arithmetic: wraps modulo 2^32 and may
    // be negative. Only good for names and differences, never for ordering
    // across a wrap.
    static int32_t milliSecondNow();

    // Wall-clock milliseconds since the epoch in 64 bits: no wrap for
    // millions of years and never negative (a clock set before 1970 reads 0).
    // Names that must sort by time and read as a number use this one.
    static uint64_t milliSecondsSinceEpoch();

    // The time-of-day source behind both clocks (seconds and microseconds
    // since the epoch). Tests swap it for a fixed clock; null restores the
    // system's.
    struct TimeOfDay {
        int64_t seconds;
        int64_t microseconds;
    };
    using TimeOfDayFunction = TimeOfDay (*)();
    static void setTimeOfDayFunction(TimeOfDayFunction fn);

  private:
    static TimeOfDayFunction s_pTimeOfDay;
};
