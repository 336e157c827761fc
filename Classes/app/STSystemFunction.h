// The host's system services: closing the app, storage and the gallery.
#pragma once

#include <string>

class STSystemFunction {
public:
    void endSession();
    std::string getSdCardPath();  // empty if the host has no answer
    void refreshDCIM(const std::string& path);
    void goToPrivacy();
};
