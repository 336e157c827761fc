// One finger on the screen, and the interface of whoever wants its touches.
#pragma once

#include "engine/core/geometry.h"

namespace engine {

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
};

}  // namespace engine
