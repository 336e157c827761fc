/*
 * Runs the engine without a window: the frame size is a stored value, and drawing happens only to
 * measure fill or save a screenshot. requestFrameSize() stores a size and raises a flag, which the
 * next pollEvents() turns into a Resized event. Both drawing paths size themselves from the
 * director's screen, not from frame_.
 */
#include "engine/platform/headless/headless_platform.h"

#include <chrono>
#include <cmath>

#include "engine/core/covering_canvas.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/image_texture.h"
#include "engine/media/render_image.h"
#include "engine/media/sdl_canvas.h"

namespace engine {
namespace {
// NaN fails the comparisons; infinity passes them and is stopped by isfinite.
bool usable(Size s) {
    return s.width >= 1 && s.height >= 1 && std::isfinite(s.width) && std::isfinite(s.height);
}
}  // namespace

HeadlessPlatform::HeadlessPlatform(Size frameSize) : frame_(frameSize) {
    if (!usable(frame_)) {
        logWarning("headless platform: frame %g x %g is unusable; using 1024 x 768", frame_.width,
                   frame_.height);
        frame_ = {1024, 768};
    }
}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::present(Director& director) {
    if (!countsFill_) return;
    const Size frame = director.screen().frameSize();
    const Affine mapping = SdlCanvas::screenMapping(director.screen());
    const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    FillCountingCanvas canvas(mapping, w, h);
    {
        // The inner scope destroys the wrapper before fill() is read, so whatever it passes on at
        // its end is counted.
        CoveringCanvas covering = CoveringCanvas::over(canvas, mapping, w, h);  // as a window
        director.drawFrame(covering);
    }
    lastFill_ = canvas.fill();
}

std::vector<AppEvent> HeadlessPlatform::pollEvents(InputQueue&, const Screen&) {
    if (!resized_) return {};
    // Clearing the flag merges several requests between two polls into one event.
    resized_ = false;
    return {AppEvent::Resized};
}

void HeadlessPlatform::requestFrameSize(Size pixels) {
    if (!usable(pixels)) {
        logWarning("headless platform: frame %g x %g is unusable; keeping %g x %g", pixels.width,
                   pixels.height, frame_.width, frame_.height);
        return;
    }
    frame_ = pixels;
    resized_ = true;
}

bool HeadlessPlatform::screenshot(Director& director, const std::string& path) {
    Size frame = director.screen().frameSize();
    if (!shot_ || shot_->pixelWidth() != static_cast<int>(frame.width) ||
        shot_->pixelHeight() != static_cast<int>(frame.height)) {
        // Releases the old image first; if creation then fails, shot_ stays null and the next call
        // tries again.
        shot_ = nullptr;
        shot_ = RenderImage::createForScreen(director.screen());
        if (!shot_) return false;
        ImageTexture::setRetainingRenderer(shot_->renderer());
    }
    RenderImage* image = shot_.get();
    // The image is reused while the size holds, so the previous shot must be wiped.
    image->clear({0, 0, 0, 255});
    image->drawFrame(director);
    lastCalls_ = image->geometryCalls();
    return image->save(path);
}

double HeadlessPlatform::now() const {
    using namespace std::chrono;
    // Only differences between readings mean anything, as the steady clock's starting point is
    // unspecified.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
