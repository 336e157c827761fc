// Fits the 1024 x 768 design onto any screen: the real design size that
// no-border scaling needs, and placing nodes at design coordinates, optionally
// pinned to an edge of the visible area.
#pragma once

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
    // Called once at launch with the frame size in pixels and the design size.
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

  private:
    static engine::Size s_tDesignSize;
    static engine::Size s_tFrameSize;
    static float s_fRealDesignScale;
    static engine::Size s_tRealDesignSize;
    static engine::Vec2 s_tDesignOffset;
    static engine::Vec2 s_tTopLeftOffset;
};
