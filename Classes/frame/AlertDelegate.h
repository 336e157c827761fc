// Answer of a system alert; scene layers only log it.
#pragma once

class AlertDelegate {
  public:
    virtual ~AlertDelegate() = default;
    virtual void onAlertDismissed(int /*alertTag*/, int /*buttonIndex*/) {}
};
