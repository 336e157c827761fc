#include "engine/media/sdl_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/media/image_texture.h"

namespace engine {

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
    SDL_Vertex* out = vertices_.data() + base;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        out[i].position.x = m.a * v.x + m.c * v.y + m.tx;
        out[i].position.y = m.b * v.x + m.d * v.y + m.ty;
        out[i].color = SDL_Color{v.r, v.g, v.b, v.a};
        out[i].tex_coord.x = v.u;
        out[i].tex_coord.y = v.v;
    }
    int* idx = indices_.data() + ibase;
    for (int i = 0; i < indexCount; ++i) idx[i] = static_cast<int>(base) + indices[i];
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
    SDL_Rect r;
    r.x = static_cast<int>(std::lround(x0));
    r.y = static_cast<int>(std::lround(y0));
    r.w = std::max(0, static_cast<int>(std::lround(x1)) - r.x);
    r.h = std::max(0, static_cast<int>(std::lround(y1)) - r.y);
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
