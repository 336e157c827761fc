// A picture held as decoded pixels, turned into an SDL texture on whichever
// renderer draws it. Headless runs never make a texture until a picture is
// asked for; a window's renderer makes each one on first use.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/canvas.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class ImageTexture : public Texture {
public:
    // Loads a PNG or JPEG by full path; `name` is what path() reports (the
    // name the game used). Null with a log line when the file is unusable.
    static ImageTexture* createFromFile(const std::string& fullPath, const std::string& name,
                                        float contentScale);
    // Takes ownership of `surface` (converted to RGBA when it is not).
    // Null (the surface freed) when it is null or cannot be converted.
    static ImageTexture* createFromSurface(SDL_Surface* surface, float contentScale,
                                           const std::string& name = {});

    int pixelWidth() const override;
    int pixelHeight() const override;
    float contentScale() const override { return contentScale_; }
    std::string path() const override { return name_; }

    const SDL_Surface* surface() const { return surface_; }
    // The texture for `renderer`, made on first use; null with a log line if
    // the renderer refuses it.
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;

    // A renderer about to be destroyed takes its textures with it; this
    // drops every picture's handle on it. Owners of renderers call it first.
    static void forgetRenderer(SDL_Renderer* renderer);

    // How many live pictures exist (tests of the cache).
    static int liveCount();

    ~ImageTexture() override;

private:
    ImageTexture() = default;

    SDL_Surface* surface_ = nullptr;
    float contentScale_ = 1.0f;
    std::string name_;
    mutable std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> perRenderer_;
};

}  // namespace engine
