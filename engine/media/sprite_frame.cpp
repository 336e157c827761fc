/*
 * Every way of making a frame ends in the overload taking a rectangle, which clamps it to the
 * picture and works out its texture coordinates.
 */
#include "engine/media/sprite_frame.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/media/texture_cache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file) {
    Texture* t = TextureCache::shared().add(file);
    return t ? createWithTexture(t) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect{{0, 0}, texture->size()});
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, Rect rect) {
    if (!texture) {
        logWarning("SpriteFrame: no picture to take a frame from");
        return nullptr;
    }
    Size full = texture->size();
    float x0 = std::clamp(rect.minX(), 0.0f, full.width);
    float y0 = std::clamp(rect.minY(), 0.0f, full.height);
    // Clamping from x0 keeps the width from going negative. On a picture 100 wide, x 90 to 120
    // becomes 90 to 100, while 120 to 150 collapses to zero width at 100.
    float x1 = std::clamp(rect.maxX(), x0, full.width);
    float y1 = std::clamp(rect.maxY(), y0, full.height);
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = Rect{x0, y0, x1 - x0, y1 - y0};
    // An empty picture would divide by zero, so uv_ keeps its default.
    if (full.width > 0 && full.height > 0) {
        f->uv_ = Rect{x0 / full.width, y0 / full.height, (x1 - x0) / full.width,
                      (y1 - y0) / full.height};
    }
    f->autorelease();
    return f;
}

}  // namespace engine
