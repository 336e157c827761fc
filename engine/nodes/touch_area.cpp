/*
 * Widens a node's bounding box to fingertip size in its parent's space and tests world points
 * against the result. For a node with a parent, areaIn() converts the fingertip from world points
 * to parent units, then grown() enlarges the box. Nothing is cached, so answers follow the current
 * transforms.
 */
#include "engine/nodes/touch_area.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/nodes/node.h"

namespace engine {
namespace {

// World points per unit of the parent's space, across and up.
Size parentScale(const Node& parent) {
    // Column lengths ignore rotation and sign: a parent mirrored at scale -2 still gives 2.
    const Affine t = parent.worldTransform();
    return {std::hypot(t.a, t.b), std::hypot(t.c, t.d)};
}

Rect grown(const Rect& box, Size least) {
    const float w = std::max(box.size.width, least.width);
    const float h = std::max(box.size.height, least.height);
    // Growth is even on both sides: a box spanning 100 to 110 with least width 40 becomes 85 to
    // 125.
    return {box.midX() - w * 0.5f, box.midY() - h * 0.5f, w, h};
}

Rect areaIn(const Node& node, const Node& parent) {
    const Size scale = parentScale(parent);
    const Size fingertip = Director::shared().screen().fingertipSize();
    // A parent squashed to nothing on an axis shows nothing there to touch.
    const Size least{scale.width > 0 ? fingertip.width / scale.width : 0,
                     scale.height > 0 ? fingertip.height / scale.height : 0};
    return grown(node.boundingBox(), least);
}

}  // namespace

Rect touchArea(const Node& node) {
    const Node* parent = node.parent();
    return parent ? areaIn(node, *parent) : node.boundingBox();
}

Rect worldTouchArea(const Node& node) {
    const Node* parent = node.parent();
    return parent ? parent->worldTransform().apply(areaIn(node, *parent)) : node.boundingBox();
}

bool touchAreaContains(const Node& node, Vec2 world) {
    const Node* parent = node.parent();
    return parent && areaIn(node, *parent).contains(parent->toNodeSpace(world));
}

float touchReach(const Node& node, Vec2 world) {
    const Node* parent = node.parent();
    if (!parent || !node.isOnStage()) return kOutOfReach;
    for (const Node* n = &node; n; n = n->parent())
        if (!n->visible()) return kOutOfReach;
    const Vec2 p = parent->toNodeSpace(world);
    if (!areaIn(node, *parent).contains(p)) return kOutOfReach;
    const Rect box = node.boundingBox();
    // Zero between the edges, otherwise the gap to the nearer one: for a box from 100 to 110, x =
    // 95 gives 5.
    const float dx = std::max({box.minX() - p.x, 0.0f, p.x - box.maxX()});
    const float dy = std::max({box.minY() - p.y, 0.0f, p.y - box.maxY()});
    // Back to world points, so reaches under differently scaled parents compare.
    const Size scale = parentScale(*parent);
    return std::hypot(dx * scale.width, dy * scale.height);
}

}  // namespace engine
