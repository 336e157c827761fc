// One finger on the screen, and the interface of whoever wants its touches.
#pragma once

#include <limits>

#include "engine/core/geometry.h"

namespace engine {

// Reaches, in world points (TouchHandler::touchReach): a touch outside what a
// handler answers on, and a handler that answers anywhere (a layer).
inline constexpr float kOutOfReach = std::numeric_limits<float>::infinity();
inline constexpr float kReachAnywhere = -1;

// Locations are world points (y up). The dispatcher owns the Touch; a handler
// may keep the pointer only until the touch ends or is cancelled.
class Touch {
  public:
    Touch(int id, Vec2 location)
        : id_(id), location_(location), previous_(location), start_(location) {}

    int id() const { return id_; }
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }

    // The dispatcher moves the touch; the old location becomes the previous.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

// A targeted handler: it claims a touch by returning true from touchBegan and
// then receives that touch's moves and its end or cancel.
class TouchHandler {
  public:
    virtual ~TouchHandler() = default;
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
    // False while the handler is switched off and would claim nothing; the
    // stage dumps report only handlers that accept touches.
    virtual bool acceptsTouches() const { return true; }
    // How far a world point lies from what the handler answers on, in world
    // points: 0 on its picture, the distance from the picture in the margin
    // a touch area adds around a small one (engine/nodes/touch_area.h),
    // kOutOfReach elsewhere. Where margins overlap, the dispatcher offers a
    // touch only to the nearest. kReachAnywhere (the default) takes no part.
    virtual float touchReach(Vec2 /*world*/) const { return kReachAnywhere; }
};

}  // namespace engine
