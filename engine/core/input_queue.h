// The one door all input comes in by. Platforms, the harness and the runner
// push events at any time of the frame; the director delivers them, in order,
// at the start of the next frame.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/accelerometer.h"
#include "engine/core/geometry.h"

namespace engine {

class TouchDispatcher;
class KeypadDispatcher;

enum class InputKind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    BackKey,
    MenuKey,
    Acceleration,
    TiltSource,       // what gives the tilt changed
    EnterBackground,  // the app lost the screen
    EnterForeground,  // the app came back
};

struct InputEvent {
    InputKind kind;
    int id = 0;    // touch id
    Vec2 point{};  // world points
    engine::Acceleration acceleration{};
    engine::TiltSource source = engine::TiltSource::None;
};

class InputQueue {
  public:
    void touchDown(int id, Vec2 world);
    void touchMove(int id, Vec2 world);
    void touchUp(int id, Vec2 world);
    void touchCancel(int id);
    void backKey();
    void menuKey();
    void acceleration(const engine::Acceleration& reading);
    void tiltSource(engine::TiltSource source);
    void enterBackground();
    void enterForeground();

    size_t pending() const { return events_.size(); }
    const std::vector<InputEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

    // Hands out everything queued so far; input pushed while delivering
    // waits for the next frame. Without a fresh reading in the batch the
    // accelerometer repeats its latest one. Going to the background cancels
    // every touch and then calls Application::didEnterBackground; coming
    // back calls willEnterForeground.
    void deliver(TouchDispatcher& touches, KeypadDispatcher& keys, Accelerometer& accelerometer);

  private:
    std::vector<InputEvent> events_;
};

}  // namespace engine
