#include "engine/media/sdl_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/screen.h"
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

SDL_Vertex lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixByte = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(std::lround(static_cast<float>(x) +
                                              (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    SDL_Vertex v;
    v.position = {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
    v.color = {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g),
               mixByte(a.color.b, b.color.b), mixByte(a.color.a, b.color.a)};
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

// The part of a triangle with v in [from, to], in one pass over its own
// edges. Each crossing is worked out from the edge's end with the lower v,
// whichever band asks, so the two bands either side of a boundary cut it at
// bit-identical points and their pieces meet without a crack or an overlap.
int clipToRows(const SDL_Vertex (&tri)[3], float from, float to, SDL_Vertex* out) {
    int m = 0;
    for (int i = 0; i < 3; ++i) {
        const SDL_Vertex& a = tri[i];
        const SDL_Vertex& b = tri[(i + 1) % 3];
        const float va = a.tex_coord.y, vb = b.tex_coord.y;
        if (va >= from && va <= to) out[m++] = a;
        const SDL_Vertex& lo = va < vb ? a : b;
        const SDL_Vertex& hi = va < vb ? b : a;
        auto cross = [&](float at) {
            SDL_Vertex v = lerp(lo, hi, (at - lo.tex_coord.y) / (hi.tex_coord.y - lo.tex_coord.y));
            v.tex_coord.y = at;
            return v;
        };
        if (va < vb) {
            if (va < from && vb > from) out[m++] = cross(from);
            if (va < to && vb > to) out[m++] = cross(to);
        } else if (va > vb) {
            if (va > to && vb < to) out[m++] = cross(to);
            if (va > from && vb < from) out[m++] = cross(from);
        }
    }
    return m;
}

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
    SDL_Vertex* out = vertices_.data() + base;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        float x = m.a * v.x + m.c * v.y + m.tx, y = m.b * v.x + m.d * v.y + m.ty;
        out[i].position.x = x;
        out[i].position.y = y;
        out[i].color = SDL_Color{v.r, v.g, v.b, v.a};
        out[i].tex_coord.x = v.u;
        out[i].tex_coord.y = v.v;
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
    if (texture && batchNearest_)
        batchNearest_ = snapToTexels(texture, out, vertexCount, indexCount);
}

// A quad shown upright at exactly one texel a pixel looks the same sampled
// nearest as linear once its corners sit on whole pixels, and costs less to
// fill; any other draw (turned, scaled, a mesh) keeps the batch linear. A
// picture sent piece by piece is several such quads, each on the same grid.
bool SdlCanvas::snapToTexels(const Texture* texture, SDL_Vertex* quads, int vertexCount,
                             int indexCount) {
    if (vertexCount <= 0 || vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6) return false;
    constexpr float kSame = 0.01f;
    auto near = [](float a, float b) { return std::fabs(a - b) <= kSame; };
    snaps_.clear();
    for (int k = 0; k < vertexCount; k += 4) {
        const SDL_Vertex* q = quads + k;
        // Corners as sprites give them: bottom left, bottom right, top left, top right.
        if (!near(q[0].position.y, q[1].position.y) || !near(q[2].position.y, q[3].position.y) ||
            !near(q[0].position.x, q[2].position.x) || !near(q[1].position.x, q[3].position.x))
            return false;
        const float texelsX = std::fabs(q[1].tex_coord.x - q[0].tex_coord.x) *
                              static_cast<float>(texture->pixelWidth());
        const float texelsY = std::fabs(q[2].tex_coord.y - q[0].tex_coord.y) *
                              static_cast<float>(texture->pixelHeight());
        const float x0 = std::round(q[0].position.x), x1 = std::round(q[1].position.x);
        const float y0 = std::round(q[0].position.y), y1 = std::round(q[2].position.y);
        if (!near(texelsX, std::round(texelsX)) || !near(texelsY, std::round(texelsY)) ||
            std::fabs(x1 - x0) != std::round(texelsX) ||
            std::fabs(y1 - y0) != std::round(texelsY) ||
            std::fabs(q[1].position.x - q[0].position.x - (x1 - x0)) > 0.5f ||
            std::fabs(q[2].position.y - q[0].position.y - (y1 - y0)) > 0.5f)
            return false;
        snaps_.push_back({x0, x1, y0, y1});
    }
    for (size_t k = 0; k < snaps_.size(); ++k) {
        SDL_Vertex* q = quads + k * 4;
        const auto& [x0, x1, y0, y1] = snaps_[k];
        q[0].position.x = q[2].position.x = x0;
        q[1].position.x = q[3].position.x = x1;
        q[0].position.y = q[1].position.y = y0;
        q[2].position.y = q[3].position.y = y1;
    }
    return true;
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
            const SDL_Vertex q[4] = {scratch_[indices[t]], scratch_[indices[t + 1]],
                                     scratch_[indices[t + 2]], scratch_[indices[t + 5]]};
            if (addClippedRect(q, texW, texH)) {
                t += 6;
                continue;
            }
        }
        const SDL_Vertex tri[3] = {scratch_[indices[t]], scratch_[indices[t + 1]],
                                   scratch_[indices[t + 2]]};
        addClippedTriangle(tri, texelSpan);
        t += 3;
    }
}

