// Keeps a touchable piece registered with the touch dispatcher exactly while
// it is on stage: attach() from enter, detach() from exit; both may be called
// again safely. The piece is its own picture: where touch areas overlap, the
// dispatcher gives a touch to the piece whose picture is nearest.
#pragma once

#include "engine/core/director.h"
#include "engine/core/touch_dispatcher.h"

class TouchRegistration {
  public:
    template <class Piece>
    void attach(Piece* piece, int priority, bool swallows) {
        if (m_bRegistered) return;
        engine::Director::shared().touchDispatcher()->addHandler(piece, priority, swallows, piece);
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
