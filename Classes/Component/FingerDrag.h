// How a dragged piece follows a finger. The finger's movement is measured in
// the space the piece's position lives in (its parent's), so a piece on a
// scaled picture stays under the finger on every screen shape; a piece may
// follow one axis only, or a share of the finger's movement. One finger drags
// at a time: the first to grab the piece keeps it until it lifts.
#pragma once

#include "engine/core/geometry.h"

namespace engine {
class Node;
class Touch;
}  // namespace engine

class FingerDrag {
  public:
    // The share of the finger's movement the piece makes on each axis:
    // 1 keeps it under the finger, 0 drops the axis, 0.5 is half speed.
    struct Follow {
        float x = 1;
        float y = 1;
    };
    static constexpr Follow kFree{1, 1};
    static constexpr Follow kSideways{1, 0};
    static constexpr Follow kUpDown{0, 1};

    explicit FingerDrag(Follow follow = kFree) : m_tFollow(follow) {}

    // The finger's movement since its previous event in `space`'s
    // coordinates; in world points when there is no space.
    static engine::Vec2 fingerStep(const engine::Node* space, const engine::Touch& touch);
    // The touch's point in `space`'s coordinates (world points without one).
    static engine::Vec2 pointIn(const engine::Node* space, const engine::Touch& touch);
    // Whether the touch lands in the piece's touch area: its bounding box,
    // widened to a fingertip where the picture is smaller
    // (engine/nodes/touch_area.h); a piece off the stage (no parent) is
    // never hit.
    static bool hits(const engine::Node& piece, const engine::Touch& touch);

    // The touch becomes the dragging finger unless another finger already
    // is; true when it did.
    bool grab(const engine::Touch& touch);
    bool isHeld() const { return m_iTouchId >= 0; }
    bool holds(const engine::Touch* touch) const;
    // True when `touch` was the dragging finger; the piece is free again.
    bool release(const engine::Touch* touch);
    // Forgets the finger without it lifting (the piece left the stage).
    void reset() { m_iTouchId = -1; }

    // Where the piece goes for the finger's latest movement: its position
    // plus that movement in its parent's space, times the follow shares.
    engine::Vec2 candidate(const engine::Node& piece, const engine::Touch& touch) const;
    // The finger's travel since it grabbed the piece, in the piece's
    // parent's space (the follow shares are not applied).
    engine::Vec2 travel(const engine::Node& piece, const engine::Touch& touch) const;

  private:
    Follow m_tFollow;
    int m_iTouchId = -1;
};
