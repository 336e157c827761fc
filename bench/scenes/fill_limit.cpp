// fill_limit [WxH] [frames]: what a window's renderer takes for the parts a
// frame is made of, to set a scene's frame against the least its fill could
// cost. In a window paced as the game's with --frame-stats (no vsync), the
// median over `frames` frames (default 240, after 30 unmeasured) of:
//  - clearing and presenting an empty frame;
//  - the same with one full-screen opaque picture at one texel a pixel (as
//    the backgrounds are drawn);
// the pictures in the pixel format the game's own are held in on this
// renderer (a software GL fills some formats faster than others;
// FILL_LIMIT_RGBA=1 in the environment holds them as RGBA bytes instead).
//  - the same with one full-screen blended picture, linearly filtered from a
//    smaller texture (as most of what stands in front is drawn).
// Prints one JSON line, in milliseconds. Run it under the same X server and
// on the same cores as the scene tour it is compared with.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/media/image_texture.h"
#include "engine/platform/sdl/window_platform.h"

namespace {

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The game's own pictures' format on this renderer, unless told RGBA (to
// set one against the other).
Uint32 heldFormat(SDL_Renderer* r) {
    if (std::getenv("FILL_LIMIT_RGBA")) return static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32);
    return engine::ImageTexture::pixelFormatOn(r);
}

SDL_Texture* picture(SDL_Renderer* r, int w, int h, bool opaque, SDL_ScaleMode scale) {
    const Uint32 format = heldFormat(r);
    std::vector<Uint32> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 alpha = opaque ? 255u : static_cast<Uint32>(128 + (x + y) % 96);
            // Alpha in the top byte in either format; the colour only varies.
            pixels[static_cast<size_t>(y) * w + x] =
                (alpha << 24) | static_cast<Uint32>(90 << 16 | (y * 5) % 256 << 8 | (x * 7) % 256);
        }
    SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, scale);
    return t;
}

// One quad over the whole target, sent as the game's canvas sends pictures.
void drawScreen(SDL_Renderer* r, SDL_Texture* t, int w, int h) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const SDL_Vertex v[4] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                             {{fw, 0}, {255, 255, 255, 255}, {1, 0}},
                             {{0, fh}, {255, 255, 255, 255}, {0, 1}},
                             {{fw, fh}, {255, 255, 255, 255}, {1, 1}}};
    const int idx[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(r, t, v, 4, idx, 6);
}

double medianMs(SDL_Renderer* r, SDL_Texture* t, int w, int h, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames + 30; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        const double start = seconds();
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        if (t) drawScreen(r, t, w, h);
        SDL_RenderPresent(r);
        if (i >= 30) times.push_back((seconds() - start) * 1000);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int w = 1920, h = 1080, frames = 240;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "usage: fill_limit [WxH] [frames]\n");
        return 2;
    }
    if (argc > 2) frames = std::max(1, std::atoi(argv[2]));
    engine::WindowOptions options;
    options.frameSize = {static_cast<float>(w), static_cast<float>(h)};
    options.vsync = false;
    auto window = engine::WindowPlatform::open(options);
    if (!window) {
        std::fprintf(stderr, "fill_limit: no window (run under xvfb-run -a)\n");
        return 1;
    }
    SDL_Renderer* r = window->renderer();
    SDL_Texture* opaque = picture(r, w, h, true, SDL_ScaleModeNearest);
    SDL_Texture* blended = picture(r, w * 8 / 15, h * 8 / 15, false, SDL_ScaleModeLinear);
    if (!opaque || !blended) {
        std::fprintf(stderr, "fill_limit: no texture: %s\n", SDL_GetError());
        return 1;
    }
    const double clear = medianMs(r, nullptr, w, h, frames);
    const double withOpaque = medianMs(r, opaque, w, h, frames);
    const double withBlended = medianMs(r, blended, w, h, frames);
    std::printf(
        "{\"size\":\"%dx%d\",\"renderer\":\"%s\",\"format\":\"%s\",\"clearPresentMs\":%.3f,"
        "\"opaqueScreenMs\":%.3f,\"blendedScreenMs\":%.3f}\n",
        w, h, window->rendererName(), SDL_GetPixelFormatName(heldFormat(r)), clear,
        withOpaque - clear, withBlended - clear);
    SDL_DestroyTexture(opaque);
    SDL_DestroyTexture(blended);
    return 0;
}
