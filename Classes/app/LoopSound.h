// Forwards looping sounds to the host's own looping player (phone builds).
#pragma once

#include <string>

class LoopSound {
  public:
    // A fresh, stateless object each call.
    static LoopSound getInstance() { return LoopSound(); }

    void preloadLoopSound(const std::string& path);
    void unloadLoopSound(const std::string& path);
    void playLoopSound(const std::string& path, bool loop);
    void pauseLoopSound(const std::string& path);
    void stopLoopSound(const std::string& path);
};
