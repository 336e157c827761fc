// An offscreen picture that nodes are drawn into: the game's photo and the
// runner's screenshots. Drawn by SDL's software renderer into pixels the
// engine holds, so it works with or without a window, and reads back upright.
#pragma once

#include <string>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/media/image_file.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class Director;
class Node;
class SdlCanvas;
class Screen;

class RenderImage : public Ref {
  public:
    // `size` in points, `scale` pixels per point (the content scale by
    // default); pixel sizes are rounded down. Null, with a log line, when the
    // picture would be empty, absurdly big or cannot be allocated.
    static RenderImage* create(Size size, float scale);
    static RenderImage* create(Size size);
    // A picture of the whole frame, mapped as the screen maps the world.
    static RenderImage* createForScreen(const Screen& screen);

    ~RenderImage() override;

    int pixelWidth() const;
    int pixelHeight() const;
    float scale() const { return scale_; }

    void clear(Color4 color = {0, 0, 0, 0});
    // Draws `node` and its subtree where it would be on screen (its world
    // transform and displayed opacity); world (0, 0) lands on the
    // picture's bottom-left corner (or as on screen, for a screen picture).
    void draw(Node* node);
    // Everything the director would draw this frame.
    void drawFrame(Director& director);
    // SDL_RenderGeometry calls of the last draw.
    int geometryCalls() const { return lastCalls_; }

    // Pixel at (x, y), origin top left; transparent black outside.
    Color4 pixelAt(int x, int y) const;
    // The picture, RGBA, top row first. Owned by this object.
    SDL_Surface* surface() const { return surface_; }
    // The software renderer that draws into it (lives as long as this object).
    SDL_Renderer* renderer() const { return renderer_; }
    // Hands the pixels over (the caller frees them) once the drawing is
    // done: the picture itself is of no more use after this.
    SDL_Surface* releasePixels();

    // PNG or JPEG (RGB, quality 90) by the file's extension, through a
    // temporary file and a rename. False with a log line on any failure.
    bool save(const std::string& path) const;

  private:
    RenderImage() = default;
    bool init(int w, int h, float scale);
    void finishDrawing(SdlCanvas& canvas);

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    float scale_ = 1;
    bool screenMapping_ = false;
    const Screen* screen_ = nullptr;
    int lastCalls_ = 0;
};

// Draws the director's frame at the screen's size and saves it to `path`.
bool saveScreenshot(Director& director, const std::string& path);

}  // namespace engine
