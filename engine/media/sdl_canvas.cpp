#include "engine/media/sdl_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/triangle_clip.h"
#include "engine/media/image_texture.h"

namespace engine {
namespace {

// Geometry reaching further past the target's edges than its own size (at
// least kMinGuard pixels) is cut back before SDL sees it. SDL's software
// renderer overflows (and can crash) on coordinates some tens of thousands of
// pixels out, and it scales a picture that crosses the target's edge through
// a scratch surface the size of the whole, uncut picture: a few thousand such
// pictures a frame stalled it for a minute. Pictures merely hanging off the
// frame are left whole, so they draw exactly as before.
constexpr float kMinGuard = 64.0f;

// SDL's software renderer interpolates texture positions over a triangle in
// 32-bit integers: a textured triangle whose bounding box (in pixels) times
// the texture's longer side passes about 2^29 reads outside the texture and
// crashes. Such triangles are split until each piece is under half that.
// Upright pictures are drawn by another path there and are never split.
constexpr double kMaxTexelArea = 268435456.0;  // 2^28
constexpr int kMaxSplitDepth = 16;

bool warnedBadVertex = false;

}  // namespace

SDL_BlendMode toSdlBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Alpha:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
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
    guard_ = std::max({kMinGuard, targetW_, targetH_});
    SDL_RendererInfo info;
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (w > 0 && h > 0) {
        // The target's corners in world points; a pixel's margin keeps the
        // edges' antialiasing.
        const Rect area = worldToPixel.inverse().apply(Rect{-1, -1, w + 2.0f, h + 2.0f});
        if (std::isfinite(area.minX()) && std::isfinite(area.minY()) &&
            std::isfinite(area.maxX()) && std::isfinite(area.maxY()))
            setVisibleArea(area);
    }
}

SdlCanvas::~SdlCanvas() {
    finish();
}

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
        logWarning("canvas: refusing a draw of %d vertices and %d indices", vertexCount,
                   indexCount);
        return;
    }
    // One branch-free pass over the indices (every draw pays for this check);
    // the offender is looked for only when there is one.
    uint16_t highest = 0;
    for (int i = 0; i < indexCount; ++i) highest = std::max(highest, indices[i]);
    if (highest >= vertexCount) {
        const uint16_t* bad = std::find_if(indices, indices + indexCount,
                                           [vertexCount](uint16_t i) { return i >= vertexCount; });
        logWarning("canvas: index %d is past the %d vertices given; draw skipped", *bad,
                   vertexCount);
        return;
    }
    if (usedVertices_ > 0 && (texture != batchTexture_ || blend != batchBlend_)) flush();
    if (usedVertices_ == 0) batchNearest_ = true;
    batchTexture_ = texture;
    batchBlend_ = blend;

    // The buffers only grow; usedVertices_ / usedIndices_ mark the batch, so
    // a frame does not pay for clearing and re-initialising them.
    const size_t base = usedVertices_, ibase = usedIndices_;
    if (vertices_.size() < base + static_cast<size_t>(vertexCount))
        vertices_.resize((base + vertexCount) * 2);
    if (indices_.size() < ibase + static_cast<size_t>(indexCount))
        indices_.resize((ibase + indexCount) * 2);
    usedVertices_ += static_cast<size_t>(vertexCount);
    usedIndices_ += static_cast<size_t>(indexCount);
    const Affine& m = toPixel_;
    const float x0 = -guard_, y0 = -guard_, x1 = targetW_ + guard_, y1 = targetH_ + guard_;
    bool inBand = true;  // every vertex finite, inside the band, uv in 0..1 (NaN fails each test)
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    PixelVertex* out = vertices_.data() + base;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        float x = m.a * v.x + m.c * v.y + m.tx, y = m.b * v.x + m.d * v.y + m.ty;
        out[i] = PixelVertex{x, y, v.r, v.g, v.b, v.a, v.u, v.v};
        inBand &= x >= x0 && x <= x1 && y >= y0 && y <= y1 && v.u >= 0 && v.u <= 1 && v.v >= 0 &&
                  v.v <= 1;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Only a draw that is big as a whole can hold a triangle too big for SDL.
    const double span =
        software_ && texture ? std::max(texture->pixelWidth(), texture->pixelHeight()) : 0;
    const bool big =
        span > 0 && static_cast<double>(maxX - minX) * (maxY - minY) * span > kMaxTexelArea;
    if (!inBand || big) {
        usedVertices_ = base;
        usedIndices_ = ibase;
        addClipped(vertexCount, indices, indexCount, span, texture);
        batchNearest_ = false;  // cut pieces are not the whole quad
        return;
    }
    int* idx = indices_.data() + ibase;
    for (int i = 0; i < indexCount; ++i) idx[i] = static_cast<int>(base) + indices[i];
    if (texture && batchNearest_) {
        // A picture decoded smaller for the screen is at one texel a pixel
        // where it is drawn at that smaller size.
        int texelsWide = texture->pixelWidth(), texelsHigh = texture->pixelHeight();
        if (const auto* image = dynamic_cast<const ImageTexture*>(texture)) {
            const Size held = image->texelsOn(renderer_);
            texelsWide = static_cast<int>(held.width);
            texelsHigh = static_cast<int>(held.height);
        }
        batchNearest_ =
            snapToWholePixels(out, vertexCount, indexCount, texelsWide, texelsHigh, snaps_);
    }
}

