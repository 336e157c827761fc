// A node inside a background scaled to cover the screen whose own points are
// design points again: (0, 0) to (1024, 768) is the design rectangle, centred
// in the visible area, at one world point per design point. Pieces laid out
// for 4:3 keep their size and their place in the design rectangle on every
// screen, which always holds the whole design height or width.
#pragma once

namespace engine {
class Node;
}

namespace DesignFrame {

// A new child of `parent` (which may be scaled and placed anywhere), at `z`;
// null when `parent` is null.
engine::Node* addTo(engine::Node* parent, int z = 0);

// How far the visible area reaches past the design rectangle on its left and
// right (0 on screens as wide as 4:3 or narrower): add it to an x to pin a
// piece to the right edge, subtract it to pin to the left.
float sideReach();

}  // namespace DesignFrame
