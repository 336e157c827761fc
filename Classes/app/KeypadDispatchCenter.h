// Hands the device's back key to the game layer that registered last.
#pragma once

#include "engine/core/keypad_dispatcher.h"
#include "engine/core/ref.h"

class KeypadDispatchCenter : public engine::Ref, public engine::KeypadHandler {
  public:
    static KeypadDispatchCenter* getInstance();

    // An object that is not a KeypadDelegate is accepted here but passed over when the key comes.
    void addDelegate(engine::Ref* object);
    void removeDelegate(engine::Ref* object);
    int getDelegateCount() const { return static_cast<int>(m_pDelegates.size()); }

    void onBackKeyPressed();
    void backKeyPressed() override { onBackKeyPressed(); }
    void menuKeyPressed() override {}

  private:
    KeypadDispatchCenter() = default;
    // Kept in order of registration, because onBackKeyPressed searches from the end and stops at
    // the first entry able to answer.
    engine::RefVector<engine::Ref> m_pDelegates;
};
