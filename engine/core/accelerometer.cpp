/*
 * Passes tilt readings to the registered handlers and remembers the latest one. Fresh and repeated
 * readings both go out through dispatch(). The tilt source is kept beside them for others to ask
 * about; it has no influence on which readings go out.
 */
#include "engine/core/accelerometer.h"

#include "engine/core/log.h"

namespace engine {

void Accelerometer::addHandler(AccelerationHandler* handler) {
    if (!handler) {
        reportMisuse("Accelerometer::addHandler: null handler");
        return;
    }
    if (hasHandler(handler)) {
        reportMisuse("Accelerometer::addHandler: handler %p is already registered",
                     static_cast<void*>(handler));
        return;
    }
    handlers_.add(handler);
}

void Accelerometer::removeHandler(AccelerationHandler* handler) {
    // A handler that was not registered matches nothing, so removing it is no misuse.
    handlers_.removeIf([&](AccelerationHandler* h) { return h == handler; });
}

void Accelerometer::removeAllHandlers() {
    handlers_.clear();
}

bool Accelerometer::hasHandler(AccelerationHandler* handler) const {
    return handlers_.any([&](AccelerationHandler* h) { return h == handler; });
}

void Accelerometer::dispatch(const Acceleration& reading) {
    // Stored before the handlers run, so one that asks for latest() meanwhile gets this reading.
    latest_ = reading;
    handlers_.forEachAlive([&](AccelerationHandler* h) { h->accelerated(reading); });
}

const char* tiltSourceName(TiltSource source) {
    switch (source) {
        case TiltSource::None:
            return "none (a finger steers)";
        case TiltSource::Sensor:
            return "the motion sensor";
        case TiltSource::Keys:
            return "the arrow keys";
        case TiltSource::KeysAndStick:
            return "the arrow keys and the gamepad's stick";
    }
    return "?";
}

void Accelerometer::setSource(TiltSource source) {
    // sourceSaid_ lets the first call through even when it names None, which source_ already
    // holds.
    if (source == source_ && sourceSaid_) return;
    source_ = source;
    sourceSaid_ = true;
    log("tilt: steering by %s", tiltSourceName(source));
}

void Accelerometer::repeat() {
    if (latest_) dispatch(*latest_);
}

}  // namespace engine
