/*
 * Draws nodes or a whole director frame into a memory surface through a software renderer bound to
 * it. Creation checks the size, then makes the surface and its renderer; each draw picks a mapping
 * from world to pixels, runs a temporary canvas over the renderer and ends in a shared finishing
 * step that brings the pixels up to date. Reading, saving or handing over the pixels comes after
 * that.
 */
#include "engine/media/render_image.h"

#include <SDL.h>

#include <cmath>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/media/image_texture.h"
#include "engine/media/resources.h"
#include "engine/media/sdl_canvas.h"
#include "engine/nodes/node.h"

namespace engine {
namespace {
constexpr int kMaxSide = 16384;
}

RenderImage* RenderImage::create(Size size) {
    return create(size, contentScaleFactor());
}

RenderImage* RenderImage::create(Size size, float scale) {
    // Written as !(scale > 0) so that NaN is refused along with zero and negative scales.
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(size.width) ||
        !std::isfinite(size.height)) {
        logWarning("RenderImage: unusable size %g x %g at scale %g", size.width, size.height,
                   scale);
        return nullptr;
    }
    double w = std::floor(static_cast<double>(size.width) * scale);
    double h = std::floor(static_cast<double>(size.height) * scale);
    // The range is checked while the sizes are still doubles, since converting an oversized double
    // to int is undefined. A width of 100.5 points at scale 1.5 is 150.75, floored to 150 pixels.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
        logWarning("RenderImage: unusable size %g x %g points at scale %g", size.width, size.height,
                   scale);
        return nullptr;
    }
    auto* image = new RenderImage();
    if (!image->init(static_cast<int>(w), static_cast<int>(h), scale)) {
        // init may have stopped halfway; the destructor copes, as it tests the renderer and
        // SDL_FreeSurface ignores null.
        image->release();
        return nullptr;
    }
    image->autorelease();
    return image;
}

RenderImage* RenderImage::createForScreen(const Screen& screen) {
    Size frame = screen.frameSize();
    RenderImage* image = create(frame, 1.0f);
    if (image) {
        image->screenMapping_ = true;
        // Held as a plain pointer and read again at each draw, so the screen must outlive the
        // drawing.
        image->screen_ = &screen;
    }
    return image;
}

bool RenderImage::init(int w, int h, float scale) {
    scale_ = scale;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        logError("RenderImage: no memory for %d x %d pixels: %s", w, h, SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        logError("RenderImage: no renderer: %s", SDL_GetError());
        return false;
    }
    // SDL hands the pixels over zeroed: transparent black, as clear() would
    // leave them, without a second pass over a frame's worth of memory.
    return true;
}

RenderImage::~RenderImage() {
    if (renderer_) {
        ImageTexture::forgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    SDL_FreeSurface(surface_);
}

SDL_Surface* RenderImage::releasePixels() {
    // The renderer draws into the surface: it goes first.
    if (renderer_) {
        ImageTexture::forgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    // Nulling both members keeps the destructor from freeing what the caller now owns. The size
    // getters, pixelAt and the draw methods use the surface unchecked, so they must not be called
    // afterwards.
    return std::exchange(surface_, nullptr);
}

int RenderImage::pixelWidth() const {
    return surface_->w;
}
int RenderImage::pixelHeight() const {
    return surface_->h;
}

void RenderImage::clear(Color4 c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void RenderImage::draw(Node* node) {
    if (!node) {
        reportMisuse("RenderImage::draw with a null node");
        return;
    }
    // The image mapping takes the height because world y runs up from the bottom edge while
    // surface rows run down from the top.
    Affine mapping = screenMapping_ ? SdlCanvas::screenMapping(*screen_)
                                    : SdlCanvas::imageMapping(scale_, surface_->h);
    SdlCanvas canvas(renderer_, mapping);
    Node* parent = node->parent();
    // The visit starts from the parent's world transform, so a node deep in a scene lands where
    // its ancestors put it; a node without a parent starts from identity.
    Affine parentWorld = parent ? parent->worldTransform() : Affine::identity();
    node->visit(canvas, parentWorld);
    finishDrawing(canvas);
}

void RenderImage::drawFrame(Director& director) {
    Affine mapping = screenMapping_ ? SdlCanvas::screenMapping(*screen_)
                                    : SdlCanvas::imageMapping(scale_, surface_->h);
    SdlCanvas canvas(renderer_, mapping);
    director.drawFrame(canvas);
    finishDrawing(canvas);
}

void RenderImage::finishDrawing(SdlCanvas& canvas) {
    canvas.finish();
    // SDL may queue render commands; the flush carries them out, so the surface holds the finished
    // drawing before anyone reads it.
    SDL_RenderFlush(renderer_);
    lastCalls_ = canvas.geometryCalls();
    // In a window every picture also lives on the window's renderer; this
    // image's copies (each a whole picture at full size) go once it is
    // drawn, instead of piling up on top of the window's for the photo.
    if (ImageTexture::retainingRenderer()) ImageTexture::forgetRenderer(renderer_);
}

Color4 RenderImage::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    // Rows are pitch bytes apart, which may exceed width * 4. RGBA32 means bytes in the order r,
    // g, b, a on any machine: with pitch 400, pixel (3, 2) starts at byte 812.
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool RenderImage::save(const std::string& path) const {
    return saveImageSurface(surface_, path, imageFormatForPath(path), 90);
}

bool saveScreenshot(Director& director, const std::string& path) {
    RenderImage* image = RenderImage::createForScreen(director.screen());
    if (!image) return false;
    // A new image is transparent, so areas the frame leaves undrawn would be see-through in a PNG
    // without this opaque black.
    image->clear({0, 0, 0, 255});
    image->drawFrame(director);
    return image->save(path);
}

}  // namespace engine
