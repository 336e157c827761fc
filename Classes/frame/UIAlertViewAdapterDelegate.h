// Answer of a system alert; scene layers only log it.
#pragma once

class UIAlertViewAdapterDelegate {
public:
    virtual ~UIAlertViewAdapterDelegate() = default;
    virtual void alertViewDidDismissWithButtonIndex(int /*alertTag*/, int /*buttonIndex*/) {}
};
