/*
 * Translates SDL events into calls on the InputQueue, and holds what spans events: held keys,
 * finger ids, the mouse button, the stick and the last sensor reading. handle() takes one event at
 * a time and queues touches, back and menu at once; tilt is only remembered, and endFrame() pushes
 * it after the frame's events. Once a sensor is open, its readings replace those emulated from
 * keys and stick. Losing focus cancels whatever is held, since the releases may go elsewhere.
 */
#include "engine/platform/sdl/sdl_input.h"

#include <cmath>

#include "engine/core/input_queue.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"

namespace engine {
namespace {

// A tilt of this many g moves the emulated reading from rest to full lean.
constexpr double kEmulatedLean = 0.5;
constexpr double kRestingY = -0.5;
// Stick positions this close to the centre count as released.
constexpr float kStickDeadZone = 0.15f;

// Scales a raw axis to -1..1. The raw minimum, -32768, comes out just below -1, hence the clamp;
// 3276 gives about 0.1, inside the dead zone, and reads as 0.
float stickValue(Sint16 raw) {
    float v = static_cast<float>(raw) / 32767.0f;
    if (std::fabs(v) < kStickDeadZone) return 0.0f;
    return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
}

}  // namespace

SdlInput::SdlInput() = default;

SdlInput::~SdlInput() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (sensor_) SDL_SensorClose(sensor_);
}

// Returns true at once when a sensor is already open. An accelerometer that fails to open is
// passed over for the next one.
bool SdlInput::openSensor() {
    if (sensor_) return true;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            sensor_ = SDL_SensorOpen(i);
            if (sensor_) {
                log("tilt: using the accelerometer '%s'", SDL_SensorGetDeviceName(i));
                return true;
            }
        }
    }
    return false;
}

int SdlInput::touchIdForFinger(SDL_FingerID finger, bool allocate) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // The lowest free id from 1 up, so ids stay small like a phone's.
    int id = 1;
    // The map is ordered by finger, not by id, so each clash raises the id and restarts the scan:
    // with 1 and 3 in use, 1 clashes and 2 is free.
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& [f, used] : fingers_) {
            if (used == id) {
                ++id;
                taken = true;
                break;
            }
        }
    }
    fingers_[finger] = id;
    return id;
}

// Records the held state that emulatedTilt() reads; the arrows and WASD share the four flags.
void SdlInput::setKey(SDL_Keycode key, bool down) {
    switch (key) {
        case SDLK_LEFT:
        case SDLK_a:
            left_ = down;
            break;
        case SDLK_RIGHT:
        case SDLK_d:
            right_ = down;
            break;
        case SDLK_UP:
        case SDLK_w:
            up_ = down;
            break;
        case SDLK_DOWN:
        case SDLK_s:
            down_ = down;
            break;
        default:
            break;
    }
}

// Cancelled fingers are forgotten, so their later motion and up events find no id and are dropped.
void SdlInput::cancelAllTouches(InputQueue& input) {
    if (mouseDown_) input.touchCancel(0);
    for (const auto& [finger, id] : fingers_) input.touchCancel(id);
    mouseDown_ = false;
    fingers_.clear();
}

