#include "engine/platform/platform.h"

#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/sdl/window_platform.h"

namespace engine {

std::unique_ptr<Platform> Platform::createHeadless(Size frameSize) {
    return std::make_unique<HeadlessPlatform>(frameSize);
}

std::unique_ptr<Platform> Platform::createWindow(const WindowOptions& options) {
    return WindowPlatform::open(options);
}

}  // namespace engine
