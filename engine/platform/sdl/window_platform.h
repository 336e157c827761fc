// The platform on an SDL window: an accelerated renderer when the machine
// has one (OpenGL under Xvfb), else SDL's software renderer; paced by vsync
// or by sleeping to 60 frames a second so it does not spin a core.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/core/ref.h"
#include "engine/media/frame_picture.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/gl_read_back.h"
#include "engine/platform/sdl/sdl_input.h"

namespace engine {

class WindowPlatform : public Platform {
  public:
    // Null when SDL video or the window cannot start; `problem` says why
    // (see Platform::createWindow).
    static std::unique_ptr<WindowPlatform> open(const WindowOptions& options,
                                                WindowProblem* problem = nullptr);
    ~WindowPlatform() override;

    bool headless() const override { return false; }
    Size frameSize() const override;
    Size windowSize() const override;
    std::vector<AppEvent> pollEvents(InputQueue& input, const Screen& screen) override;
    void present(Director& director) override;
    void waitForNextFrame() override;
    bool screenshot(Director& director, const std::string& path) override;
    // Resizes the window (not a fullscreen one); the window manager has the
    // last word, and the size it gives arrives as a window event.
    void requestFrameSize(Size pixels) override;
    double now() const override;
    int lastFrameDrawCalls() const override { return lastCalls_; }
    FillTally lastFrameFill() const override { return lastFill_; }

    SDL_Renderer* renderer() const { return renderer_; }
    // The renderer's name ("opengl", "software", ...).
    const char* rendererName() const;

  protected:
    WindowPlatform() = default;
    // Opens the window and renderer into this object; false, with a log
    // line, when SDL video, the window or every renderer fails (no line
    // and WindowProblem::NoDisplay when there is no display at all).
    bool init(const WindowOptions& options, WindowProblem* problem = nullptr);
    // The frame drawn so far, read back at once (none, logged, when it
    // cannot be).
    FramePicture readFrame();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    // The frame read back while the game goes on, where the renderer allows.
    std::unique_ptr<GlReadBack> readBack_;
    bool vsync_ = false;
    Uint64 nextFrame_ = 0;
    int lastCalls_ = 0;
    FillTally lastFill_;
    double lastDrawSeconds_ = 0;  // the last frame's drawing and present
    SdlInput input_;
};

}  // namespace engine
