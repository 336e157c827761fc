#include "engine/media/nine_slice_sprite.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/media/texture_cache.h"

namespace engine {

NineSliceSprite::NineSliceSprite() {
    setAnchor({0.5f, 0.5f});
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, Rect source, Rect capInsets) {
    Texture* t = TextureCache::shared().add(file);
    if (!t) {
        logWarning("NineSliceSprite::create: no picture '%s'", file.c_str());
        return nullptr;
    }
    SpriteFrame* f = source.size.width > 0 && source.size.height > 0
                         ? SpriteFrame::createWithTexture(t, source)
                         : SpriteFrame::createWithTexture(t);
    return createWithFrame(f, capInsets);
}

NineSliceSprite* NineSliceSprite::createWithFrame(SpriteFrame* frame, Rect capInsets) {
    if (!frame) {
        logWarning("NineSliceSprite::createWithFrame: no frame");
        return nullptr;
    }
    return createAutoreleased<NineSliceSprite>(frame, capInsets);
}

bool NineSliceSprite::init(SpriteFrame* frame, Rect capInsets) {
    frame_ = frame;
    Size s = frame->rect().size;
    if (capInsets.size.width <= 0 || capInsets.size.height <= 0) {
        capInsets = Rect{s.width / 3, s.height / 3, s.width / 3, s.height / 3};
    }
    // Keep the centre inside the source.
    float x0 = std::clamp(capInsets.minX(), 0.0f, s.width);
    float y0 = std::clamp(capInsets.minY(), 0.0f, s.height);
    float x1 = std::clamp(capInsets.maxX(), x0, s.width);
    float y1 = std::clamp(capInsets.maxY(), y0, s.height);
    insets_ = Rect{x0, y0, x1 - x0, y1 - y0};
    setContentSize(s);
    return true;
}

std::string NineSliceSprite::imageFile() const {
    return frame_ ? frame_->texture()->path() : std::string();
}

void NineSliceSprite::draw(DrawContext& ctx) {
    if (!frame_) return;
    Texture* tex = frame_->texture();
    Size texSize = tex->size();
    if (texSize.width <= 0 || texSize.height <= 0) return;
    Rect src = frame_->rect();
    Size out = contentSize();

    // Cap widths in the source (top-left origin): left, right, top, bottom.
    float left = insets_.minX(), right = src.size.width - insets_.maxX();
    float top = insets_.minY(), bottom = src.size.height - insets_.maxY();
    // Too small for both caps: shrink them in proportion, drop the middle.
    float sx = left + right > out.width && left + right > 0 ? out.width / (left + right) : 1.0f;
    float sy = top + bottom > out.height && top + bottom > 0 ? out.height / (top + bottom) : 1.0f;

    // Source columns/rows (texture points, y down) and destination (node, y up).
    float su[4] = {src.minX(), src.minX() + left, src.minX() + insets_.maxX(), src.maxX()};
    float sv[4] = {src.minY(), src.minY() + top, src.minY() + insets_.maxY(), src.maxY()};
    float dx[4] = {0, left * sx, out.width - right * sx, out.width};
    float dy[4] = {out.height, out.height - top * sy, bottom * sy, 0};

    Vertex v[16];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            Vertex& q = v[row * 4 + col];
            Vec2 w = ctx.transform.apply(Vec2{dx[col], dy[row]});
            q.x = w.x;
            q.y = w.y;
            q.u = su[col] / texSize.width;
            q.v = sv[row] / texSize.height;
            q.r = ctx.color.r;
            q.g = ctx.color.g;
            q.b = ctx.color.b;
            q.a = ctx.opacity;
        }
    }
    uint16_t idx[54];
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            auto tl = static_cast<uint16_t>(row * 4 + col);
            auto tr = static_cast<uint16_t>(tl + 1), bl = static_cast<uint16_t>(tl + 4),
                 br = static_cast<uint16_t>(tl + 5);
            uint16_t quad[6] = {tl, tr, bl, bl, tr, br};
            for (uint16_t i : quad) idx[n++] = i;
        }
    }
    if (!ctx.canvas.mayShow(v, 16)) return;
    ctx.canvas.drawTriangles(tex, BlendMode::Alpha, v, 16, idx, n);
}

}  // namespace engine
