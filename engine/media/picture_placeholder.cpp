#include "engine/media/picture_placeholder.h"

#include <SDL.h>

#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/checked_file.h"
#include "engine/core/log.h"
#include "engine/core/record_lines.h"
#include "engine/media/image_texture.h"
#include "engine/media/resources.h"

namespace engine {
namespace {

// Far above any picture of the game; a corrupt index must not ask for a
// surface of gigabytes.
constexpr float kLargestPoints = 4096;

struct SizeIndex {
    std::string root;
    bool loaded = false;
    std::map<std::string, Size> sizes;
};

SizeIndex& sizeIndex() {
    static SizeIndex index;
    return index;
}

// A line is one short path and two numbers; anything longer is not ours.
constexpr size_t kLongestLine = 4096;

void loadIndex(SizeIndex& index) {
    index.root = resourceRoot();
    index.loaded = true;
    index.sizes.clear();
    FileBytes file = readCheckedFile(resourcePath(kPictureSizeIndex), FileKind::PictureSizes);
    if (!file.ok()) {
        logWarning("picture size index '%s' %s; placeholders are %gx%g points", kPictureSizeIndex,
                   file.problem.c_str(), kPlaceholderFallbackSize.width,
                   kPlaceholderFallbackSize.height);
        return;
    }
    // One stream for every line: building a stream is most of the cost of a
    // line, and in a browser this runs while the game starts.
    std::istringstream fields;
    const int bad = forEachRecordLine(file.bytes, kLongestLine, [&](std::string_view line) {
        fields.clear();
        fields.str(std::string(line));
        std::string path;
        float w = 0, h = 0;
        if (!(fields >> path >> w >> h) || !std::isfinite(w) || !std::isfinite(h) || w <= 0 ||
            h <= 0 || w > kLargestPoints || h > kLargestPoints)
            return false;
        index.sizes[path] = Size{w, h};
        return true;
    });
    if (bad)
        logWarning("picture size index '%s': %d unreadable lines skipped", kPictureSizeIndex, bad);
}

}  // namespace

Size expectedPictureSize(const std::string& file) {
    SizeIndex& index = sizeIndex();
    if (!index.loaded || index.root != resourceRoot()) loadIndex(index);
    auto it = index.sizes.find(file);
    return it == index.sizes.end() ? kPlaceholderFallbackSize : it->second;
}

ImageTexture* makePlaceholderPicture(const std::string& file, float contentScale) {
    const float scale = contentScale > 0 ? contentScale : 1.0f;
    const Size points = expectedPictureSize(file);
    const int w = std::max(1, static_cast<int>(std::lround(points.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(points.height * scale)));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logWarning("picture '%s' is unusable and no placeholder could be made: %s", file.c_str(),
                   SDL_GetError());
        return nullptr;
    }
    // A quiet half-transparent grey with a darker rim: plainly "something is
    // missing here" to whoever looks, nothing alarming to a child.
    const int rim = std::max(1, static_cast<int>(scale * 2));
    const SDL_PixelFormat* f = s->format;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(f, 96, 96, 96, 160));
    SDL_Rect inner{rim, rim, w - 2 * rim, h - 2 * rim};
    if (inner.w > 0 && inner.h > 0) SDL_FillRect(s, &inner, SDL_MapRGBA(f, 176, 176, 176, 128));
    logWarning("picture '%s' is missing or unreadable; showing a %gx%g placeholder", file.c_str(),
               points.width, points.height);
    ImageTexture* t = ImageTexture::createFromSurface(s, scale, file);
    if (t) t->markPlaceholder();
    return t;
}

// The cast yields null for a null texture or one of another class, so both answer false.
bool isPlaceholderPicture(const Texture* texture) {
    const auto* image = dynamic_cast<const ImageTexture*>(texture);
    return image && image->isPlaceholder();
}

}  // namespace engine
