// The seam between the engine and the machine it runs on: a window with a
// renderer, or a headless stand-in that draws only when a picture is asked
// for. The runner owns one and drives it once a frame:
//   pollEvents -> director.step -> present -> waitForNextFrame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/fill_meter.h"
#include "engine/core/geometry.h"

namespace engine {

class Director;
class InputQueue;
class Screen;

enum class AppEvent {
    Quit,        // the window was closed
    Background,  // the app lost the screen (focus); also queued as input
    Foreground,  // the app came back; also queued as input
    Resized,     // the drawable size changed (a browser window or a rotation)
};

// The smallest window the player can drag it to, in window units.
inline constexpr int kMinWindowWidth = 480;
inline constexpr int kMinWindowHeight = 360;
// The largest side a frame may have (the runner's --frame-size bound too).
inline constexpr int kMaxWindowSide = 16384;

struct WindowOptions {
    Size frameSize{1024, 768};  // pixels; ignored when fullscreen
    bool fullscreen = false;
    std::string title = "Fire Crew";
    bool vsync = true;       // false: the platform paces itself to 60 frames a second
    bool resizable = false;  // the player (or the host: a browser page) may resize it
    // The size was not asked for: shrink it, keeping its shape, to fit
    // within 80 % of the usable area of the screen it opens on.
    bool fitToScreen = false;
    // The size the player left the window at last time, in window units
    // (0 x 0: none). It is used instead of frameSize when it fits the usable
    // area of the screen whole; otherwise the window opens as above, with a
    // log line.
    Size rememberedSize{};
};

// Why createWindow() gave no window.
enum class WindowProblem {
    None,
    NoDisplay,  // no screen to show it on (SDL would only draw offscreen)
    Failed,     // there is a display, but the window or its renderer failed
};

class Platform {
  public:
    // No display, no SDL video: input comes only from the harness or a
    // script, and nothing is drawn until screenshot() asks for a picture.
    // Sizes below 1 pixel fall back to 1024 x 768 with a log line.
    static std::unique_ptr<Platform> createHeadless(Size frameSize);
    // An SDL window with an accelerated renderer when there is one, else a
    // software renderer. Null when no window can be made; `problem` (when
    // given) says why. A display's absence is not logged: the caller says it
    // in its own words; any other failure logs a line. SDL's offscreen and
    // dummy drivers count as no display unless SDL_VIDEODRIVER names them.
    static std::unique_ptr<Platform> createWindow(const WindowOptions& options,
                                                  WindowProblem* problem = nullptr);

    virtual ~Platform() = default;

    virtual bool headless() const = 0;
    // The drawable size in pixels (the screen's frame size).
    virtual Size frameSize() const = 0;
    // The window's size in the desktop's window units, which the window is
    // opened in (a high-density screen has more pixels than units). Without
    // a window: the frame size.
    virtual Size windowSize() const { return frameSize(); }

    // Moves pending OS events into `input`, world points through `screen`;
    // returns the app events among them, oldest first.
    virtual std::vector<AppEvent> pollEvents(InputQueue& input, const Screen& screen) = 0;

    // Draws the director's frame and shows it. Headless: draws nothing.
    virtual void present(Director& director) = 0;

    // Waits until the next frame is due (vsync, or 60 a second). Headless:
    // returns at once, so simulated time runs as fast as it can.
    virtual void waitForNextFrame() = 0;

    // Draws the director's current frame into a PNG or JPEG (by extension).
    // False, with a log line, when the picture cannot be made or written.
    virtual bool screenshot(Director& director, const std::string& path) = 0;

    // Seconds on a monotonic clock, for the window's real-time loop.
    virtual double now() const = 0;

    // Asks for another frame size in pixels (a script's `resize`): the
    // platform changes what it can and reports AppEvent::Resized from a
    // later pollEvents, as when the machine changed it. Headless takes any
    // usable size; a window asks its window manager, which may refuse.
    virtual void requestFrameSize(Size pixels) = 0;

    // Geometry submissions of the last drawn frame (0 before any).
    virtual int lastFrameDrawCalls() const = 0;

    // The pixels the last frame filled, by blend mode (zero before any). A
    // window counts what its renderer was sent; headless, present() counts
    // what a window of the frame's size would be sent, once asked to.
    virtual FillTally lastFrameFill() const = 0;
    virtual void setCountsFill(bool /*counts*/) {}
};

}  // namespace engine