void SdlCanvas::addClipped(int vertexCount, const uint16_t* indices, int indexCount,
                           double texelSpan, const Texture* texture) {
    const float texW = texture ? static_cast<float>(texture->pixelWidth()) : 0;
    const float texH = texture ? static_cast<float>(texture->pixelHeight()) : 0;
    // The transformed vertices sit just past the batch; copy them out, since
    // appending may move the buffer.
    scratch_.assign(vertices_.begin() + static_cast<std::ptrdiff_t>(usedVertices_),
                    vertices_.begin() + static_cast<std::ptrdiff_t>(usedVertices_) + vertexCount);
    for (int t = 0; t + 2 < indexCount;) {
        // An upright picture is a quad of two triangles a b c, c b d. It is cut
        // as a rectangle, so that SDL still draws it as one picture: its
        // software renderer gets big textured triangles wrong (and can crash).
        if (t + 5 < indexCount && indices[t + 3] == indices[t + 2] &&
            indices[t + 4] == indices[t + 1]) {
            const PixelVertex q[4] = {scratch_[indices[t]], scratch_[indices[t + 1]],
                                      scratch_[indices[t + 2]], scratch_[indices[t + 5]]};
            if (addClippedRect(q, texW, texH)) {
                t += 6;
                continue;
            }
        }
        const PixelVertex tri[3] = {scratch_[indices[t]], scratch_[indices[t + 1]],
                                    scratch_[indices[t + 2]]};
        addClippedTriangle(tri, texelSpan);
        t += 3;
    }
}

bool SdlCanvas::usable(const PixelVertex* v, int n) {
    if (hasNonFinite(v, n)) {
        if (!warnedBadVertex) {
            warnedBadVertex = true;
            logWarning("canvas: dropping triangles with coordinates that are not finite numbers");
        }
        return false;
    }
    // Wholly outside the target: nothing of it would show.
    return !wholeOutside(v, n, targetW_, targetH_);
}

PixelVertex* SdlCanvas::append(int vertexCount, int indexCount) {
    const size_t base = usedVertices_, ibase = usedIndices_;
    const auto nv = static_cast<size_t>(vertexCount), ni = static_cast<size_t>(indexCount);
    if (vertices_.size() < base + nv) vertices_.resize((base + nv) * 2);
    if (indices_.size() < ibase + ni) indices_.resize((ibase + ni) * 2);
    usedVertices_ += nv;
    usedIndices_ += ni;
    return vertices_.data() + base;
}

PixelBox SdlCanvas::guardBox() const {
    return PixelBox{-guard_, -guard_, targetW_ + guard_, targetH_ + guard_};
}

