// Stands in for a picture that is missing or cannot be decoded: a plain grey
// panel of the size the picture would have had, so the scene around it still
// builds and lays out as it should.
#pragma once

#include <string>

#include "engine/core/geometry.h"

namespace engine {

class ImageTexture;
class Texture;

// The resource-root file the asset build writes: one picture a line,
// "path width height" in points.
inline constexpr const char* kPictureSizeIndex = "picture-sizes.txt";
// The size used when neither the index nor the picture knows better.
inline constexpr Size kPlaceholderFallbackSize{100, 100};

// The expected size of `file` in points from the size index of the current
// resource root (read once per root), else kPlaceholderFallbackSize.
Size expectedPictureSize(const std::string& file);

// A placeholder picture named `file` at that size; logs one line naming the
// file. Null only if no surface can be made at all.
ImageTexture* makePlaceholderPicture(const std::string& file, float contentScale);

// Whether `texture` is such a placeholder: for the few places that have a
// better picture to fall back to than a grey panel.
bool isPlaceholderPicture(const Texture* texture);

}  // namespace engine
