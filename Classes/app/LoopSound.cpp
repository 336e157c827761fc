/*
 * Passes each call straight to the host services, with the path as the only handle to a loop.
 * Nothing is remembered here; SoundUtil's table records which loops were started.
 */
#include "Classes/app/LoopSound.h"

#include "host/host_services.h"

void LoopSound::preloadLoopSound(const std::string& path) {
    host::hostServices().preloadLoopSound(path);
}
void LoopSound::unloadLoopSound(const std::string& path) {
    host::hostServices().unloadLoopSound(path);
}
void LoopSound::playLoopSound(const std::string& path, bool loop) {
    host::hostServices().playLoopSound(path, loop);
}
void LoopSound::pauseLoopSound(const std::string& path) {
    host::hostServices().pauseLoopSound(path);
}
void LoopSound::stopLoopSound(const std::string& path) {
    host::hostServices().stopLoopSound(path);
}
