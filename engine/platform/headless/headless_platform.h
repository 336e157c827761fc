// The platform without a display: no window and no SDL video. Input comes
// from the harness or a script; a picture is drawn only when one is asked for.
#pragma once

#include "engine/core/ref.h"
#include "engine/media/render_image.h"
#include "engine/platform/platform.h"

namespace engine {

class HeadlessPlatform : public Platform {
  public:
    explicit HeadlessPlatform(Size frameSize);
    ~HeadlessPlatform() override;

    bool headless() const override { return true; }
    Size frameSize() const override { return frame_; }
    std::vector<AppEvent> pollEvents(InputQueue&, const Screen&) override;
    // Sizes below 1 pixel or not finite are logged and ignored.
    void requestFrameSize(Size pixels) override;
    void present(Director& director) override;
    void waitForNextFrame() override {}
    bool screenshot(Director& director, const std::string& path) override;
    double now() const override;
    int lastFrameDrawCalls() const override { return lastCalls_; }
    FillTally lastFrameFill() const override { return lastFill_; }
    void setCountsFill(bool counts) override { countsFill_ = counts; }

  private:
    Size frame_;
    bool resized_ = false;  // a Resized event waits for the next poll
    // One picture for every screenshot, so its renderer makes each texture
    // once rather than once a shot; it holds the only copy of the pixels.
    RefPtr<RenderImage> shot_;
    int lastCalls_ = 0;
    bool countsFill_ = false;
    FillTally lastFill_;
};

}  // namespace engine
