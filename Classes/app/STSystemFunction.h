// The host's system services: closing the app, storage and the gallery.
#pragma once

#include <functional>
#include <string>

#include "host/host_services.h"

class STSystemFunction {
  public:
    void endSession();
    std::string getSdCardPath();  // empty if the host has no answer
    std::string photoFolder();    // where saved photos go
    void refreshDCIM(const std::string& path);
    // Hands a saved photo to the gallery; `done` says where it got to
    // (maybe frames later, and not at all when the parent declined).
    void offerPhoto(const std::string& path, std::function<void(host::PhotoHandOver)> done);
    void goToPrivacy();
};
