#include "engine/platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "engine/core/input_queue.h"
#include "engine/core/log.h"
#include "engine/platform/browser_motion.h"
#include "engine/platform/web/web_motion.h"

namespace engine {
namespace {

// The page is single-threaded: these are written by browser callbacks
// between frames and read by the next pollEvents.
int pendingBacks = 0;
std::optional<Acceleration> motion;
const WebPlatform* opened = nullptr;

bool pageHidden() {
    EmscriptenVisibilityChangeEvent v{};
    return emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden;
}

}  // namespace

std::unique_ptr<WebPlatform> WebPlatform::open(const WindowOptions& options) {
    // Fingers come as fingers; SDL's made-up mouse for each finger would be a
    // second touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    WindowOptions web = options;
    web.resizable = true;
    web.fullscreen = false;  // only a tap may ask for it: the page's button does
    // The page's style sizes the canvas to the viewport; start at that size.
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssW >= 1 && cssH >= 1) {
        web.frameSize = {static_cast<float>(cssW), static_cast<float>(cssH)};
    }
    std::unique_ptr<WebPlatform> p(new WebPlatform());
    if (!p->init(web)) return nullptr;
    // Until a real motion reading arrives the arrow keys tilt, as on the
    // desktop; on a touch screen a finger steers instead.
    p->input_.setTouchFirst(touchIsTheWay());
    listenForMotion();
    p->followDrawableSize();
    opened = p.get();
    return p;
}

WebPlatform::~WebPlatform() {
    if (opened == this) opened = nullptr;
    pendingBacks = 0;
    motion.reset();
}

void WebPlatform::pressBack() {
    ++pendingBacks;
}

int WebPlatform::fingersDown() {
    return opened ? static_cast<int>(opened->input_.fingersDown()) : 0;
}

void WebPlatform::motionReading(double x, double y, double z, int angle) {
    if (!opened) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    if (!motion) log("tilt: using the device's motion sensor");
    motion = tiltFromBrowserMotion(x, y, z, angle);
}

void WebPlatform::present(Director& director) {
    WindowPlatform::present(director);
    if (!presented_) {
        presented_ = true;
        // The page's clock starts when the browser began loading it.
        log("web: first frame %.0f ms after the page began loading (renderer %s)",
            emscripten_get_now(), rendererName());
    }
}

void WebPlatform::followDrawableSize() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    if (ww > 0) input_.setPixelRatio(static_cast<float>(pw) / static_cast<float>(ww));
}

std::vector<AppEvent> WebPlatform::pollEvents(InputQueue& input, const Screen& screen) {
    std::vector<AppEvent> out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                // A hidden tab is the phone's trip to the background. SDL
                // also reports the window's own showing at start: only the
                // page's real state counts.
                case SDL_WINDOWEVENT_HIDDEN:
                    if (!pageHidden()) continue;
                    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    if (pageHidden()) continue;
                    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
                    break;
                // A tab that is shown but not focused (devtools, another
                // window) still plays.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    continue;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    followDrawableSize();
                    out.push_back(AppEvent::Resized);
                    continue;
                default:
                    break;
            }
        }
        if (auto app = input_.handle(e, input, screen)) out.push_back(*app);
    }
    for (; pendingBacks > 0; --pendingBacks) input.backKey();
    double t = now();
    if (motion) {
        input_.reportTiltSource(input, TiltSource::Sensor);
        Acceleration a = *motion;
        a.timestamp = t;
        input.acceleration(a);
    } else {
        input_.endFrame(input, t);
    }
    return out;
}

}  // namespace engine

// The page's history trick catches the browser's back button and calls this.
extern "C" EMSCRIPTEN_KEEPALIVE void firecrew_web_back() {
    engine::WebPlatform::pressBack();
}
extern "C" EMSCRIPTEN_KEEPALIVE int firecrew_web_fingers_down() {
    return engine::WebPlatform::fingersDown();
}
