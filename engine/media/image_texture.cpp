#include "engine/media/image_texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/media/image_decoder.h"
#include "engine/media/image_file.h"
#include "engine/media/sdl_setup.h"

namespace engine {
namespace {

// Decodes a file whose trouble is already in the log.
SDL_Surface* decodeQuietly(const std::string& path) {
    ensureImageLibrary();
    std::string error;
    return decodeImageSurface(path, error);
}

// Never destroyed: textures held by other statics (the particles' default
// dot) are released at exit, after this list would otherwise be gone.
std::vector<ImageTexture*>& allTextures() {
    static auto* all = new std::vector<ImageTexture*>();
    return *all;
}

SDL_Renderer* g_retainingRenderer = nullptr;
bool g_decodeAhead = false;

// The screen's pixels per point; 0 before it has a design resolution.
float screenTexelsPerPoint() {
    const Screen& screen = Director::shared().screen();
    if (!(screen.frameSize().width > 0)) return 0;
    Vec2 o = screen.worldToFrame({0, 0});
    Vec2 ex = screen.worldToFrame({1, 0}) - o;
    Vec2 ey = screen.worldToFrame({0, 1}) - o;
    float s = std::max(std::hypot(ex.x, ex.y), std::hypot(ey.x, ey.y));
    return std::isfinite(s) ? s : 0;
}

// Pictures decoded ahead and not yet on the retaining renderer, oldest first.
std::vector<ImageTexture*>& awaitingUpload() {
    static auto* list = new std::vector<ImageTexture*>();
    return *list;
}

SDL_Surface* toRgba(SDL_Surface* surface, const std::string& name) {
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) log("picture '%s' could not be converted: %s", name.c_str(), SDL_GetError());
    return rgba;
}

bool everyPixelOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        uint8_t all = 255;
        for (int x = 0; x < s->w; ++x) all &= row[x * 4 + 3];
        if (all != 255) return false;
    }
    return true;
}

}  // namespace

ImageTexture* ImageTexture::createFromFile(const std::string& fullPath, const std::string& name,
                                           float contentScale) {
    ImageHeader header;
    const bool headerRead = readImageHeader(fullPath, header);
    // The JPEG decoder fills a cut-off file with grey and calls it a success,
    // and pixels are decoded only when first drawn: say which file it was now.
    const bool cutShort = isCutShortPicture(fullPath);
    if (cutShort) {
        const bool jpeg = headerRead ? header.format == ImageFormat::Jpeg
                                     : imageFormatForPath(fullPath) == ImageFormat::Jpeg;
        log("picture '%s' is a truncated %s; its missing part will not show", fullPath.c_str(),
            jpeg ? "JPEG" : "PNG");
    }
    if (!headerRead) {
        // Not a header we read: the decoder has the last word (and the log
        // line, unless the file was just named as cut short).
        SDL_Surface* s = cutShort ? decodeQuietly(fullPath) : loadImageSurface(fullPath);
        if (!s) return nullptr;
        ImageTexture* t = createFromSurface(s, contentScale, name);
        if (t) {
            t->fullPath_ = fullPath;
            t->cutShortLogged_ = cutShort;
        }
        return t;
    }
    auto* t = new ImageTexture();
    t->width_ = header.width;
    t->height_ = header.height;
    t->contentScale_ = contentScale > 0 ? contentScale : 1.0f;
    t->name_ = name;
    t->fullPath_ = fullPath;
    t->cutShortLogged_ = cutShort;
    if (header.format == ImageFormat::Jpeg) t->opaque_ = t->opacityKnown_ = true;
    if (g_retainingRenderer && g_decodeAhead) {
        // Art finer than the screen shows is decoded smaller; the picture's
        // size in points (and every texture coordinate) stays the same.
        int w = 0, h = 0;
        const float needed = screenTexelsPerPoint();
        float shrink = needed > 0 ? needed / t->contentScale_ : 1.0f;
        if (shrink < 0.9f) {
            w = std::max(1, static_cast<int>(std::ceil(static_cast<float>(header.width) * shrink)));
            h = std::max(1, static_cast<int>(std::ceil(static_cast<float>(header.height) * shrink)));
        }
        t->ahead_ = decodeInBackground(fullPath, w, h);
        awaitingUpload().push_back(t);
    }
    allTextures().push_back(t);
    t->autorelease();
    return t;
}

ImageTexture* ImageTexture::createFromSurface(SDL_Surface* surface, float contentScale,
                                              const std::string& name) {
    if (!surface) return nullptr;
    surface = toRgba(surface, name);
    if (!surface) return nullptr;
    auto* t = new ImageTexture();
    t->width_ = surface->w;
    t->height_ = surface->h;
    t->contentScale_ = contentScale > 0 ? contentScale : 1.0f;
    t->name_ = name;
    t->adopt(surface);
    allTextures().push_back(t);
    t->autorelease();
    return t;
}

