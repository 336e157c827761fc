#include "engine/platform/sdl/window_platform.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/covering_canvas.h"
#include "engine/core/director.h"
#include "engine/core/input_queue.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/media/frame_capture.h"
#include "engine/media/image_saver.h"
#include "engine/media/image_texture.h"
#include "engine/media/render_image.h"
#include "engine/media/sdl_canvas.h"
#include "engine/platform/sdl/gl_read_back.h"
#include "engine/platform/sdl/video_driver.h"

namespace engine {
namespace {
// Handing pictures to the renderer may take what the last frame's drawing
// left of 14 ms (a 16.7 ms frame less room for the step and the unforeseen),
// never more than 4 ms and never less than 1.
constexpr double kFrameWorkSeconds = 0.014;
constexpr double kMinUploadSeconds = 0.001;
constexpr double kMaxUploadSeconds = 0.004;
#ifdef __EMSCRIPTEN__
// The page runs without threads: pictures decode on the main thread when first drawn.
constexpr bool kDecodeAhead = false;
#else
constexpr bool kDecodeAhead = true;
#endif
}  // namespace

std::unique_ptr<WindowPlatform> WindowPlatform::open(const WindowOptions& options,
                                                     WindowProblem* problem) {
    std::unique_ptr<WindowPlatform> p(new WindowPlatform());
    if (!p->init(options, problem)) return nullptr;
    return p;
}

bool WindowPlatform::init(const WindowOptions& options, WindowProblem* problem) {
    if (problem) *problem = WindowProblem::Failed;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool named = requested && *requested;
    // Nobody named a driver: only those that show a window are tried, so SDL
    // cannot settle for drawing offscreen.
    if (!named) {
        std::vector<std::string> available;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
            available.emplace_back(SDL_GetVideoDriver(i));
        const std::string real = realDriverList(
            available,
            waylandReachable(SDL_getenv("WAYLAND_DISPLAY"), SDL_getenv("XDG_RUNTIME_DIR")));
        if (real.empty()) {
            if (problem) *problem = WindowProblem::NoDisplay;
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, real.c_str());
    }
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!named) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) {
        // Every driver that shows a window failed: there is no display.
        if (!named) {
            if (problem) *problem = WindowProblem::NoDisplay;
            return false;
        }
        logError("window: SDL video could not start: %s", SDL_GetError());
        return false;
    }
    // Left to itself, SDL falls back to drawing offscreen when it finds no
    // display: the game would run unseen, at full speed, until killed.
    if (isUnaskedStandInDriver(SDL_GetCurrentVideoDriver(), requested)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (problem) *problem = WindowProblem::NoDisplay;
        return false;
    }
    // Several subsystems are optional: a desktop has no sensor, maybe no pad.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_InitSubSystem(SDL_INIT_SENSOR);
    // Without this, choosing a driver turns SDL's batching off.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The 2D renderer never tests depth; without a depth buffer a software
    // GL keeps a few MB less per window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    int w = options.frameSize.width >= 1 ? static_cast<int>(options.frameSize.width) : 1024;
    int h = options.frameSize.height >= 1 ? static_cast<int>(options.frameSize.height) : 768;
    SDL_Rect usable{};
    const bool knowsScreen =
        SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    bool remembered = false;
    if (options.rememberedSize.width >= 1 && options.rememberedSize.height >= 1 &&
        !options.fullscreen) {
        const int rw = static_cast<int>(options.rememberedSize.width);
        const int rh = static_cast<int>(options.rememberedSize.height);
        if (!knowsScreen || (rw <= usable.w && rh <= usable.h)) {
            w = rw;
            h = rh;
            remembered = true;
        } else {
            log("window: the %d x %d window of last time does not fit the screen's %d x %d; "
                "opening at the default size",
                rw, rh, usable.w, usable.h);
        }
    }
    if (options.fitToScreen && !options.fullscreen && !remembered) {
        // A 1280 x 720 window hangs off a 1024 x 600 screen, out of reach.
        if (knowsScreen) {
            const double room = std::min(0.8 * usable.w / w, 0.8 * usable.h / h);
            if (room < 1) {
                w = std::max(kMinWindowWidth, static_cast<int>(w * room));
                h = std::max(kMinWindowHeight, static_cast<int>(h * room));
            }
        }
    }
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;

    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        logError("window: could not open a %d x %d window: %s", w, h, SDL_GetError());
        return false;
    }
    // Smaller than this the buttons crowd; larger has no bound. Shapes
    // outside what the game lays out for get bars, so any shape is fine.
    if (options.resizable) SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!renderer_) {
        logWarning("window: no accelerated renderer (%s); drawing in software", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        logError("window: no renderer at all: %s", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    const bool software = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    ImageTexture::setRetainingRenderer(renderer_, kDecodeAhead, !software);
    readBack_ = std::make_unique<GlReadBack>(renderer_);
    // Frames go on while a photo is written; the game hears of it when it is.
    // And a photo is the frame itself, read back as it is drawn.
    setSaveDelivery(SaveDelivery::WhenDone);
    setFramesCapturedByPlatform(true);
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    if (known) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        // The frame as it is, which fullscreen or the window manager may
        // have made other than asked.
        log("window: %d x %d, renderer %s%s", pw, ph, info.name, vsync_ ? ", vsync" : "");
    }
    if (ww > 0) input_.setPixelRatio(static_cast<float>(pw) / static_cast<float>(ww));
    if (!input_.openSensor() && SDL_NumJoysticks() > 0) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_IsGameController(i)) {
                SDL_Event e{};
                e.type = SDL_CONTROLLERDEVICEADDED;
                e.cdevice.which = i;
                InputQueue ignored;
                Screen screen;
                input_.handle(e, ignored, screen);
                break;
            }
        }
    }
    if (problem) *problem = WindowProblem::None;
    return true;
}

