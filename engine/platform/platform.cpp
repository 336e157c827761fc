/*
 * Chooses which platform the program runs on: headless, the web one in an Emscripten build, or the
 * SDL window elsewhere.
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

std::unique_ptr<Platform> Platform::createWindow(const WindowOptions& options,
                                                 WindowProblem* problem) {
#ifdef __EMSCRIPTEN__
    std::unique_ptr<Platform> window = WebPlatform::open(options);
    // WebPlatform::open() gives no reason for a null window, so it is reported as Failed;
    // NoDisplay is not used here.
    if (problem) *problem = window ? WindowProblem::None : WindowProblem::Failed;
    return window;
#else
    return WindowPlatform::open(options, problem);
#endif
}

}  // namespace engine