bool SdlCanvas::addClippedRect(const PixelVertex (&q)[4], float texW, float texH) {
    // SDL draws an upright picture with its texture upright by its picture path.
    if (!isUprightRect(q)) return false;
    if (!usable(q, 4)) return true;
    PixelVertex cut[4];
    if (!cutUprightRect(q, guardBox(), texW, texH, cut)) return false;
    const size_t base = usedVertices_, ibase = usedIndices_;
    PixelVertex* out = append(4, 6);
    std::copy(cut, cut + 4, out);
    int* idx = indices_.data() + ibase;
    const int bi = static_cast<int>(base);
    const int pattern[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) idx[i] = bi + pattern[i];
    return true;
}

void SdlCanvas::addClippedTriangle(const PixelVertex (&tri)[3], double texelSpan) {
    if (!usable(tri, 3)) return;
    PixelVertex a[12];
    const int n = clipTriangleToBox(tri, guardBox(), a);
    if (n < 3) return;
    for (int i = 1; i + 1 < n; ++i) {
        splitTriangle(a[0], a[i], a[i + 1], texelSpan, kMaxTexelArea, kMaxSplitDepth,
                      [this](const PixelVertex& p, const PixelVertex& q, const PixelVertex& r) {
                          addPiece(p, q, r);
                      });
    }
}

void SdlCanvas::addPiece(const PixelVertex& p, const PixelVertex& q, const PixelVertex& r) {
    const int base = static_cast<int>(usedVertices_);
    const size_t ibase = usedIndices_;
    PixelVertex* out = append(3, 3);
    out[0] = p;
    out[1] = q;
    out[2] = r;
    int* idx = indices_.data() + ibase;
    idx[0] = base;
    idx[1] = base + 1;
    idx[2] = base + 2;
}

void SdlCanvas::flush() {
    if (usedVertices_ == 0) return;
    const std::vector<TextureBand>* bands = nullptr;
    if (batchTexture_) {
        auto* image = dynamic_cast<const ImageTexture*>(batchTexture_);
        if (image) {
            bands = &image->bandsFor(renderer_);
        } else if (!warnedForeignTexture_) {
            warnedForeignTexture_ = true;
            logWarning("canvas: a texture this renderer cannot draw; drawing it as plain colour");
        }
        if (bands && bands->empty()) {  // the renderer refused the picture; already logged
            usedVertices_ = usedIndices_ = 0;
            return;
        }
    }
    if (!bands) {
        SDL_SetRenderDrawBlendMode(renderer_,
                                   toSdlBlend(batchBlend_));  // plain colour uses the draw mode
        send(nullptr, vertices_.data(), usedVertices_, indices_.data(), usedIndices_);
    } else if (bands->size() == 1) {
        send(bands->front().texture, vertices_.data(), usedVertices_, indices_.data(),
             usedIndices_);
    } else {
        for (const TextureBand& band : *bands) {
            cutToBand(band);
            if (!bandIndices_.empty())
                send(band.texture, bandVertices_.data(), bandVertices_.size(), bandIndices_.data(),
                     bandIndices_.size());
        }
    }
    usedVertices_ = usedIndices_ = 0;
}

void SdlCanvas::send(SDL_Texture* tex, const PixelVertex* vertices, size_t vertexCount,
                     const int* indices, size_t indexCount) {
    if (tex) {
        SDL_SetTextureBlendMode(tex, toSdlBlend(batchBlend_));
        // Setting the mode makes SDL send everything queued so far; only a
        // change is worth that.
        SDL_ScaleMode want = batchNearest_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear, now;
        if (SDL_GetTextureScaleMode(tex, &now) != 0 || now != want)
            SDL_SetTextureScaleMode(tex, want);
    }
    // What SDL_RenderGeometry does with its own vertex type, given ours.
    constexpr int kStride = sizeof(PixelVertex);
    if (SDL_RenderGeometryRaw(renderer_, tex, &vertices->x, kStride,
                              reinterpret_cast<const SDL_Color*>(&vertices->r), kStride,
                              &vertices->u, kStride, static_cast<int>(vertexCount), indices,
                              static_cast<int>(indexCount), sizeof(int)) != 0) {
        logWarning("canvas: drawing failed: %s", SDL_GetError());
    }
    ++geometryCalls_;
    triangles_ += static_cast<int>(indexCount / 3);
    countFill(vertices, indices, indexCount);
}

