// Answer of a system alert (a message box the host shows itself). Nothing in
// the game raises one now, but the scene layers keep taking the answer, and
// only log it, so that a host which shows an alert finds a listener on every
// scene: kept on purpose, not forgotten.
#pragma once

class AlertDelegate {
  public:
    virtual ~AlertDelegate() = default;
    virtual void onAlertDismissed(int /*alertTag*/, int /*buttonIndex*/) {}
};
