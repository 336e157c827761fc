// Keeps a touchable piece registered with the touch dispatcher exactly while
// it is on stage: attach() from enter, detach() from exit; both may be called
// again safely.
#pragma once

#include "engine/core/director.h"
#include "engine/core/touch_dispatcher.h"

class TouchRegistration {
  public:
    void attach(engine::TouchHandler* handler, int priority, bool swallows) {
        if (m_bRegistered) return;
        engine::Director::shared().touchDispatcher()->addHandler(handler, priority, swallows);
        m_bRegistered = true;
    }

    void detach(engine::TouchHandler* handler) {
        if (!m_bRegistered) return;
        engine::Director::shared().touchDispatcher()->removeHandler(handler);
        m_bRegistered = false;
    }

    bool isAttached() const { return m_bRegistered; }

  private:
    bool m_bRegistered = false;
};
