// Music and sound effects for the game: one looping music track at a time and
// any number of effects, played through a swappable AudioDevice. Every play,
// loop, stop, pause and resume is also put on the event stream ("music" and
// "effect" events carrying the file's path).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/media/audio_device.h"

namespace engine {

// The platform the game was built for; the game's sound code sends its loops
// to the phone host's own player on kTargetPlatformPhone.
constexpr int kTargetPlatformDesktop = 0;
constexpr int kTargetPlatformPhone = 3;

// kTargetPlatformDesktop unless changed (tests and the phone host set it).
int targetPlatform();
void setTargetPlatform(int platform);

class AudioEngine {
  public:
    static AudioEngine& shared();

    // The device sounds go to; null selects a silent device. Whatever was
    // playing on the old device is forgotten (not stopped on the new one).
    void setDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }
    // Stops everything and returns to a silent device, volumes 1 (tests).
    void reset();

    // ---- Music (file paths relative to the resource root) -----------------
    // A missing file logs a line naming it; nothing plays.
    void preloadMusic(const std::string& path);
    // Starts the track from its beginning, also when it is already playing.
    void playMusic(const std::string& path, bool loop = true);
    // releaseData also frees the decoded track.
    void stopMusic(bool releaseData = false);
    void pauseMusic();
    void resumeMusic();
    // True from playMusic until stopMusic or the end of a one-shot track, and
    // not while paused. Asking never changes what is playing.
    bool isMusicPlaying() const;
    bool isMusicPaused() const { return musicState_ == MusicState::Paused; }
    // Plays the track last asked for when its file was missing then (a
    // browser page fetches part of the game after it starts), unless the
    // game paused or stopped the music since. Returns true when it plays.
    bool retryMissingMusic();
    const std::string& musicPath() const { return musicPath_; }
    // 0..1, out-of-range values are clamped.
    float musicVolume() const { return musicVolume_; }
    void setMusicVolume(float volume);

    // ---- Effects -------------------------------------------------------
    void preloadEffect(const std::string& path);
    // Stops the effect's running copies first.
    void unloadEffect(const std::string& path);
    // An id for stop, pause and resume; 0 when nothing plays (a missing file
    // is logged). Ids are never reused.
    unsigned playEffect(const std::string& path, bool loop = false);
    // Unknown or finished ids are ignored.
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    bool isEffectPlaying(unsigned id) const;  // running and not paused
    bool isEffectPaused(unsigned id) const;
    float effectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);

  private:
    AudioEngine();
    enum class MusicState { Stopped, Playing, Paused };
    struct Effect {
        std::string path;
        bool loop;
        bool paused;
    };
    void forgetFinishedEffects();
    bool loadMusicIfNeeded(const std::string& path);

    std::unique_ptr<AudioDevice> device_;
    std::string musicPath_;     // the track last asked for
    std::string loadedMusic_;   // the track the device holds
    std::string missingMusic_;  // asked for while its file could not be loaded
    bool missingLoop_ = true;
    bool missingPaused_ = false;
    MusicState musicState_ = MusicState::Stopped;
    std::map<unsigned, Effect> effects_;
    unsigned nextId_ = 1;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
