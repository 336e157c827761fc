// A picture held as decoded pixels, turned into an SDL texture on whichever
// renderer draws it. A picture from a file knows its size from the file's
// header and decodes its pixels only when first drawn or captured, so a
// headless run never decodes what it never draws. In a window, pictures are
// decoded on a worker thread as soon as they are made, at no more than the
// size the screen can show, and handed to the window's renderer a few a frame
// (uploadReady) before they are first drawn; once the renderer holds a
// picture, the decoded copy is let go (a capture decodes it again in full,
// and lets it go again once its own renderer has it).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/media/image_decoder.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class ImageTexture : public Texture {
public:
    // A PNG or JPEG by full path; `name` is what path() reports (the name the
    // game used). Null with a log line when the file is missing or its header
    // is unusable; pixels that fail to decode later are logged then and draw
    // nothing.
    static ImageTexture* createFromFile(const std::string& fullPath, const std::string& name,
                                        float contentScale);
    // Takes ownership of `surface` (converted to RGBA when it is not).
    // Null (the surface freed) when it is null or cannot be converted.
    static ImageTexture* createFromSurface(SDL_Surface* surface, float contentScale,
                                           const std::string& name = {});

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    float contentScale() const override { return contentScale_; }
    std::string path() const override { return name_; }
    // Every pixel fully opaque (JPEGs always; PNGs once decoded).
    bool isOpaque() const override;

    // The decoded pixels, decoding them now if need be; null when they
    // cannot be decoded (logged once).
    const SDL_Surface* surface() const;
    bool isDecoded() const { return surface_ != nullptr; }
    // The texture for `renderer`, made on first use; null with a log line if
    // the pixels or the renderer refuse it.
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;
    bool hasTextureOn(SDL_Renderer* renderer) const;

    // A renderer about to be destroyed takes its textures with it; this
    // drops every picture's handle on it. Owners of renderers call it first.
    static void forgetRenderer(SDL_Renderer* renderer);
    // The window's renderer: pictures from files let go of their decoded
    // pixels once it holds them. Null (the default) keeps every decoded copy.
    // With `decodeAhead`, pictures made from now on are decoded on worker
    // threads for it, no finer than the director's screen shows them at
    // scale 1 (its pixels per point).
    static void setRetainingRenderer(SDL_Renderer* renderer, bool decodeAhead = false);
    static SDL_Renderer* retainingRenderer();
    // Gives the retaining renderer the pictures decoded ahead so far, oldest
    // first, until `budgetSeconds` have gone; returns how many it gave.
    static int uploadReady(double budgetSeconds);

    // Whether this stands in for a picture that could not be loaded
    // (picture_placeholder.h).
    bool isPlaceholder() const { return placeholder_; }
    void markPlaceholder() { placeholder_ = true; }

    // How many live pictures exist (tests of the cache).
    static int liveCount();

    ~ImageTexture() override;

private:
    ImageTexture() = default;
    bool decode() const;
    void adopt(SDL_Surface* rgba) const;

    mutable SDL_Surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    float contentScale_ = 1.0f;
    std::string name_;
    std::string fullPath_;  // empty for pictures made at run time
    mutable bool decodeFailed_ = false;
    bool cutShortLogged_ = false;  // named in the log as cut short when made
    mutable bool opaque_ = false;
    mutable bool opacityKnown_ = false;
    bool placeholder_ = false;
    mutable std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> perRenderer_;
    // Pixels on their way for the retaining renderer.
    mutable DecodeTicket ahead_;
};

}  // namespace engine
