/*
 * Turns input calls into InputEvent records appended to one vector, and later replays that vector
 * in arrival order. The push methods only record; no dispatcher, accelerometer or application
 * hears of an event until deliver runs. Because touches, keys, readings and app-state changes
 * share the one list, their relative order survives: a touch queued before a switch to the
 * background is handed on before the cancel.
 */
#include "engine/core/input_queue.h"

#include "engine/core/application.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/core/touch_dispatcher.h"

namespace engine {

void InputQueue::touchDown(int id, Vec2 world) {
    events_.push_back({InputKind::TouchDown, id, world, {}});
}

void InputQueue::touchMove(int id, Vec2 world) {
    events_.push_back({InputKind::TouchMove, id, world, {}});
}

void InputQueue::touchUp(int id, Vec2 world) {
    events_.push_back({InputKind::TouchUp, id, world, {}});
}

void InputQueue::touchCancel(int id) {
    // The point keeps its default, since delivery passes on only the id.
    events_.push_back({InputKind::TouchCancel, id, {}, {}});
}

void InputQueue::backKey() {
    events_.push_back({InputKind::BackKey, 0, {}, {}});
}

void InputQueue::menuKey() {
    events_.push_back({InputKind::MenuKey, 0, {}, {}});
}

void InputQueue::acceleration(const engine::Acceleration& reading) {
    events_.push_back({InputKind::Acceleration, 0, {}, reading});
}

void InputQueue::tiltSource(engine::TiltSource source) {
    // The source is the last field, behind three this event does not use, so it is set by name and
    // the rest keep their defaults.
    InputEvent e{InputKind::TiltSource};
    e.source = source;
    events_.push_back(e);
}

void InputQueue::enterBackground() {
    events_.push_back({InputKind::EnterBackground, 0, {}, {}});
}

void InputQueue::enterForeground() {
    events_.push_back({InputKind::EnterForeground, 0, {}, {}});
}

void InputQueue::deliver(TouchDispatcher& touches, KeypadDispatcher& keys,
                         Accelerometer& accelerometer) {
    // Take the batch first: handlers may push more input, which then waits
    // for the next frame instead of growing the list under us.
    std::vector<InputEvent> batch;
    batch.swap(events_);
    bool freshReading = false;
    for (const InputEvent& e : batch) {
        switch (e.kind) {
            case InputKind::TouchDown:
                touches.touchDown(e.id, e.point);
                break;
            case InputKind::TouchMove:
                touches.touchMove(e.id, e.point);
                break;
            case InputKind::TouchUp:
                touches.touchUp(e.id, e.point);
                break;
            case InputKind::TouchCancel:
                touches.touchCancel(e.id);
                break;
            case InputKind::BackKey:
                keys.backKey();
                break;
            case InputKind::MenuKey:
                keys.menuKey();
                break;
            case InputKind::Acceleration:
                accelerometer.dispatch(e.acceleration);
                freshReading = true;
                break;
            case InputKind::TiltSource:
                // A change of source does not count as a reading, so the repeat below can still
                // follow it.
                accelerometer.setSource(e.source);
                break;
            case InputKind::EnterBackground:
                touches.cancelAllTouches();
                // Without a shared application the touches are still cancelled; only this call is
                // skipped.
                if (Application* app = Application::shared()) app->didEnterBackground();
                break;
            case InputKind::EnterForeground:
                if (Application* app = Application::shared()) app->willEnterForeground();
                break;
        }
    }
    // Runs after the whole batch, even an empty one. A batch of TouchDown and TiltSource ends in
    // one repeat; one with two Acceleration events dispatches both and repeats nothing.
    if (!freshReading) accelerometer.repeat();
}

}  // namespace engine