bool SdlCanvas::usable(const SDL_Vertex* v, int n) {
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i].position.x) || !std::isfinite(v[i].position.y) ||
            !std::isfinite(v[i].tex_coord.x) || !std::isfinite(v[i].tex_coord.y)) {
            if (!warnedBadVertex) {
                warnedBadVertex = true;
                logWarning(
                    "canvas: dropping triangles with coordinates that are not finite numbers");
            }
            return false;
        }
    }
    // Wholly outside the target: nothing of it would show.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, v[i].position.x);
        minY = std::min(minY, v[i].position.y);
        maxX = std::max(maxX, v[i].position.x);
        maxY = std::max(maxY, v[i].position.y);
    }
    return !(maxX < 0 || maxY < 0 || minX > targetW_ || minY > targetH_);
}

SDL_Vertex* SdlCanvas::append(int vertexCount, int indexCount) {
    const size_t base = usedVertices_, ibase = usedIndices_;
    const auto nv = static_cast<size_t>(vertexCount), ni = static_cast<size_t>(indexCount);
    if (vertices_.size() < base + nv) vertices_.resize((base + nv) * 2);
    if (indices_.size() < ibase + ni) indices_.resize((ibase + ni) * 2);
    usedVertices_ += nv;
    usedIndices_ += ni;
    return vertices_.data() + base;
}

bool SdlCanvas::addClippedRect(const SDL_Vertex (&q)[4], float texW, float texH) {
    // q: a b c d with a-b and c-d level, a-c and b-d plumb.
    const SDL_Vertex &a = q[0], &b = q[1], &c = q[2], &d = q[3];
    if (a.position.y != b.position.y || c.position.y != d.position.y ||
        a.position.x != c.position.x || b.position.x != d.position.x ||
        a.position.x == b.position.x || a.position.y == c.position.y) {
        return false;
    }
    // The texture upright too (u along x, v along y), as SDL wants for its picture path.
    if (a.tex_coord.y != b.tex_coord.y || c.tex_coord.y != d.tex_coord.y ||
        a.tex_coord.x != c.tex_coord.x || b.tex_coord.x != d.tex_coord.x) {
        return false;
    }
    if (!usable(q, 4)) return true;
    const float x0 = -guard_, y0 = -guard_, x1 = targetW_ + guard_, y1 = targetH_ + guard_;
    const float xa = std::clamp(a.position.x, x0, x1), xb = std::clamp(b.position.x, x0, x1);
    const float ya = std::clamp(a.position.y, y0, y1), yc = std::clamp(c.position.y, y0, y1);
    // Colour and texture position at a point of the rectangle (they vary
    // bilinearly over it, linearly along each side).
    auto at = [&](float x, float y) {
        float s = (x - a.position.x) / (b.position.x - a.position.x);
        float t = (y - a.position.y) / (c.position.y - a.position.y);
        SDL_Vertex v = lerp(lerp(a, b, s), lerp(c, d, s), t);
        v.position = {x, y};
        v.tex_coord.x = std::clamp(v.tex_coord.x, 0.0f, 1.0f);
        v.tex_coord.y = std::clamp(v.tex_coord.y, 0.0f, 1.0f);
        return v;
    };
    const bool whole =
        xa == a.position.x && xb == b.position.x && ya == a.position.y && yc == c.position.y;
    SDL_Vertex cut[4] = {a, b, c, d};
    if (!whole) {
        cut[0] = at(xa, ya);
        cut[1] = at(xb, ya);
        cut[2] = at(xa, yc);
        cut[3] = at(xb, yc);
    }
    // SDL draws an upright picture from whole texels: a cut keeping less than
    // one of them (a picture blown up far past the target) goes as triangles.
    if (!whole && texW > 0 &&
        (std::abs(cut[1].tex_coord.x - cut[0].tex_coord.x) * texW < 1 ||
         std::abs(cut[2].tex_coord.y - cut[0].tex_coord.y) * texH < 1)) {
        return false;
    }
    for (SDL_Vertex& v : cut) {  // SDL refuses a whole batch over one uv outside 0..1
        v.tex_coord.x = std::clamp(v.tex_coord.x, 0.0f, 1.0f);
        v.tex_coord.y = std::clamp(v.tex_coord.y, 0.0f, 1.0f);
    }
    const size_t base = usedVertices_, ibase = usedIndices_;
    SDL_Vertex* out = append(4, 6);
    std::copy(cut, cut + 4, out);
    int* idx = indices_.data() + ibase;
    const int bi = static_cast<int>(base);
    const int pattern[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) idx[i] = bi + pattern[i];
    return true;
}

