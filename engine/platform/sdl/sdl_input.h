// Turns SDL's events into the engine's input: touches (the mouse is touch 0,
// fingers get ids from 1), the back and menu keys, tilt readings and the
// app's trips to the background. Kept apart from the window so tests can feed
// it events without a display.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "engine/core/accelerometer.h"
#include "engine/core/geometry.h"
#include "engine/platform/platform.h"

namespace engine {

class InputQueue;
class Screen;

class SdlInput {
  public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window coordinates are multiplied by this to get frame pixels (a
    // high-density window has more pixels than window units).
    void setPixelRatio(float ratio) { pixelRatio_ = ratio; }

    // Handles one event. Background and foreground are queued on `input`
    // and also returned, as is quit.
    std::optional<AppEvent> handle(const SDL_Event& event, InputQueue& input, const Screen& screen);

    // Once a frame: pushes the tilt reading when it changed (or every frame
    // from a real sensor), and what gives the tilt when that changed.
    // `timestamp` in seconds.
    void endFrame(InputQueue& input, double timestamp);

    // Where fingers are the way in (a phone's browser), no sensor means no
    // tilt at all rather than the arrow keys.
    void setTouchFirst(bool touchFirst) { touchFirst_ = touchFirst; }
    // What gives the tilt by this input's own devices.
    TiltSource tiltSource() const;
    // Queues `source` unless it is what was queued last.
    void reportTiltSource(InputQueue& input, TiltSource source);

    // The emulated reading now (keys and stick): rests at (0, -0.5).
    Acceleration emulatedTilt() const;

    // Uses the first accelerometer SDL offers; false when there is none.
    bool openSensor();
    bool hasSensor() const { return sensor_ != nullptr; }
    // Fingers on the screen now (the mouse not counted).
    size_t fingersDown() const { return fingers_.size(); }

  private:
    int touchIdForFinger(SDL_FingerID finger, bool allocate);
    void setKey(SDL_Keycode key, bool down);
    void cancelAllTouches(InputQueue& input);

    float pixelRatio_ = 1.0f;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    float stickX_ = 0, stickY_ = 0;
    bool background_ = false;
    SDL_GameController* pad_ = nullptr;
    SDL_Sensor* sensor_ = nullptr;
    std::optional<Acceleration> sensorReading_;
    std::optional<Acceleration> lastPushed_;
    bool touchFirst_ = false;
    std::optional<TiltSource> reportedSource_;
};

}  // namespace engine
