#include "engine/media/sdl_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/media/image_texture.h"

namespace engine {
namespace {

// SDL's software renderer overflows (and can crash) on coordinates some tens
// of thousands of pixels out. Geometry reaching further than this past the
// target's edges is cut back first. The band is wide so that pictures merely
// hanging off the frame go through untouched and keep SDL's quad fast path.
constexpr float kGuard = 8192.0f;

bool warnedBadVertex = false;

SDL_Vertex lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixByte = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    SDL_Vertex v;
    v.position = {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
    v.color = {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g), mixByte(a.color.b, b.color.b),
               mixByte(a.color.a, b.color.a)};
    v.tex_coord = {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)};
    return v;
}

// One Sutherland-Hodgman step: keeps the part of the polygon where
// side(v) >= 0, side being linear in the position.
template <typename Side>
int clipPolygon(const SDL_Vertex* in, int n, SDL_Vertex* out, Side side) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const SDL_Vertex& a = in[i];
        const SDL_Vertex& b = in[(i + 1) % n];
        float da = side(a), db = side(b);
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) out[m++] = lerp(a, b, da / (da - db));
    }
    return m;
}

}  // namespace

SDL_BlendMode toSdlBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case BlendMode::None: return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, const Affine& worldToPixel)
    : renderer_(renderer), toPixel_(worldToPixel) {
    vertices_.resize(4096);
    indices_.resize(6144);
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    targetW_ = static_cast<float>(std::max(0, w));
    targetH_ = static_cast<float>(std::max(0, h));
}

SdlCanvas::~SdlCanvas() { finish(); }

Affine SdlCanvas::screenMapping(const Screen& screen) {
    Vec2 o = screen.worldToFrame({0, 0});
    Vec2 ex = screen.worldToFrame({1, 0}) - o;
    Vec2 ey = screen.worldToFrame({0, 1}) - o;
    return Affine{ex.x, ex.y, ey.x, ey.y, o.x, o.y};
}

Affine SdlCanvas::imageMapping(float scale, int pixelHeight) {
    return Affine{scale, 0, 0, -scale, 0, static_cast<float>(pixelHeight)};
}

void SdlCanvas::drawTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                              int vertexCount, const uint16_t* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    if (!vertices || !indices || indexCount % 3 != 0) {
        log("canvas: refusing a draw of %d vertices and %d indices", vertexCount, indexCount);
        return;
    }
    // One branch-free pass over the indices (every draw pays for this check);
    // the offender is looked for only when there is one.
    uint16_t highest = 0;
    for (int i = 0; i < indexCount; ++i) highest = std::max(highest, indices[i]);
    if (highest >= vertexCount) {
        const uint16_t* bad = std::find_if(indices, indices + indexCount,
                                           [vertexCount](uint16_t i) { return i >= vertexCount; });
        log("canvas: index %d is past the %d vertices given; draw skipped", *bad, vertexCount);
        return;
    }
    if (usedVertices_ > 0 && (texture != batchTexture_ || blend != batchBlend_)) flush();
    batchTexture_ = texture;
    batchBlend_ = blend;

    // The buffers only grow; usedVertices_ / usedIndices_ mark the batch, so
    // a frame does not pay for clearing and re-initialising them.
    const size_t base = usedVertices_, ibase = usedIndices_;
    if (vertices_.size() < base + static_cast<size_t>(vertexCount)) vertices_.resize((base + vertexCount) * 2);
    if (indices_.size() < ibase + static_cast<size_t>(indexCount)) indices_.resize((ibase + indexCount) * 2);
    usedVertices_ += static_cast<size_t>(vertexCount);
    usedIndices_ += static_cast<size_t>(indexCount);
    const Affine& m = toPixel_;
    const float x0 = -kGuard, y0 = -kGuard, x1 = targetW_ + kGuard, y1 = targetH_ + kGuard;
    bool inBand = true;  // every vertex finite, inside the band, uv in 0..1 (NaN fails each test)
    SDL_Vertex* out = vertices_.data() + base;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        float x = m.a * v.x + m.c * v.y + m.tx, y = m.b * v.x + m.d * v.y + m.ty;
        out[i].position.x = x;
        out[i].position.y = y;
        out[i].color = SDL_Color{v.r, v.g, v.b, v.a};
        out[i].tex_coord.x = v.u;
        out[i].tex_coord.y = v.v;
        inBand &= x >= x0 && x <= x1 && y >= y0 && y <= y1 && v.u >= 0 && v.u <= 1 && v.v >= 0 && v.v <= 1;
    }
    if (!inBand) {
        usedVertices_ = base;
        usedIndices_ = ibase;
        addClipped(vertexCount, indices, indexCount);
        return;
    }
    int* idx = indices_.data() + ibase;
    for (int i = 0; i < indexCount; ++i) idx[i] = static_cast<int>(base) + indices[i];
}

