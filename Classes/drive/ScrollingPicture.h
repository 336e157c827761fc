// The drives' road and sky: two copies of the covering background side by
// side, scrolled to the left. A copy wholly off the left edge goes round
// behind the other. The road runs as fast in world points on every shape, so
// how far it has run is the same on every shape: on a new shape the copies
// take the background's new scale and height and lie where a run started on
// that shape would have them by now.
#pragma once

#include "engine/core/geometry.h"

namespace engine {
class Node;
}

struct ScrollingPicture {
    engine::Node* first = nullptr;  // owned by the scene
    engine::Node* second = nullptr;
    float width = 0;      // one copy's width on screen
    float leftLimit = 0;  // a copy whose centre is left of this is wholly off screen
    double scrolled = 0;  // how far the copies have run since they were first fitted

    // Fits both copies to `background` (placed and scaled for the screen as it
    // is now): side by side from its centre, as far along as `scrolled` says.
    void fitTo(const engine::Node& background, float designWidth);
    // After the copies' moves of a frame: counts how far they ran, and puts a
    // copy wholly off the left edge behind the other one.
    void wrap();

  private:
    float m_fCheckedX = 0;  // the first copy's place after the last count
};
