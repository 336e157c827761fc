// A sound device opened only once sound is allowed: a browser lets a page
// make sound after the child's first touch, and opening its audio output is
// one of the slowest steps of a start. Until then it plays nothing, as the
// silent device does, but keeps what should be heard by then (the music and
// its state, the effects that loop, the volumes) and hands it to the real
// device when that opens.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/media/audio_device.h"

namespace engine {

class DeferredAudioDevice : public AudioDevice {
  public:
    // Opens the real device; null when there is none (sounds stay silent).
    using Opener = std::function<std::unique_ptr<AudioDevice>()>;

    // Opens at once when sound is already allowed.
    explicit DeferredAudioDevice(Opener opener);
    ~DeferredAudioDevice() override;
    DeferredAudioDevice(const DeferredAudioDevice&) = delete;
    DeferredAudioDevice& operator=(const DeferredAudioDevice&) = delete;

    // Sound may be made from now on: the device waiting for it opens, and
    // any made later opens as it is made. Main thread, between frames.
    static void allowSound();
    static bool soundAllowed();
    // Back to waiting (tests).
    static void resetForTests();

    bool opened() const { return opened_; }

    bool loadMusic(const std::string& path) override;
    void startMusic(bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void releaseMusic() override;
    bool musicActive() const override;
    void setMusicVolume(float volume) override;

    bool loadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    bool startEffect(unsigned id, const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    bool effectActive(unsigned id) const override;
    void setEffectsVolume(float volume) override;

  private:
    void open();
    // The device calls go to until the real one opens; after, the real one
    // or, without one, a silent device.
    AudioDevice& now() const { return real_ ? *real_ : *silent_; }

    Opener opener_;
    bool opened_ = false;
    std::unique_ptr<AudioDevice> real_;
    std::unique_ptr<SilentAudioDevice> silent_;

    // What the real device is handed when it opens.
    struct Loop {
        std::string path;
        bool paused = false;
    };
    std::string music_;  // loaded
    bool musicStarted_ = false;
    bool musicLoops_ = true;
    bool musicPaused_ = false;
    std::map<unsigned, Loop> loops_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
