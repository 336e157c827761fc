/*
 * Chooses the concrete class behind each factory: createWindow yields the web platform under
 * Emscripten and the SDL window elsewhere, while createHeadless is the same in every build.
 */
#include "engine/platform/platform.h"

#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/sdl/window_platform.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/web_platform.h"
#endif

namespace engine {

std::unique_ptr<Platform> Platform::createHeadless(Size frameSize) {
    return std::make_unique<HeadlessPlatform>(frameSize);
}

std::unique_ptr<Platform> Platform::createWindow(const WindowOptions& options) {
#ifdef __EMSCRIPTEN__
    return WebPlatform::open(options);
#else
    return WindowPlatform::open(options);
#endif
}

}  // namespace engine