std::optional<AppEvent> SdlInput::handle(const SDL_Event& e, InputQueue& input,
                                         const Screen& screen) {
    // Mouse positions come in window units: with a ratio of 2, (100, 50) is frame pixel (200,
    // 100), which the screen then maps to the world.
    auto toWorld = [&](float wx, float wy) {
        return screen.frameToWorld(Vec2{wx * pixelRatio_, wy * pixelRatio_});
    };
    switch (e.type) {
        case SDL_QUIT:
            return AppEvent::Quit;

        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send made-up mouse events; the finger events carry them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (mouseDown_) break;
            mouseDown_ = true;
            input.touchDown(
                0, toWorld(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            input.touchMove(
                0, toWorld(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // The press was never taken or has been cancelled, so there is no touch 0 to end.
            if (!mouseDown_) break;
            mouseDown_ = false;
            input.touchUp(0,
                          toWorld(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0-1 across the frame.
            Size frame = screen.frameSize();
            // The fractions are scaled by the frame size itself, so pixelRatio_ plays no part
            // here.
            Vec2 world =
                screen.frameToWorld(Vec2{e.tfinger.x * frame.width, e.tfinger.y * frame.height});
            if (e.type == SDL_FINGERDOWN) {
                if (touchIdForFinger(e.tfinger.fingerId, false) >= 0) break;
                input.touchDown(touchIdForFinger(e.tfinger.fingerId, true), world);
            } else {
                int id = touchIdForFinger(e.tfinger.fingerId, false);
                if (id < 0) break;  // began before we were listening, or cancelled
                if (e.type == SDL_FINGERMOTION) {
                    input.touchMove(id, world);
                } else {
                    input.touchUp(id, world);
                    fingers_.erase(e.tfinger.fingerId);
                }
            }
            break;
        }

        case SDL_KEYDOWN:
            // Key repeats would fire back or menu again while the key is held; setKey() can take
            // them, as it only sets a flag.
            if (!e.key.repeat) {
                SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_ESCAPE || k == SDLK_AC_BACK)
                    input.backKey();
                else if (k == SDLK_MENU)
                    input.menuKey();
            }
            setKey(e.key.keysym.sym, true);
            break;
        case SDL_KEYUP:
            setKey(e.key.keysym.sym, false);
            break;

        case SDL_CONTROLLERDEVICEADDED:
            // The first controller is kept and others are ignored while it is open. `which` is a
            // device index here, but an instance id in the removal event.
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                // A removed pad sends no more axis events, so a stick held at that moment would go
                // on tilting.
                stickX_ = stickY_ = 0;
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = stickValue(e.caxis.value);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = stickValue(e.caxis.value);
            break;

        case SDL_SENSORUPDATE:
            if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
                Acceleration a;
                // SDL reports metres per second squared, while the engine's readings are in g:
                // 9.80665 becomes 1.
                a.x = e.sensor.data[0] / SDL_STANDARD_GRAVITY;
                a.y = e.sensor.data[1] / SDL_STANDARD_GRAVITY;
                a.z = e.sensor.data[2] / SDL_STANDARD_GRAVITY;
                sensorReading_ = a;
            }
            break;

        case SDL_WINDOWEVENT:
            // The background_ test keeps a repeated focus event from being reported twice.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !background_) {
                background_ = true;
                cancelAllTouches(input);
                left_ = right_ = up_ = down_ = false;  // key-ups go to whoever has focus now
                input.enterBackground();
                return AppEvent::Background;
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && background_) {
                background_ = false;
                input.enterForeground();
                return AppEvent::Foreground;
            }
            // Resized by the player or the window manager, fullscreen
            // toggled, or asked for by a script: the frame has a new size.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return AppEvent::Resized;
            break;
        default:
            break;
    }
    return std::nullopt;
}

Acceleration SdlInput::emulatedTilt() const {
    // Opposite keys cancel out, and keys add to the stick; the clamp below keeps the sum within
    // -1..1.
    double x = (right_ ? 1.0 : 0.0) - (left_ ? 1.0 : 0.0) + stickX_;
    // Screen y is up; a stick pushed up reads negative.
    double y = (up_ ? 1.0 : 0.0) - (down_ ? 1.0 : 0.0) - stickY_;
    x = x < -1 ? -1 : x > 1 ? 1 : x;
    y = y < -1 ? -1 : y > 1 ? 1 : y;
    Acceleration a;
    a.x = x * kEmulatedLean;
    a.y = kRestingY + y * kEmulatedLean;
    // z makes the reading 1 g long where it can: at rest, y = -0.5 leaves 0.75, so z is about
    // -0.87. Leaning fully down and right (0.5, -1) leaves -0.25, which has no root, so z is 0.
    double zz = 1.0 - a.x * a.x - a.y * a.y;
    a.z = zz > 0 ? -std::sqrt(zz) : 0.0;
    return a;
}

// A sensor comes before a pad, and a pad before the keys; touchFirst_ matters only when there is
// neither.
TiltSource SdlInput::tiltSource() const {
    if (sensor_) return TiltSource::Sensor;
    if (pad_) return TiltSource::KeysAndStick;
    return touchFirst_ ? TiltSource::None : TiltSource::Keys;
}

void SdlInput::reportTiltSource(InputQueue& input, TiltSource source) {
    if (reportedSource_ == source) return;
    reportedSource_ = source;
    input.tiltSource(source);
}

void SdlInput::endFrame(InputQueue& input, double timestamp) {
    reportTiltSource(input, tiltSource());
    if (sensor_) {
        // Nothing is pushed until the sensor has reported once. After that its last reading goes
        // out each frame with a new timestamp, even without a new event.
        if (!sensorReading_) return;
        Acceleration a = *sensorReading_;
        a.timestamp = timestamp;
        input.acceleration(a);
        return;
    }
    Acceleration a = emulatedTilt();
    // z follows from x and y, so comparing those two is enough.
    if (lastPushed_ && lastPushed_->x == a.x && lastPushed_->y == a.y) return;
    a.timestamp = timestamp;
    lastPushed_ = a;
    input.acceleration(a);
}

}  // namespace engine
