#include "engine/media/sprite.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/media/texture_cache.h"

namespace engine {

Sprite::Sprite() {
    setAnchor({0.5f, 0.5f});
}

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    SpriteFrame* frame = SpriteFrame::create(file);
    if (!frame) {
        logWarning("Sprite::create: no sprite for '%s'", file.c_str());
        return nullptr;
    }
    return createWithFrame(frame);
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    return frame ? createWithFrame(frame) : nullptr;
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    if (!frame) {
        logWarning("Sprite::createWithFrame: no frame");
        return nullptr;
    }
    return createAutoreleased<Sprite>(frame);
}

bool Sprite::init(SpriteFrame* frame) {
    setFrame(frame);
    return true;
}

void Sprite::setFrame(SpriteFrame* frame) {
    // A null frame empties the sprite: the content size becomes zero and draw returns at once.
    // Otherwise a size set by hand before this call is overwritten.
    frame_ = frame;
    setContentSize(frame ? frame->rect().size : Size{});
}

void Sprite::setTexture(Texture* texture) {
    setFrame(texture ? SpriteFrame::createWithTexture(texture) : nullptr);
}

bool Sprite::setTexture(const std::string& file) {
    Texture* t = TextureCache::shared().add(file);
    if (!t) return false;
    setTexture(t);
    return true;
}

void Sprite::showFrame(const AnimationFrame& f) {
    // A payload of another type gives null here, just like an absent one, so the file name is
    // tried next.
    if (auto* sf = dynamic_cast<SpriteFrame*>(f.payload.get())) {
        setFrame(sf);
    } else if (!f.file.empty()) {
        setTexture(f.file);
    }
}

AnimationFrame Sprite::prepareFrame(const AnimationFrame& f) const {
    // A frame that already carries a payload, or names no file, is returned as it came. So is one
    // whose picture yields no sprite frame, which leaves showFrame to try the file again.
    if (f.payload || f.file.empty()) return f;
    Texture* t = TextureCache::shared().add(f.file);
    SpriteFrame* frame = t ? SpriteFrame::createWithTexture(t) : nullptr;
    return frame ? AnimationFrame{f.file, frame} : f;
}

AnimationFrame Sprite::currentFrame() const {
    AnimationFrame f;
    if (frame_) {
        f.file = frame_->texture()->path();
        // The payload keeps the rectangle; restoring from the path alone would show the whole
        // picture instead of one tile.
        f.payload = frame_.get();
    }
    return f;
}

std::string Sprite::imageFile() const {
    Texture* t = texture();
    return t ? t->path() : std::string();
}

