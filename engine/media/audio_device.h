// The seam between the audio engine and whatever makes the sound: SDL_mixer
// on a real machine, a silent device for headless runs, and a recording
// device that lets tests read back what was played.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Paths reaching a device are as the game wrote them (relative to the
// resource root); each device resolves them itself. Effect ids are chosen by
// the engine and are never 0. Main thread only.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // false when the file is missing or cannot be decoded; nothing is loaded.
    virtual bool loadMusic(const std::string& path) = 0;
    virtual void startMusic(bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void releaseMusic() = 0;
    // Still running (true while paused); a one-shot track ends by itself.
    virtual bool musicActive() const = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1

    virtual bool loadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // false when the file cannot be played (missing, or no free channel).
    virtual bool startEffect(unsigned id, const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    // Still running (true while paused); a one-shot effect ends by itself.
    virtual bool effectActive(unsigned id) const = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1
};

// Plays nothing but checks that each file exists under the resource root, so
// a missing sound is reported exactly as on a machine with a sound card.
class SilentAudioDevice : public AudioDevice {
  public:
    bool loadMusic(const std::string& path) override;
    void startMusic(bool loop) override;
    void stopMusic() override;
    void pauseMusic() override {}
    void resumeMusic() override {}
    void releaseMusic() override;
    bool musicActive() const override { return musicActive_; }
    void setMusicVolume(float) override {}

    bool loadEffect(const std::string& path) override;
    void unloadEffect(const std::string&) override {}
    bool startEffect(unsigned id, const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    // Loops run until stopped; one-shot effects are over at once.
    bool effectActive(unsigned id) const override;
    void setEffectsVolume(float) override {}

  protected:
    static bool fileExists(const std::string& path);

  private:
    bool musicLoaded_ = false;
    bool musicActive_ = false;
    std::vector<unsigned> loops_;
};

// What a RecordingAudioDevice saw, one entry per call.
struct AudioRecord {
    enum class What {
        MusicLoad,
        MusicPlay,
        MusicLoop,
        MusicStop,
        MusicPause,
        MusicResume,
        MusicRelease,
        EffectLoad,
        EffectUnload,
        EffectPlay,
        EffectLoop,
        EffectStop,
        EffectPause,
        EffectResume,
        MusicVolume,
        EffectsVolume,
    };
    What what;
    std::string path;     // the music's or the effect's file, as the game named it
    unsigned id = 0;      // effects only
    double time = 0;      // the clock's reading at the call, in seconds
    bool failed = false;  // the file was missing: nothing played
    float volume = 0;     // volume entries only
};

const char* audioRecordName(AudioRecord::What what);

// A silent device that keeps a list of every call. One-shot effects keep
// running until finishEffect() says they are over, so tests can pause them.
class RecordingAudioDevice : public SilentAudioDevice {
  public:
    using Clock = std::function<double()>;
    // The clock stamps each entry; none means the director's game time.
    explicit RecordingAudioDevice(Clock clock = {});

    const std::vector<AudioRecord>& records() const { return records_; }
    void clear() { records_.clear(); }
    // Entries of one kind, in order.
    std::vector<AudioRecord> recordsOf(AudioRecord::What what) const;
    // Ends a one-shot effect as if its sound had run out.
    void finishEffect(unsigned id);

    bool loadMusic(const std::string& path) override;
    void startMusic(bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void releaseMusic() override;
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
    struct Playing {
        unsigned id;
        std::string path;
    };
    void add(AudioRecord::What what, const std::string& path, unsigned id = 0, bool failed = false);
    std::string pathOf(unsigned id) const;

    Clock clock_;
    std::vector<AudioRecord> records_;
    std::string music_;
    std::vector<Playing> playing_;
};

}  // namespace engine
