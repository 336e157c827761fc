// The drives' road and sky: two copies of the covering background side by
// side, scrolled to the left. On a new shape they take the background's new
// scale and height, each as far through its scroll as it was.
#pragma once

#include "engine/core/geometry.h"

namespace engine {
class Node;
}

struct ScrollingPicture {
    engine::Node* first = nullptr;  // owned by the scene
    engine::Node* second = nullptr;
    engine::Vec2 centre;  // the background's place and scale they were fitted to
    float scale = 1;
    float width = 0;      // one copy's width on screen
    float leftLimit = 0;  // a copy whose centre is left of this is wholly off screen

    // Fits both copies to `background` (placed and scaled for the screen as it
    // is now) and remembers it; the first time, side by side from its centre.
    void fitTo(const engine::Node& background, float designWidth);
};
