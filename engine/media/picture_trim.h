// What the asset build cut away from each picture: a picture with wide
// see-through borders ships as its drawn part alone, perhaps at fewer pixels
// where no screen shows it any larger. The game still places and sizes it as
// drawn, so the engine learns here where the shipped pixels sit in the
// picture as designed.
#pragma once

#include <string>

#include "engine/core/geometry.h"

namespace engine {

// One picture a line: "path width height left top cut-width cut-height
// file-width file-height", the first six in pixels of the picture as designed
// (at the art's content scale), the last two the file's own pixels, which
// hold the rectangle left top cut-width cut-height. Pictures not listed ship
// whole. assets/tools/trim.py writes it.
inline constexpr const char* kPictureTrimIndex = "picture-trims.txt";

struct PictureTrim {
    bool known = false;  // false: the file is the whole picture
    Size design;         // the picture as designed, in its pixels
    Rect held;           // the part the file holds, in those pixels from the top left
};

// The trim of `file` (a file of width x height pixels) from the index of the
// current resource root (read once per root). Unknown when it is not listed,
// or its line does not fit the file (logged once a file: then the file is
// drawn as it is).
PictureTrim pictureTrim(const std::string& file, int width, int height);

// One line's numbers for a file of width x height pixels; unknown when they
// are out of bounds or do not fit.
PictureTrim parsePictureTrim(long designWidth, long designHeight, long left, long top,
                             long cutWidth, long cutHeight, long fileWidth, long fileHeight,
                             int width, int height);

}  // namespace engine
