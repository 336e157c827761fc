// Where a finger can touch a piece: its picture, widened to a fingertip's
// size where the picture is smaller (a thin ladder, a small button), so a
// child's touch lands on every screen the game runs on.
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/touch.h"

namespace engine {

class Node;

// The node's bounding box in its parent's space, grown about its centre until
// it spans the screen's fingertip size (Screen::fingertipSize) on each axis.
// A node at least that big keeps its bounding box exactly.
Rect touchArea(const Node& node);
// The same area as a box in world points (around it, if a parent turns).
Rect worldTouchArea(const Node& node);
// Whether a world point lies in the node's touch area. A node without a
// parent is off the stage and never touched.
bool touchAreaContains(const Node& node, Vec2 world);
// How far a world point lies from the node's picture (its bounding box), in
// world points: 0 on it, the distance from its edge in the margin the touch
// area adds; kOutOfReach outside the touch area, and for a node not shown
// (off the stage, or it or a parent invisible). When touch areas overlap,
// the picture nearest the finger takes the touch.
float touchReach(const Node& node, Vec2 world);

}  // namespace engine