ImageTexture::~ImageTexture() {
    if (ahead_) {
        auto& waiting = awaitingUpload();
        waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
    }
    for (auto& [renderer, texture] : perRenderer_) SDL_DestroyTexture(texture);
    SDL_FreeSurface(surface_);
    auto& all = allTextures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void ImageTexture::adopt(SDL_Surface* rgba) const {
    surface_ = rgba;
    if (!opacityKnown_) {
        opaque_ = everyPixelOpaque(rgba);
        opacityKnown_ = true;
    }
}

bool ImageTexture::decode() const {
    if (surface_) return true;
    if (decodeFailed_ || fullPath_.empty()) return false;
    // A file already named as cut short is not named a second time.
    SDL_Surface* s = cutShortLogged_ ? decodeQuietly(fullPath_)
                                     : loadImageSurface(fullPath_);  // logs its own failure
    if (s && (s->w != width_ || s->h != height_)) {
        log("picture '%s' decodes to %d x %d, not the %d x %d its header says; drawing nothing",
            name_.c_str(), s->w, s->h, width_, height_);
        SDL_FreeSurface(s);
        s = nullptr;
    }
    if (!s) {
        decodeFailed_ = true;
        return false;
    }
    adopt(s);
    return true;
}

const SDL_Surface* ImageTexture::surface() const { return decode() ? surface_ : nullptr; }

bool ImageTexture::isOpaque() const { return opacityKnown_ && opaque_; }

SDL_Texture* ImageTexture::textureFor(SDL_Renderer* renderer) const {
    for (auto& [r, t] : perRenderer_)
        if (r == renderer) return t;
    SDL_Surface* pixels = nullptr;
    bool ownPixels = false;
    if (ahead_ && renderer == g_retainingRenderer && !surface_) {
        std::string error;
        pixels = collectDecoded(ahead_, error);
        ahead_.reset();
        auto& waiting = awaitingUpload();
        waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
        if (!pixels) {
            log("picture '%s' %s", fullPath_.c_str(), error.c_str());
            decodeFailed_ = true;
            return nullptr;
        }
        ownPixels = true;
        if (!opacityKnown_) {
            opaque_ = everyPixelOpaque(pixels);
            opacityKnown_ = true;
        }
    } else {
        if (!decode()) return nullptr;
        pixels = surface_;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, pixels);
    if (ownPixels) SDL_FreeSurface(pixels);
    if (!t) {
        log("picture '%s' could not be made into a texture: %s", name_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    perRenderer_.emplace_back(renderer, t);
    // The window's renderer keeps its own copy; a file can be decoded again.
    // So once a capture (the photo, a screenshot) has its copy too, the
    // decoded pixels go: kept, a photo of the dress-up held every picture
    // of it at full size for as long as the scene lasted.
    if (!fullPath_.empty() && (renderer == g_retainingRenderer || hasTextureOn(g_retainingRenderer))) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    return t;
}

bool ImageTexture::hasTextureOn(SDL_Renderer* renderer) const {
    if (!renderer) return false;
    for (auto& [r, t] : perRenderer_)
        if (r == renderer) return true;
    return false;
}

void ImageTexture::forgetRenderer(SDL_Renderer* renderer) {
    if (renderer == g_retainingRenderer) {
        g_retainingRenderer = nullptr;
        g_decodeAhead = false;
        for (ImageTexture* t : awaitingUpload()) t->ahead_.reset();
        awaitingUpload().clear();
    }
    for (ImageTexture* t : allTextures()) {
        auto& v = t->perRenderer_;
        for (auto it = v.begin(); it != v.end();) {
            if (it->first == renderer) {
                SDL_DestroyTexture(it->second);
                it = v.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void ImageTexture::setRetainingRenderer(SDL_Renderer* renderer, bool decodeAhead) {
    g_retainingRenderer = renderer;
    g_decodeAhead = renderer && decodeAhead;
}

SDL_Renderer* ImageTexture::retainingRenderer() { return g_retainingRenderer; }

int ImageTexture::uploadReady(double budgetSeconds) {
    if (!g_retainingRenderer) return 0;
    const Uint64 start = SDL_GetPerformanceCounter();
    const auto budget = static_cast<Uint64>(budgetSeconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    int given = 0;
    auto& waiting = awaitingUpload();
    while (!waiting.empty() && SDL_GetPerformanceCounter() - start < budget) {
        ImageTexture* t = waiting.front();
        if (!decodeFinished(t->ahead_)) break;  // in order: the oldest is needed soonest
        t->textureFor(g_retainingRenderer);      // takes it off the list, even on failure
        if (!waiting.empty() && waiting.front() == t) waiting.erase(waiting.begin());
        ++given;
    }
    return given;
}

int ImageTexture::liveCount() { return static_cast<int>(allTextures().size()); }

}  // namespace engine
