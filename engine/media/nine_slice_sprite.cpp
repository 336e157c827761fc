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

// Needs a non-null frame, which createWithFrame() checks beforehand. The source's own size becomes
// the first content size, so the picture starts out unstretched.
bool NineSliceSprite::init(SpriteFrame* frame, Rect capInsets) {
    frame_ = frame;
    Size s = frame->rect().size;
    if (capInsets.size.width <= 0 || capInsets.size.height <= 0) {
        capInsets = Rect{s.width / 3, s.height / 3, s.width / 3, s.height / 3};
    }
    // Keep the centre inside the source.
    float x0 = std::clamp(capInsets.minX(), 0.0f, s.width);
    float y0 = std::clamp(capInsets.minY(), 0.0f, s.height);
    // The lower bound is x0, not 0, so the centre's width cannot go negative. In a source 30 wide,
    // insets from 10 to 50 become 10 to 30, which leaves no right cap.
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

    // A picture whose pixels hold only part of it, cut within the caps, is
    // the same grid with its outer lines moved in to the held part; cut any
    // deeper, each cell is cut to what is held.
    Rect area{0, 0, 1, 1};
    if (!tex->holdsWhole()) {
        area = tex->heldArea();
        if (!narrowToHeld(su, dx, area.minX() * texSize.width, area.maxX() * texSize.width) ||
            !narrowToHeld(sv, dy, area.minY() * texSize.height, area.maxY() * texSize.height)) {
            drawHeldCells(ctx, su, sv, dx, dy);
            return;
        }
    }
    Vertex v[16];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            Vertex& q = v[row * 4 + col];
            Vec2 w = ctx.transform.apply(Vec2{dx[col], dy[row]});
            q.x = w.x;
            q.y = w.y;
            q.u = su[col] / texSize.width;
            q.v = sv[row] / texSize.height;
            if (area != Rect(0, 0, 1, 1)) {
                q.u = std::clamp((q.u - area.minX()) / area.size.width, 0.0f, 1.0f);
                q.v = std::clamp((q.v - area.minY()) / area.size.height, 0.0f, 1.0f);
            }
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

// Moves the grid's first and last line (source `s` in points, destination
// `d`) in to the held range lo..hi, when that lies within the outer cells.
bool NineSliceSprite::narrowToHeld(float (&s)[4], float (&d)[4], float lo, float hi) {
    if (lo > s[1] || hi < s[2]) return false;
    if (lo > s[0]) {
        d[0] += (d[1] - d[0]) * (lo - s[0]) / (s[1] - s[0]);
        s[0] = lo;
    }
    if (hi < s[3]) {
        d[3] = d[2] + (d[3] - d[2]) * (hi - s[2]) / (s[3] - s[2]);
        s[3] = hi;
    }
    return true;
}

// A picture whose pixels hold only part of it: each of the nine cells is cut
// to what its pixels hold and sent as its own quad.
void NineSliceSprite::drawHeldCells(DrawContext& ctx, const float (&su)[4], const float (&sv)[4],
                                    const float (&dx)[4], const float (&dy)[4]) {
    Texture* tex = frame_->texture();
    const Size texSize = tex->size();
    Vertex v[36];
    uint16_t idx[54];
    int nv = 0, ni = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect uv{su[col] / texSize.width, sv[row] / texSize.height,
                          (su[col + 1] - su[col]) / texSize.width,
                          (sv[row + 1] - sv[row]) / texSize.height};
            Rect share, held;
            if (!heldPart(*tex, uv, share, held)) continue;
            // Destination columns run left to right, rows top (dy[row]) to
            // bottom, as v does.
            // Whole edges keep the grid's own numbers, so that neighbouring
            // cells meet exactly and no renderer's rounding opens a seam.
            auto along = [](float from, float to, float t) {
                return t <= 0 ? from : t >= 1 ? to : from + (to - from) * t;
            };
            const float x0 = along(dx[col], dx[col + 1], share.minX());
            const float x1 = along(dx[col], dx[col + 1], share.maxX());
            const float yTop = along(dy[row], dy[row + 1], share.minY());
            const float yBottom = along(dy[row], dy[row + 1], share.maxY());
            // Top left, top right, bottom left, bottom right, as the whole
            // grid's cells go.
            const Vec2 corner[4] = {{x0, yTop}, {x1, yTop}, {x0, yBottom}, {x1, yBottom}};
            const float us[4] = {held.minX(), held.maxX(), held.minX(), held.maxX()};
            const float vs[4] = {held.minY(), held.minY(), held.maxY(), held.maxY()};
            const auto base = static_cast<uint16_t>(nv);
            for (int i = 0; i < 4; ++i) {
                Vertex& q = v[nv++];
                const Vec2 p = ctx.transform.apply(corner[i]);
                q.x = p.x;
                q.y = p.y;
                q.u = us[i];
                q.v = vs[i];
                q.r = ctx.color.r;
                q.g = ctx.color.g;
                q.b = ctx.color.b;
                q.a = ctx.opacity;
            }
            for (uint16_t i : {0, 1, 2, 2, 1, 3}) idx[ni++] = static_cast<uint16_t>(base + i);
        }
    }
    if (nv == 0 || !ctx.canvas.mayShow(v, nv)) return;
    ctx.canvas.drawTriangles(tex, BlendMode::Alpha, v, nv, idx, ni);
}

}  // namespace engine