void SdlCanvas::addClipped(int vertexCount, const uint16_t* indices, int indexCount) {
    // The transformed vertices sit just past the batch; copy them out, since
    // appending may move the buffer.
    scratch_.assign(vertices_.begin() + static_cast<std::ptrdiff_t>(usedVertices_),
                    vertices_.begin() + static_cast<std::ptrdiff_t>(usedVertices_) + vertexCount);
    const float x0 = -kGuard, y0 = -kGuard, x1 = targetW_ + kGuard, y1 = targetH_ + kGuard;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        SDL_Vertex tri[3] = {scratch_[indices[t]], scratch_[indices[t + 1]], scratch_[indices[t + 2]]};
        bool finite = true;
        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (SDL_Vertex& v : tri) {
            finite &= std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
                      std::isfinite(v.tex_coord.y);
            // SDL refuses a whole batch over one uv outside 0..1.
            v.tex_coord.x = std::clamp(v.tex_coord.x, 0.0f, 1.0f);
            v.tex_coord.y = std::clamp(v.tex_coord.y, 0.0f, 1.0f);
            minX = std::min(minX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxX = std::max(maxX, v.position.x);
            maxY = std::max(maxY, v.position.y);
        }
        if (!finite) {
            if (!warnedBadVertex) {
                warnedBadVertex = true;
                log("canvas: dropping triangles with coordinates that are not finite numbers");
            }
            continue;
        }
        // Wholly outside the target: nothing of it would show.
        if (maxX < 0 || maxY < 0 || minX > targetW_ || minY > targetH_) continue;

        // At most 3 + 4 corners after four cuts; room for the in-between steps.
        SDL_Vertex a[12], b[12];
        int n = 3;
        std::copy(tri, tri + 3, a);
        n = clipPolygon(a, n, b, [x0](const SDL_Vertex& v) { return v.position.x - x0; });
        n = clipPolygon(b, n, a, [x1](const SDL_Vertex& v) { return x1 - v.position.x; });
        n = clipPolygon(a, n, b, [y0](const SDL_Vertex& v) { return v.position.y - y0; });
        n = clipPolygon(b, n, a, [y1](const SDL_Vertex& v) { return y1 - v.position.y; });
        if (n < 3) continue;

        const size_t base = usedVertices_, ibase = usedIndices_;
        const size_t fan = static_cast<size_t>(n - 2) * 3;
        if (vertices_.size() < base + static_cast<size_t>(n)) vertices_.resize((base + static_cast<size_t>(n)) * 2);
        if (indices_.size() < ibase + fan) indices_.resize((ibase + fan) * 2);
        for (int i = 0; i < n; ++i) {
            SDL_Vertex& v = vertices_[base + static_cast<size_t>(i)];
            v = a[i];
            // Rounding in the cut may step a hair past the band.
            v.position.x = std::clamp(v.position.x, x0, x1);
            v.position.y = std::clamp(v.position.y, y0, y1);
            v.tex_coord.x = std::clamp(v.tex_coord.x, 0.0f, 1.0f);
            v.tex_coord.y = std::clamp(v.tex_coord.y, 0.0f, 1.0f);
        }
        int* idx = indices_.data() + ibase;
        for (int i = 1; i + 1 < n; ++i) {
            *idx++ = static_cast<int>(base);
            *idx++ = static_cast<int>(base) + i;
            *idx++ = static_cast<int>(base) + i + 1;
        }
        usedVertices_ += static_cast<size_t>(n);
        usedIndices_ += fan;
    }
}

void SdlCanvas::flush() {
    if (usedVertices_ == 0) return;
    SDL_Texture* tex = nullptr;
    if (batchTexture_) {
        auto* image = dynamic_cast<const ImageTexture*>(batchTexture_);
        if (image) {
            tex = image->textureFor(renderer_);
        } else if (!warnedForeignTexture_) {
            warnedForeignTexture_ = true;
            log("canvas: a texture this renderer cannot draw; drawing it as plain colour");
        }
        if (image && !tex) {  // the renderer refused the picture; already logged
            usedVertices_ = usedIndices_ = 0;
            return;
        }
    }
    SDL_BlendMode mode = toSdlBlend(batchBlend_);
    if (tex) SDL_SetTextureBlendMode(tex, mode);
    else SDL_SetRenderDrawBlendMode(renderer_, mode);  // plain colour uses the draw mode
    if (SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(usedVertices_),
                           indices_.data(), static_cast<int>(usedIndices_)) != 0) {
        log("canvas: drawing failed: %s", SDL_GetError());
    }
    ++geometryCalls_;
    triangles_ += static_cast<int>(usedIndices_ / 3);
    usedVertices_ = usedIndices_ = 0;
}

void SdlCanvas::applyClip() {
    if (clips_.empty()) SDL_RenderSetClipRect(renderer_, nullptr);
    else SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void SdlCanvas::pushClip(Rect world) {
    flush();
    Vec2 corners[4] = {{world.minX(), world.minY()}, {world.maxX(), world.minY()},
                       {world.minX(), world.maxY()}, {world.maxX(), world.maxY()}};
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 c : corners) {
        Vec2 p = toPixel_.apply(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Past the band a clip cuts nothing more, and keeps the sums in int.
    auto toInt = [this](float v, float limit) {
        return static_cast<int>(std::lround(std::clamp(v, -kGuard, limit + kGuard)));
    };
    SDL_Rect r{0, 0, 0, 0};
    if (std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)) {
        r.x = toInt(x0, targetW_);
        r.y = toInt(y0, targetH_);
        r.w = std::max(0, toInt(x1, targetW_) - r.x);
        r.h = std::max(0, toInt(y1, targetH_) - r.y);
    }
    if (!clips_.empty()) {
        SDL_Rect inter;
        if (!SDL_IntersectRect(&clips_.back(), &r, &inter)) inter = SDL_Rect{r.x, r.y, 0, 0};
        r = inter;
    }
    // SDL treats an empty clip rectangle as no clip at all; a 1-pixel clip far
    // outside the target draws nothing, which is what an empty clip means.
    if (r.w <= 0 || r.h <= 0) r = SDL_Rect{-10, -10, 1, 1};
    clips_.push_back(r);
    applyClip();
}

void SdlCanvas::popClip() {
    if (clips_.empty()) {
        reportMisuse("SdlCanvas::popClip without a matching pushClip");
        return;
    }
    flush();
    clips_.pop_back();
    applyClip();
}

void SdlCanvas::finish() {
    flush();
    if (!clips_.empty()) {
        clips_.clear();
        applyClip();
    }
}

}  // namespace engine
