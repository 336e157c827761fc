// Receives the device's back key from KeypadDispatchCenter.
#pragma once

class KeypadDelegate {
  public:
    virtual ~KeypadDelegate() = default;
    virtual void onBackKeyPressed() {}
};