void SdlCanvas::addClippedTriangle(const SDL_Vertex (&tri)[3], double texelSpan) {
    if (!usable(tri, 3)) return;
    const float x0 = -guard_, y0 = -guard_, x1 = targetW_ + guard_, y1 = targetH_ + guard_;
    // At most 3 + 4 corners after four cuts; room for the in-between steps.
    SDL_Vertex a[12], b[12];
    std::copy(tri, tri + 3, a);
    for (int i = 0; i < 3; ++i) {
        // SDL refuses a whole batch over one uv outside 0..1.
        a[i].tex_coord.x = std::clamp(a[i].tex_coord.x, 0.0f, 1.0f);
        a[i].tex_coord.y = std::clamp(a[i].tex_coord.y, 0.0f, 1.0f);
    }
    int n = 3;
    n = clipPolygon(a, n, b, [x0](const SDL_Vertex& v) { return v.position.x - x0; });
    n = clipPolygon(b, n, a, [x1](const SDL_Vertex& v) { return x1 - v.position.x; });
    n = clipPolygon(a, n, b, [y0](const SDL_Vertex& v) { return v.position.y - y0; });
    n = clipPolygon(b, n, a, [y1](const SDL_Vertex& v) { return y1 - v.position.y; });
    if (n < 3) return;

    for (int i = 0; i < n; ++i) {
        SDL_Vertex& v = a[i];
        // Rounding in the cut may step a hair past the band.
        v.position.x = std::clamp(v.position.x, x0, x1);
        v.position.y = std::clamp(v.position.y, y0, y1);
        v.tex_coord.x = std::clamp(v.tex_coord.x, 0.0f, 1.0f);
        v.tex_coord.y = std::clamp(v.tex_coord.y, 0.0f, 1.0f);
    }
    for (int i = 1; i + 1 < n; ++i) addPiece(a[0], a[i], a[i + 1], texelSpan, 0);
}

