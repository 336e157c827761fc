// Fits the 1024 x 768 design onto any screen: the real design size that
// no-border scaling needs, and placing nodes at design coordinates, optionally
// pinned to an edge of the visible area.
#pragma once

#include <functional>

#include "engine/core/geometry.h"

namespace engine {
class Node;
}

// The edges of the visible area a placed node keeps its distance to, combined
// with `|`. There is no right pin: callers pinned to the right edge pass
// x = real design width - distance together with Left.
enum class Pin : unsigned { None = 0, Top = 1, Bottom = 2, Left = 4 };

constexpr Pin operator|(Pin a, Pin b) {
    return static_cast<Pin>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Whether `pins` holds `edge`.
constexpr bool pinned(Pin pins, Pin edge) {
    return (static_cast<unsigned>(pins) & static_cast<unsigned>(edge)) != 0;
}

class ScreenLayout {
  public:
    // Called at launch with the frame size in pixels and the design size, and
    // again whenever the frame size changes (the nodes placed here are then
    // placed again by the rules they keep).
    static void setupVisibleRect(const engine::Size& frameSize, const engine::Size& designSize);

    static engine::Size getDesignSize();
    static engine::Vec2 getDesignCenter();
    static engine::Size getFrameSize();
    static engine::Size getRealDesignSize();
    static float getRealDesignScale();
    static engine::Vec2 getDesignOffset();

    // Puts `node` at design (x, y) plus the design offset, so that with no pin
    // it sits at the same place of the design rectangle on every screen. A pin
    // keeps the node's distance to that edge of the visible area: Top or Bottom
    // shift it by the design offset's y (Top wins when both are given), Left
    // by its x. The shift happens on either axis, even where the visible area
    // does not reach beyond the design rectangle. A null node is ignored.
    static void place(engine::Node* node, float x, float y, Pin pins = Pin::None);
    // Like place(), but Top and Bottom shift only as far as the visible area
    // really reaches past the design rectangle (nothing on wide screens), and
    // both apply when both are given. Left has no effect here.
    static void placeToVisibleEdge(engine::Node* node, float x, float y, Pin pins = Pin::None);
    // A full-screen background: at the design centre, scaled by the real
    // design scale so that it covers the visible area; kept as its rule (on
    // a new shape its scale changes in proportion, so a pulse goes on).
    static void cover(engine::Node* node);

    // A place worked out by the caller from the screen (the visible area's
    // edges, the parent's size): the node goes to where(node) now, and on a
    // new shape moves by as much as where(node) moved, like place(). `where`
    // is called with the node, its parent already placed again.
    static void follow(engine::Node* node, std::function<engine::Vec2(engine::Node&)> where);

    // A node that keeps its place on a picture placed for the screen (a
    // background from cover()): on a new shape it goes with the point of the
    // picture under it, as the picture moves and scales. The picture must be
    // placed before the node (an earlier sibling, or one of an ancestor's)
    // and outlive its place in the scene. A null node or picture is ignored.
    static void keepOnPicture(engine::Node* node, engine::Node* picture);

    // Where place() or placeToVisibleEdge() put a node at design (x, y), for
    // the screen as it is now.
    static engine::Vec2 placedPosition(float x, float y, Pin pins, bool toVisibleEdge);

  private:
    static engine::Size s_tDesignSize;
    static engine::Size s_tFrameSize;
    static float s_fRealDesignScale;
    static engine::Size s_tRealDesignSize;
    static engine::Vec2 s_tDesignOffset;
    static engine::Vec2 s_tTopLeftOffset;
};
