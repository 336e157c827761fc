// Marks for the layout checks that need more than a node's own box: the part
// of a mostly transparent picture that actually shows something.
#pragma once

#include "engine/core/geometry.h"

namespace engine {
class Node;
}

namespace LayoutMarks {

// An empty child of `node` covering `part` (in the node's own points),
// marked must-be-seen; the node itself carries no mark. Draws nothing and
// takes no touches. Null when `node` is null.
engine::Node* markSeenPart(engine::Node* node, const engine::Rect& part);

}  // namespace LayoutMarks
