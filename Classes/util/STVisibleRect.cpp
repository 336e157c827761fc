/*
 * Computes how far the design must grow to match the frame's shape and keeps the result in static
 * state that the placing functions read. setupVisibleRect() has to run first; until then the
 * offsets are zero and coordinates pass through unchanged. The two placing functions centre the
 * design in the same way but pin with different offsets, and the boolean versions only translate
 * their flags into pins.
 */
#include "Classes/util/STVisibleRect.h"

#include "engine/nodes/node.h"

namespace namespaceST {

engine::Size STVisibleRect::s_designSize{0, 0};
engine::Size STVisibleRect::s_frameSize{0, 0};
float STVisibleRect::s_realDesignScale = 1.0f;
engine::Size STVisibleRect::s_realDesignSize{0, 0};
engine::Vec2 STVisibleRect::s_designOffset{0, 0};
engine::Vec2 STVisibleRect::s_topLeftOffset{0, 0};

// All four lengths must be above zero, as each ends up in a divisor. A 2048 x 768 frame with a
// 1024 x 768 design gives sx 2, sy 1 and r 2: the real design size is 2048 x 1536, the design
// offset (512, 384) and the top-left offset (512, 0). Equal ratios take the second branch with r 1
// and leave every offset at zero.
void STVisibleRect::setupVisibleRect(const engine::Size& frameSize,
                                     const engine::Size& designSize) {
    s_designSize = designSize;
    s_frameSize = frameSize;
    float sx = frameSize.width / designSize.width;
    float sy = frameSize.height / designSize.height;
    float r;
    if (sx > sy) {
        r = sx / sy;
        s_topLeftOffset = {designSize.width * (r - 1.0f) * 0.5f, 0.0f};
    } else {
        r = sy / sx;
        s_topLeftOffset = {0.0f, designSize.height * (r - 1.0f) * 0.5f};
    }
    s_realDesignScale = r;
    s_realDesignSize = {r * designSize.width, r * designSize.height};
    s_designOffset = {(s_realDesignSize.width - designSize.width) * 0.5f,
                      (s_realDesignSize.height - designSize.height) * 0.5f};
}

engine::Size STVisibleRect::getDesignSize() { return s_designSize; }

engine::Vec2 STVisibleRect::getDesignCeneter() {
    return {s_designSize.width * 0.5f, s_designSize.height * 0.5f};
}

engine::Size STVisibleRect::getFrameSize() { return s_frameSize; }
engine::Size STVisibleRect::getRealDesignSize() { return s_realDesignSize; }
float STVisibleRect::getRealDesignScale() { return s_realDesignScale; }
engine::Vec2 STVisibleRect::getDesignOffset() { return s_designOffset; }

// Pins to the edges of the real design size. With a design offset of (512, 384), y 768 becomes
// 1152 unpinned and 1536 pinned to the top, while a left pin cancels the x offset. Top wins when
// both vertical pins are given.
void STVisibleRect::place(engine::Node* node, float x, float y, Pin pins) {
    if (!node) return;
    float X = x + s_designOffset.x;
    float Y = y + s_designOffset.y;
    if (pinned(pins, Pin::Top)) {
        Y += s_designOffset.y;
    } else if (pinned(pins, Pin::Bottom)) {
        Y -= s_designOffset.y;
    }
    if (pinned(pins, Pin::Left)) X -= s_designOffset.x;
    node->setPosition(X, Y);
}

// Uses the top-left offset for pinning, whose y is zero on frames wider than the design, so there
// a vertical pin changes nothing. Top and bottom together cancel out, and a left pin is ignored.
void STVisibleRect::placeToVisibleEdge(engine::Node* node, float x, float y, Pin pins) {
    if (!node) return;
    float X = x + s_designOffset.x;
    float Y = y + s_designOffset.y;
    if (pinned(pins, Pin::Top)) Y += s_topLeftOffset.y;
    if (pinned(pins, Pin::Bottom)) Y -= s_topLeftOffset.y;
    node->setPosition(X, Y);
}

void STVisibleRect::setPosition(engine::Node* node, float x, float y, bool top, bool bottom,
                                bool left) {
    place(node, x, y,
          (top ? Pin::Top : Pin::None) | (bottom ? Pin::Bottom : Pin::None) |
              (left ? Pin::Left : Pin::None));
}

void STVisibleRect::setPositionWithRetainOffset(engine::Node* node, float x, float y, bool top,
                                                bool bottom) {
    placeToVisibleEdge(node, x, y,
                       (top ? Pin::Top : Pin::None) | (bottom ? Pin::Bottom : Pin::None));
}

}  // namespace namespaceST
