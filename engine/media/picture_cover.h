// What the asset build found solid and empty in each picture, read from the
// resource root's cover index, as the pieces a canvas draws the picture by:
// solid ones unblended, empty ones not at all. Known without decoding a
// pixel, so a headless run counts the same fill a window draws.
#pragma once

#include <string>
#include <vector>

#include "engine/core/canvas.h"

namespace engine {

// One picture a line: "path cell columns rows cells", the cells row by row
// from the top as runs of a count and a letter (s solid, e empty, m mixed),
// rows separated by '/'; assets/tools/cover.py writes it.
inline constexpr const char* kPictureCoverIndex = "picture-cover.txt";

struct PictureCover {
    bool known = false;                // false: draw the picture whole, as before
    bool solid = false;                // every cell solid: the picture is opaque
    std::vector<PicturePiece> pieces;  // the solid and mixed rectangles, when not all solid
};

// The cover of `file` (a picture of width x height pixels) from the index of
// the current resource root (read once per root). Unknown when the picture
// is not listed, or its line does not fit the picture (logged once a file).
PictureCover pictureCover(const std::string& file, int width, int height);

// One line's cells for a picture of width x height pixels; unknown when they
// are malformed or do not fit. Runs of equal cells are merged into as few
// rectangles as rows allow.
PictureCover parsePictureCover(int cell, int columns, int rows, const std::string& cells, int width,
                               int height);

}  // namespace engine