void SdlCanvas::countFill(const PixelVertex* vertices, const int* indices, size_t indexCount) {
    Rect clip{0, 0, targetW_, targetH_};
    if (!clips_.empty()) {
        const SDL_Rect& c = clips_.back();
        const Rect r{static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.w),
                     static_cast<float>(c.h)};
        const float x0 = std::max(r.minX(), 0.0f), y0 = std::max(r.minY(), 0.0f);
        const float x1 = std::min(r.maxX(), targetW_), y1 = std::min(r.maxY(), targetH_);
        clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    auto at = [vertices](int i) { return Vec2{vertices[i].x, vertices[i].y}; };
    double pixels = 0;
    for (size_t t = 0; t + 2 < indexCount; t += 3)
        pixels += triangleAreaInside(at(indices[t]), at(indices[t + 1]), at(indices[t + 2]), clip);
    fill_.add(batchBlend_, pixels);
}

// The batch's triangles cut at the band's rows in texture space, v moved
// into the band's own texture. A band owns v from its first row up to, not
// including, its end row (the last one up to 1 inclusive), so a triangle on
// a boundary is drawn by one band and cut pieces meet edge to edge.
void SdlCanvas::cutToBand(const TextureBand& band) {
    bandVertices_.clear();
    bandIndices_.clear();
    const auto picRows = static_cast<float>(band.pictureRows);
    const float from = static_cast<float>(band.firstRow) / picRows;
    const float to = static_cast<float>(band.endRow) / picRows;
    const bool last = band.endRow >= band.pictureRows;
    const auto top = static_cast<float>(band.top), rows = static_cast<float>(band.rows);
    auto emit = [&](const PixelVertex* polygon, int n) {
        const int base = static_cast<int>(bandVertices_.size());
        for (int i = 0; i < n; ++i) {
            PixelVertex v = polygon[i];
            v.v = std::clamp((v.v * picRows - top) / rows, 0.0f, 1.0f);
            bandVertices_.push_back(v);
        }
        for (int i = 1; i + 1 < n; ++i) {
            bandIndices_.push_back(base);
            bandIndices_.push_back(base + i);
            bandIndices_.push_back(base + i + 1);
        }
    };
    for (size_t t = 0; t + 2 < usedIndices_; t += 3) {
        const PixelVertex tri[3] = {vertices_[indices_[t]], vertices_[indices_[t + 1]],
                                    vertices_[indices_[t + 2]]};
        const float lo = std::min({tri[0].v, tri[1].v, tri[2].v});
        const float hi = std::max({tri[0].v, tri[1].v, tri[2].v});
        if (lo == hi) {  // level in v: exactly one band (or none) holds it
            if (lo >= from && (lo < to || (last && lo <= to))) emit(tri, 3);
            continue;
        }
        if (hi <= from || lo >= to) continue;  // at most touching the boundary
        if (lo >= from && hi <= to) {
            emit(tri, 3);
            continue;
        }
        PixelVertex piece[9];
        const int n = clipTriangleToRows(tri, from, to, piece);
        if (n >= 3) emit(piece, n);
    }
}

void SdlCanvas::applyClip() {
    if (clips_.empty())
        SDL_RenderSetClipRect(renderer_, nullptr);
    else
        SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void SdlCanvas::pushClip(Rect world) {
    flush();
    Vec2 corners[4] = {{world.minX(), world.minY()},
                       {world.maxX(), world.minY()},
                       {world.minX(), world.maxY()},
                       {world.maxX(), world.maxY()}};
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
        return static_cast<int>(std::lround(std::clamp(v, -guard_, limit + guard_)));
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
