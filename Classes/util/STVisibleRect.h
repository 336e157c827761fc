// Fits the 1024 x 768 design onto any screen: the real design size that
// no-border scaling needs, and placing nodes at design coordinates, optionally
// pinned to an edge of the visible area.
#pragma once

#include "engine/core/geometry.h"

namespace engine {
class Node;
}

namespace namespaceST {

class STVisibleRect {
public:
    // Called once at launch with the frame size in pixels and the design size.
    static void setupVisibleRect(const engine::Size& frameSize, const engine::Size& designSize);

    static engine::Size getDesignSize();
    static engine::Vec2 getDesignCeneter();
    static engine::Size getFrameSize();
    static engine::Size getRealDesignSize();
    static float getRealDesignScale();
    static engine::Vec2 getDesignOffset();

    // Design (x, y) plus the design offset; `top` / `bottom` / `left` pin the
    // node's distance to that edge of the visible area.
    static void setPosition(engine::Node* node, float x, float y, bool top = false,
                            bool bottom = false, bool left = false);
    static void setPositionWithRetainOffset(engine::Node* node, float x, float y,
                                            bool top = false, bool bottom = false);

private:
    static engine::Size s_designSize;
    static engine::Size s_frameSize;
    static float s_realDesignScale;
    static engine::Size s_realDesignSize;
    static engine::Vec2 s_designOffset;
    static engine::Vec2 s_topLeftOffset;
};

}  // namespace namespaceST
