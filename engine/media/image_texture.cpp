#include "engine/media/image_texture.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/media/image_file.h"

namespace engine {
namespace {

// Never destroyed: textures held by other statics (the particles' default
// dot) are released at exit, after this list would otherwise be gone.
std::vector<ImageTexture*>& allTextures() {
    static auto* all = new std::vector<ImageTexture*>();
    return *all;
}

}  // namespace

ImageTexture* ImageTexture::createFromFile(const std::string& fullPath, const std::string& name,
                                           float contentScale) {
    SDL_Surface* s = loadImageSurface(fullPath);
    if (!s) return nullptr;
    return createFromSurface(s, contentScale, name);
}

ImageTexture* ImageTexture::createFromSurface(SDL_Surface* surface, float contentScale,
                                              const std::string& name) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) {
            log("picture '%s' could not be converted: %s", name.c_str(), SDL_GetError());
            return nullptr;
        }
        surface = rgba;
    }
    auto* t = new ImageTexture();
    t->surface_ = surface;
    t->contentScale_ = contentScale > 0 ? contentScale : 1.0f;
    t->name_ = name;
    allTextures().push_back(t);
    t->autorelease();
    return t;
}

ImageTexture::~ImageTexture() {
    for (auto& [renderer, texture] : perRenderer_) SDL_DestroyTexture(texture);
    SDL_FreeSurface(surface_);
    auto& all = allTextures();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

int ImageTexture::pixelWidth() const { return surface_->w; }
int ImageTexture::pixelHeight() const { return surface_->h; }

SDL_Texture* ImageTexture::textureFor(SDL_Renderer* renderer) const {
    for (auto& [r, t] : perRenderer_)
        if (r == renderer) return t;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface_);
    if (!t) {
        log("picture '%s' could not be made into a texture: %s", name_.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    perRenderer_.emplace_back(renderer, t);
    return t;
}

void ImageTexture::forgetRenderer(SDL_Renderer* renderer) {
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

int ImageTexture::liveCount() { return static_cast<int>(allTextures().size()); }

}  // namespace engine
