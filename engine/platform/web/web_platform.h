// The platform in a browser page: the SDL window is the page's canvas and
// follows the page's size; the browser paces frames, so nothing here waits.
// Tab visibility, the browser's back button and the device's motion sensor
// arrive here and enter the game as the phone's background/foreground, back
// key and tilt readings.
#pragma once

#include <memory>
#include <optional>

#include "engine/platform/sdl/window_platform.h"

namespace engine {

class WebPlatform final : public WindowPlatform {
  public:
    static std::unique_ptr<WebPlatform> open(const WindowOptions& options);
    ~WebPlatform() override;

    std::vector<AppEvent> pollEvents(InputQueue& input, const Screen& screen) override;
    void waitForNextFrame() override {}
    // Also notes, once, how long after the page began the first frame showed.
    void present(Director& director) override;

    // Called from the page: the back button was pressed (the page keeps a
    // history entry of its own to catch it).
    static void pressBack();
    // A motion reading in the device's own axes, m/s^2 including gravity, as
    // the browser reports it; `angle` is the screen's rotation in degrees.
    static void motionReading(double x, double y, double z, int angle);
    // Fingers the game holds now, for the page's tests (0 without a window).
    static int fingersDown();

  private:
    WebPlatform() = default;
    void followDrawableSize();

    bool presented_ = false;
};

}  // namespace engine
