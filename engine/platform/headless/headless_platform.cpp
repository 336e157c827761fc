#include "engine/platform/headless/headless_platform.h"

#include <chrono>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/render_image.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(Size frameSize) : frame_(frameSize) {
    if (!(frame_.width >= 1 && frame_.height >= 1 && std::isfinite(frame_.width) &&
          std::isfinite(frame_.height))) {
        log("headless platform: frame %g x %g is unusable; using 1024 x 768", frame_.width, frame_.height);
        frame_ = {1024, 768};
    }
}

bool HeadlessPlatform::screenshot(Director& director, const std::string& path) {
    RenderImage* image = RenderImage::createForScreen(director.screen());
    if (!image) return false;
    image->clear({0, 0, 0, 255});
    image->drawFrame(director);
    lastCalls_ = image->geometryCalls();
    return image->save(path);
}

double HeadlessPlatform::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
