/*
 * Turns rectangles in node space into pairs of triangles in world points. Both rectangle functions
 * transform the corners, fill in the colours, and ask mayShow() before they send anything to the
 * canvas. A textured rectangle is first cut down by heldPart() when the texture holds only part of
 * its picture. RecordingCanvas takes the place of a renderer and stores what it is sent.
 */
#include "engine/core/canvas.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

Size Texture::size() const {
    // A scale of zero or less counts as 1, which also keeps the division defined. 200 pixels at
    // scale 2 make 100 points.
    float s = contentScale() > 0 ? contentScale() : 1.0f;
    return {static_cast<float>(pixelWidth()) / s, static_cast<float>(pixelHeight()) / s};
}

// Works on the overlap of `uv` and the held area, expressed once relative to each. With uv from 0
// to 0.5 and a held area from 0.25 to 0.75, the overlap is 0.25 to 0.5: share runs from 0.5 to 1,
// held from 0 to 0.5. Both outputs are written only when the result is true.
bool heldPart(const Texture& texture, Rect uv, Rect& share, Rect& held) {
    const Rect area = texture.heldArea();
    const float x0 = std::max(uv.minX(), area.minX()), x1 = std::min(uv.maxX(), area.maxX());
    const float y0 = std::max(uv.minY(), area.minY()), y1 = std::min(uv.maxY(), area.maxY());
    // Rectangles that merely touch hold nothing. The tests are negated so that a NaN size is
    // turned away as well, and the divisions below never meet a zero size.
    if (!(x1 > x0) || !(y1 > y0) || !(area.size.width > 0) || !(area.size.height > 0) ||
        !(uv.size.width > 0) || !(uv.size.height > 0))
        return false;
    share = Rect{(x0 - uv.minX()) / uv.size.width, (y0 - uv.minY()) / uv.size.height,
                 (x1 - x0) / uv.size.width, (y1 - y0) / uv.size.height};
    // Kept inside 0..1 against rounding: a renderer takes a coordinate past
    // the texture's edge for a draw to be cut up.
    auto inside = [](float t) { return std::clamp(t, 0.0f, 1.0f); };
    const float u0 = inside((x0 - area.minX()) / area.size.width),
                u1 = inside((x1 - area.minX()) / area.size.width);
    const float v0 = inside((y0 - area.minY()) / area.size.height),
                v1 = inside((y1 - area.minY()) / area.size.height);
    held = Rect{u0, v0, u1 - u0, v1 - v0};
    return true;
}

bool Canvas::mayShow(const Vertex* vertices, int count) const {
    if (!bounded_ || count <= 0) return true;
    // Only the bounding box is compared, so a slanted shape near a corner may pass although none
    // of it shows. A box that just touches the edge passes too.
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, vertices[i].x);
        x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y);
        y1 = std::max(y1, vertices[i].y);
    }
    // NaN corners fail every comparison and are left to the renderer.
    return !(x1 < visible_.minX() || x0 > visible_.maxX() || y1 < visible_.minY() ||
             y0 > visible_.maxY());
}

namespace {
// Corners 1 and 2 are the shared diagonal, and both triangles wind the same way. This relies on
// the corner order in quadCorners(), as do the texture coordinates in drawTexturedRect().
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

void quadCorners(const DrawContext& ctx, Rect rect, Vertex (&v)[4]) {
    Vec2 p[4] = {{rect.minX(), rect.minY()},
                 {rect.maxX(), rect.minY()},
                 {rect.minX(), rect.maxY()},
                 {rect.maxX(), rect.maxY()}};
    for (int i = 0; i < 4; ++i) {
        Vec2 w = ctx.transform.apply(p[i]);
        v[i].x = w.x;
        v[i].y = w.y;
    }
}
}  // namespace

void fillRect(const DrawContext& ctx, Rect rect, Color4 color, BlendMode blend) {
    Vertex v[4];
    quadCorners(ctx, rect, v);
    // Rounds down: 128 with 128 gives 64, while 255 with 255 stays 255, which the test for full
    // strength below needs.
    auto alpha = static_cast<uint8_t>(color.a * ctx.opacity / 255);
    for (Vertex& q : v) {
        q.r = color.r;
        q.g = color.g;
        q.b = color.b;
        q.a = alpha;
    }
    if (!ctx.canvas.mayShow(v, 4)) return;
    // A colour at full strength hides what is behind it anyway.
    if (blend == BlendMode::Alpha && alpha == 255) blend = BlendMode::None;
    ctx.canvas.drawTriangles(nullptr, blend, v, 4, kQuadIndices, 6);
}

void drawTexturedRect(const DrawContext& ctx, const Texture* texture, Rect rect, Rect uv,
                      BlendMode blend) {
    // The rectangle shrinks along with the picture, so the held pixels keep their designed place
    // and scale. If only the top quarter is held (v from 0 to 0.25), a rectangle 100 high is drawn
    // from y 75 to 100.
    if (texture && !texture->holdsWhole()) {
        Rect share, held;
        if (!heldPart(*texture, uv, share, held)) return;
        // share's v grows downwards, the rectangle's y upwards.
        rect = Rect{rect.minX() + share.minX() * rect.size.width,
                    rect.minY() + (1 - share.maxY()) * rect.size.height,
                    share.size.width * rect.size.width, share.size.height * rect.size.height};
        uv = held;
    }
    Vertex v[4];
    quadCorners(ctx, rect, v);
    // Texture v grows downwards, world y upwards.
    float us[4] = {uv.minX(), uv.maxX(), uv.minX(), uv.maxX()};
    float vs[4] = {uv.maxY(), uv.maxY(), uv.minY(), uv.minY()};
    for (int i = 0; i < 4; ++i) {
        v[i].u = us[i];
        v[i].v = vs[i];
        v[i].r = ctx.color.r;
        v[i].g = ctx.color.g;
        v[i].b = ctx.color.b;
        v[i].a = ctx.opacity;
    }
    if (!ctx.canvas.mayShow(v, 4)) return;
    ctx.canvas.drawTriangles(texture, blend, v, 4, kQuadIndices, 6);
}

void RecordingCanvas::drawTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                                    int vertexCount, const uint16_t* indices, int indexCount) {
    if (vertexCount < 0 || indexCount < 0 || (vertexCount > 0 && !vertices) ||
        (indexCount > 0 && !indices)) {
        logWarning("RecordingCanvas: refusing a draw with %d vertices and %d indices", vertexCount,
                   indexCount);
        return;
    }
    // Vertices and indices are copied because the caller's arrays may be gone after the call. The
    // texture is kept as a bare pointer, so it must be held elsewhere for as long as it is looked
    // at through the record.
    Call call{texture, blend, std::vector<Vertex>(vertices, vertices + vertexCount),
              std::vector<uint16_t>(indices, indices + indexCount), depth_};
    calls_.push_back(std::move(call));
}

void RecordingCanvas::pushClip(Rect world) {
    // clips_ is a history of the rectangles pushed, as given and not intersected; popClip() lowers
    // the depth but removes nothing from it.
    clips_.push_back(world);
    ++depth_;
}

void RecordingCanvas::popClip() {
    if (depth_ == 0) {
        logWarning("RecordingCanvas: popClip without pushClip");
        return;
    }
    --depth_;
}

}  // namespace engine
