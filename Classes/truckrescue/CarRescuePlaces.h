// Where the car rescue puts its people, in the house picture's own points
// (origin at its bottom left). The picture's openings are drawn around the
// same places by its generator (assets/pictures/Content/CarRescue); the asset
// tests fail when the two tables or the built picture part ways.
#pragma once

#include "engine/core/geometry.h"

struct CarRescuePlaces {
    // The people waving from the windows, slots 1 to 3.
    static constexpr engine::Vec2 kWindowSlots[3] = {{360, 501}, {598, 478}, {772, 478}};
    // The two waiting on the balconies to jump onto the cushion.
    static constexpr engine::Vec2 kJumperPlaces[2] = {{270, 320}, {449, 320}};
};
