// Receives a Dialog's answer; `data` is the pointer the dialog was made with.
#pragma once

class DialogCallback {
  public:
    virtual ~DialogCallback() = default;
    virtual void onNegativeClick(void* data) = 0;
    virtual void onPositiveClick(void* data) = 0;
};