void SdlCanvas::addPiece(const SDL_Vertex& p, const SDL_Vertex& q, const SDL_Vertex& r,
                         double texelSpan, int depth) {
    if (texelSpan > 0 && depth < kMaxSplitDepth) {
        float minX = std::min({p.position.x, q.position.x, r.position.x});
        float maxX = std::max({p.position.x, q.position.x, r.position.x});
        float minY = std::min({p.position.y, q.position.y, r.position.y});
        float maxY = std::max({p.position.y, q.position.y, r.position.y});
        if (static_cast<double>(maxX - minX) * (maxY - minY) * texelSpan > kMaxTexelArea) {
            // Halve across the longest side.
            auto len = [](const SDL_Vertex& u, const SDL_Vertex& v) {
                float dx = u.position.x - v.position.x, dy = u.position.y - v.position.y;
                return dx * dx + dy * dy;
            };
            float pq = len(p, q), qr = len(q, r), rp = len(r, p);
            if (pq >= qr && pq >= rp) {
                SDL_Vertex m = lerp(p, q, 0.5f);
                addPiece(p, m, r, texelSpan, depth + 1);
                addPiece(m, q, r, texelSpan, depth + 1);
            } else if (qr >= rp) {
                SDL_Vertex m = lerp(q, r, 0.5f);
                addPiece(p, q, m, texelSpan, depth + 1);
                addPiece(p, m, r, texelSpan, depth + 1);
            } else {
                SDL_Vertex m = lerp(r, p, 0.5f);
                addPiece(p, q, m, texelSpan, depth + 1);
                addPiece(m, q, r, texelSpan, depth + 1);
            }
            return;
        }
    }
    const int base = static_cast<int>(usedVertices_);
    const size_t ibase = usedIndices_;
    SDL_Vertex* out = append(3, 3);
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

void SdlCanvas::send(SDL_Texture* tex, const SDL_Vertex* vertices, size_t vertexCount,
                     const int* indices, size_t indexCount) {
    if (tex) {
        SDL_SetTextureBlendMode(tex, toSdlBlend(batchBlend_));
        // Setting the mode makes SDL send everything queued so far; only a
        // change is worth that.
        SDL_ScaleMode want = batchNearest_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear, now;
        if (SDL_GetTextureScaleMode(tex, &now) != 0 || now != want)
            SDL_SetTextureScaleMode(tex, want);
    }
    if (SDL_RenderGeometry(renderer_, tex, vertices, static_cast<int>(vertexCount), indices,
                           static_cast<int>(indexCount)) != 0) {
        logWarning("canvas: drawing failed: %s", SDL_GetError());
    }
    ++geometryCalls_;
    triangles_ += static_cast<int>(indexCount / 3);
    countFill(vertices, indices, indexCount);
}

void SdlCanvas::countFill(const SDL_Vertex* vertices, const int* indices, size_t indexCount) {
    Rect clip{0, 0, targetW_, targetH_};
    if (!clips_.empty()) {
        const SDL_Rect& c = clips_.back();
        const Rect r{static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.w),
                     static_cast<float>(c.h)};
        const float x0 = std::max(r.minX(), 0.0f), y0 = std::max(r.minY(), 0.0f);
        const float x1 = std::min(r.maxX(), targetW_), y1 = std::min(r.maxY(), targetH_);
        clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    auto at = [vertices](int i) { return Vec2{vertices[i].position.x, vertices[i].position.y}; };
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
    auto emit = [&](const SDL_Vertex* polygon, int n) {
        const int base = static_cast<int>(bandVertices_.size());
        for (int i = 0; i < n; ++i) {
            SDL_Vertex v = polygon[i];
            v.tex_coord.y = std::clamp((v.tex_coord.y * picRows - top) / rows, 0.0f, 1.0f);
            bandVertices_.push_back(v);
        }
        for (int i = 1; i + 1 < n; ++i) {
            bandIndices_.push_back(base);
            bandIndices_.push_back(base + i);
            bandIndices_.push_back(base + i + 1);
        }
    };
    for (size_t t = 0; t + 2 < usedIndices_; t += 3) {
        const SDL_Vertex tri[3] = {vertices_[indices_[t]], vertices_[indices_[t + 1]],
                                   vertices_[indices_[t + 2]]};
        const float lo = std::min({tri[0].tex_coord.y, tri[1].tex_coord.y, tri[2].tex_coord.y});
        const float hi = std::max({tri[0].tex_coord.y, tri[1].tex_coord.y, tri[2].tex_coord.y});
        if (lo == hi) {  // level in v: exactly one band (or none) holds it
            if (lo >= from && (lo < to || (last && lo <= to))) emit(tri, 3);
            continue;
        }
        if (hi <= from || lo >= to) continue;  // at most touching the boundary
        if (lo >= from && hi <= to) {
            emit(tri, 3);
            continue;
        }
        SDL_Vertex piece[9];
        const int n = clipToRows(tri, from, to, piece);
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