void Sprite::draw(DrawContext& ctx) {
    if (!frame_) return;
    const Texture* texture = frame_->texture();
    Size size = contentSize();
    const Rect frameUv = frame_->uvRect();
    Rect uv = frameUv;
    // The quad's sides as shares of the node's box: all of it, unless the
    // picture's pixels hold only part of the frame.
    float left = 0, right = 1, bottom = 0, top = 1;
    if (!texture->holdsWhole()) {
        Rect share;
        if (!heldPart(*texture, frameUv, share, uv)) return;
        left = share.minX();
        right = share.maxX();
        // share's v grows downwards, the node's y upwards.
        bottom = 1 - share.maxY();
        top = 1 - share.minY();
    }
    float u0 = uv.minX(), u1 = uv.maxX(), v0 = uv.minY(), v1 = uv.maxY();
    if (flipX_) {
        std::swap(u0, u1);
        left = 1 - left;
        right = 1 - right;
        std::swap(left, right);
    }
    if (flipY_) {
        std::swap(v0, v1);
        bottom = 1 - bottom;
        top = 1 - top;
        std::swap(bottom, top);
    }
    // The four corners straight from the transform's columns: this runs for
    // every sprite every frame.
    const Affine& m = ctx.transform;
    const float x0 = left * size.width, x1 = right * size.width;
    const float y0 = bottom * size.height, y1 = top * size.height;
    const float ox = m.tx + m.a * x0 + m.c * y0, oy = m.ty + m.b * x0 + m.d * y0;
    const float ax = m.a * (x1 - x0), bx = m.b * (x1 - x0);
    const float cy = m.c * (y1 - y0), dy = m.d * (y1 - y0);
    const uint8_t r = ctx.color.r, g = ctx.color.g, b = ctx.color.b, a = ctx.opacity;
    // Texture v grows downwards, world y upwards.
    const Vertex v[4] = {
        {ox, oy, u0, v1, r, g, b, a},
        {ox + ax, oy + bx, u1, v1, r, g, b, a},
        {ox + cy, oy + dy, u0, v0, r, g, b, a},
        {ox + ax + cy, oy + bx + dy, u1, v0, r, g, b, a},
    };
    static constexpr uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    if (!ctx.canvas.mayShow(v, 4)) return;
    // A picture with no see-through texel, shown unfaded, covers what is
    // behind it anyway: blending it would only cost fill.
    BlendMode blend = blend_;
    if (blend == BlendMode::Alpha && a == 255 && texture->isOpaque()) blend = BlendMode::None;
    const std::vector<PicturePiece>* pieces = texture->pieces();
    if (blend == BlendMode::Alpha && pieces && ctx.canvas.drawsPieces() &&
        frameUv == Rect(0, 0, 1, 1)) {
        drawPieces(ctx, *pieces, v);
        return;
    }
    ctx.canvas.drawTriangles(texture, blend, v, 4, kQuad, 6);
}

// The solid pieces in one draw, unblended unless faded, then the mixed ones
// blended; the empty parts are left out. Pieces do not overlap, so their
// order does not show.
void Sprite::drawPieces(DrawContext& ctx, const std::vector<PicturePiece>& pieces,
                        const Vertex (&whole)[4]) {
    // whole: bottom left, bottom right, top left, top right, with the
    // texture's u and v at each; a point of the picture at (u, v) lies at
    // the matching share of the way along the quad's sides.
    const Vertex& o = whole[0];
    const float du = whole[1].u - o.u, dv = whole[2].v - o.v;
    const Vec2 ex{whole[1].x - o.x, whole[1].y - o.y}, ey{whole[2].x - o.x, whole[2].y - o.y};
    auto at = [&](float u, float v) {
        const float s = (u - o.u) / du, t = (v - o.v) / dv;
        Vertex p = o;
        p.x = o.x + ex.x * s + ey.x * t;
        p.y = o.y + ex.y * s + ey.y * t;
        p.u = u;
        p.v = v;
        return p;
    };
    static thread_local std::vector<Vertex> vertices;
    static thread_local std::vector<uint16_t> indices;
    const BlendMode solidBlend = o.a == 255 ? BlendMode::None : BlendMode::Alpha;
    for (bool solid : {true, false}) {
        vertices.clear();
        indices.clear();
        for (const PicturePiece& piece : pieces) {
            if (piece.solid != solid) continue;
            const auto base = static_cast<uint16_t>(vertices.size());
            const Rect& r = piece.uv;
            // The piece's corners in the whole quad's order (v grows downwards).
            vertices.push_back(at(r.minX(), r.maxY()));
            vertices.push_back(at(r.maxX(), r.maxY()));
            vertices.push_back(at(r.minX(), r.minY()));
            vertices.push_back(at(r.maxX(), r.minY()));
            for (uint16_t i : {0, 1, 2, 2, 1, 3})
                indices.push_back(static_cast<uint16_t>(base + i));
        }
        if (vertices.empty()) continue;
        const int n = static_cast<int>(vertices.size());
        if (!ctx.canvas.mayShow(vertices.data(), n)) continue;
        ctx.canvas.drawTriangles(frame_->texture(), solid ? solidBlend : BlendMode::Alpha,
                                 vertices.data(), n, indices.data(),
                                 static_cast<int>(indices.size()));
    }
}

}  // namespace engine
