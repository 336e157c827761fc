// Device tilt readings for the layers that steer by it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/handler_list.h"

namespace engine {

// In g along the screen's axes (x right, y up, z out of the screen);
// timestamp in seconds of game time.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

// What gives the game its tilt where it runs. The platform says so through
// the input queue; scenes steered by tilt choose their hint and whether a
// finger may steer by it.
enum class TiltSource {
    None,          // nothing tilts (a touch screen without a motion sensor): a finger steers
    Sensor,        // the device's motion sensor
    Keys,          // the arrow keys stand in for it (a desktop)
    KeysAndStick,  // the arrow keys or a connected gamepad's stick
};

const char* tiltSourceName(TiltSource source);

class AccelerationHandler {
  public:
    virtual ~AccelerationHandler() = default;
    virtual void accelerated(const Acceleration&) {}
};

// A reading stays in force like a real sensor's: once one arrived, repeat()
// (called by the input queue each frame without a fresh reading) hands the
// latest reading out again. Handlers hear readings in the order they were
// added; adding and removing from inside a callback is safe.
class Accelerometer {
  public:
    // Adding a handler twice is a misuse (ignored).
    void addHandler(AccelerationHandler* handler);
    void removeHandler(AccelerationHandler* handler);
    void removeAllHandlers();
    bool hasHandler(AccelerationHandler* handler) const;
    size_t handlerCount() const { return handlers_.size(); }

    // Stores the reading as the latest and hands it to every handler.
    void dispatch(const Acceleration& reading);
    // Hands out the latest reading again; does nothing before the first one.
    void repeat();
    std::optional<Acceleration> latest() const { return latest_; }
    // Forgets the latest reading (tests, a new run).
    void clearLatest() { latest_.reset(); }

    // None until the platform says otherwise; the first word and every
    // change are logged.
    TiltSource source() const { return source_; }
    void setSource(TiltSource source);

  private:
    HandlerList<AccelerationHandler*> handlers_;
    std::optional<Acceleration> latest_;
    TiltSource source_ = TiltSource::None;
    bool sourceSaid_ = false;
};

}  // namespace engine