WindowPlatform::~WindowPlatform() {
    setSaveDelivery(SaveDelivery::AtFirstCheck);
    setFramesCapturedByPlatform(false);
    readBack_.reset();  // while the renderer's context is there
    if (renderer_) {
        ImageTexture::forgetRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

const char* WindowPlatform::rendererName() const {
    static SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

Size WindowPlatform::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Size WindowPlatform::frameSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::vector<AppEvent> WindowPlatform::pollEvents(InputQueue& input, const Screen& screen) {
    std::vector<AppEvent> out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (auto app = input_.handle(e, input, screen)) out.push_back(*app);
    }
    input_.endFrame(input, now());
    return out;
}

void WindowPlatform::present(Director& director) {
    const Affine mapping = SdlCanvas::screenMapping(director.screen());
    // Pictures decoded ahead (the next scene's, during its fade) go to the
    // renderer a few a frame, so the frame that first shows them has nothing
    // left to do.
    ImageTexture::uploadReady(
        std::clamp(kFrameWorkSeconds - lastDrawSeconds_, kMinUploadSeconds, kMaxUploadSeconds));
    const double drawStart = now();
    // The photo read back in an earlier frame, if the GPU has it by now.
    readBack_->collect();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // A photo asked for this frame: the frame is drawn without what the
    // photo leaves out, read back, and then those are drawn over it.
    std::vector<FrameCaptureRequest> captures = takeFrameCaptures();
    std::optional<CaptureVisibility> visibility;
    if (!captures.empty()) visibility.emplace(captures);
    SdlCanvas canvas(renderer_, mapping);
    {
        // What an opaque draw hides wholly is never sent.
        const Size frame = frameSize();
        CoveringCanvas covering = CoveringCanvas::over(
            canvas, mapping, static_cast<int>(frame.width), static_cast<int>(frame.height));
        director.drawFrame(covering);
    }
    canvas.finish();
    lastCalls_ = canvas.geometryCalls();
    lastFill_ = canvas.fill();
    FramePicture picture;
    if (!captures.empty()) {
        if (readBack_->available()) {
            // The GPU copies the frame while it goes on; the pixels come a
            // frame later.
            SDL_RenderFlush(renderer_);
            const Size frame = frameSize();
            picture =
                readBack_->start(static_cast<int>(frame.width), static_cast<int>(frame.height));
        }
        if (!picture) picture = readFrame();
        visibility.reset();
        for (const FrameCaptureRequest& request : captures)
            for (const RefPtr<Node>& node : request.leftOut)
                if (node && node->isOnStage()) {
                    Node* parent = node->parent();
                    node->visit(canvas, parent ? parent->worldTransform() : Affine::identity());
                }
        canvas.finish();
        lastCalls_ = canvas.geometryCalls();
    }
    // With vsync the present waits for the display, which is no cost of the
    // frame's; the queued drawing is sent first so that it is measured.
    if (vsync_) {
        SDL_RenderFlush(renderer_);
        lastDrawSeconds_ = now() - drawStart;
    }
    SDL_RenderPresent(renderer_);
    if (!vsync_) lastDrawSeconds_ = now() - drawStart;
    for (FrameCaptureRequest& request : captures)
        if (request.done) request.done(picture);
}

FramePicture WindowPlatform::readFrame() {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    SDL_Surface* pixels =
        pw > 0 && ph > 0 ? SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_RGBA32)
                         : nullptr;
    if (!pixels) {
        logError("window: no memory to read the frame back for a picture: %s", SDL_GetError());
        return {};
    }
    const SDL_Rect all{0, 0, pw, ph};
    if (SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGBA32, pixels->pixels,
                             pixels->pitch) != 0) {
        logError("window: the frame could not be read back for a picture: %s", SDL_GetError());
        SDL_FreeSurface(pixels);
        return {};
    }
    return FramePicture::holding(pixels);
}

void WindowPlatform::waitForNextFrame() {
    if (vsync_) return;  // SDL_RenderPresent already waited
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 period = freq / 60;
    Uint64 t = SDL_GetPerformanceCounter();
    if (nextFrame_ == 0 || t > nextFrame_ + period) nextFrame_ = t;  // first frame, or far behind
    nextFrame_ += period;
    if (nextFrame_ > t) {
        Uint64 ms = (nextFrame_ - t) * 1000 / freq;
        if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    }
}

bool WindowPlatform::screenshot(Director& director, const std::string& path) {
    return saveScreenshot(director, path);
}

void WindowPlatform::requestFrameSize(Size pixels) {
    if (!(pixels.width >= 1 && pixels.height >= 1 && pixels.width <= 16384 &&
          pixels.height <= 16384)) {
        logWarning("window: frame %g x %g is unusable; keeping the window as it is", pixels.width,
                   pixels.height);
        return;
    }
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
        log("window: fullscreen, the frame size stays the screen's");
        return;
    }
    // Pixels to window units: on a high-density screen they differ.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    const float ratio = ww > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    SDL_SetWindowSize(window_, static_cast<int>(pixels.width / ratio),
                      static_cast<int>(pixels.height / ratio));
}

double WindowPlatform::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace engine
