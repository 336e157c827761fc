// The device's back and menu keys, handed to every registered handler.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/handler_list.h"

namespace engine {

class KeypadHandler {
  public:
    virtual ~KeypadHandler() = default;
    virtual void backKeyPressed() {}
    virtual void menuKeyPressed() {}
};

// Every handler hears each key, in the order they were added. Adding and
// removing from inside a callback is safe: a removed handler is not called
// again, an added one hears the next key. Handlers are not owned.
class KeypadDispatcher {
  public:
    // Adding a handler twice is a misuse (ignored).
    void addHandler(KeypadHandler* handler);
    void removeHandler(KeypadHandler* handler);
    void removeAllHandlers();
    bool hasHandler(KeypadHandler* handler) const;
    size_t handlerCount() const { return handlers_.size(); }

    void backKey();
    void menuKey();

  private:
    HandlerList<KeypadHandler*> handlers_;
};

}  // namespace engine
