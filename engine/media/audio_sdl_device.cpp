#include "engine/media/audio_sdl_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/resources.h"

namespace engine {

namespace {

constexpr int kChannels = 16;
#ifdef __EMSCRIPTEN__
// A browser mixes on the page's own thread between frames: a buffer shorter
// than a slow frame runs dry and crackles.
constexpr int kMixChunk = 4096;
#else
constexpr int kMixChunk = 1024;
#endif

int toMixVolume(float v) {
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

class SdlAudioDevice : public AudioDevice {
  public:
    SdlAudioDevice() : channelIds_(kChannels, 0) {}

    ~SdlAudioDevice() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool loadMusic(const std::string& path) override {
        releaseMusic();
        music_ = Mix_LoadMUS(resourcePath(path).c_str());
        if (!music_) {
            logWarning("AudioEngine: SDL_mixer cannot open music '%s': %s", path.c_str(),
                       Mix_GetError());
            return false;
        }
        return true;
    }
    void startMusic(bool loop) override {
        if (music_ && Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
            logWarning("AudioEngine: SDL_mixer cannot play music: %s", Mix_GetError());
    }
    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void releaseMusic() override {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    bool musicActive() const override { return music_ && Mix_PlayingMusic() != 0; }
    void setMusicVolume(float v) override { Mix_VolumeMusic(toMixVolume(v)); }

    bool loadEffect(const std::string& path) override { return chunk(path) != nullptr; }
    void unloadEffect(const std::string& path) override {
        auto it = chunks_.find(path);
        if (it == chunks_.end()) return;
        for (int c = 0; c < kChannels; ++c)
            if (Mix_GetChunk(c) == it->second && Mix_Playing(c)) {
                Mix_HaltChannel(c);
                channelIds_[c] = 0;
            }
        Mix_FreeChunk(it->second);
        chunks_.erase(it);
    }
    bool startEffect(unsigned id, const std::string& path, bool loop) override {
        Mix_Chunk* c = chunk(path);
        if (!c) return false;
        int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) {
            logWarning("AudioEngine: no free channel for '%s'", path.c_str());
            return false;
        }
        Mix_Volume(channel, toMixVolume(effectsVolume_));
        channelIds_[channel] = id;
        return true;
    }
    void stopEffect(unsigned id) override {
        int c = channelOf(id);
        if (c >= 0) {
            Mix_HaltChannel(c);
            channelIds_[c] = 0;
        }
    }
    void pauseEffect(unsigned id) override {
        int c = channelOf(id);
        if (c >= 0) Mix_Pause(c);
    }
    void resumeEffect(unsigned id) override {
        int c = channelOf(id);
        if (c >= 0) Mix_Resume(c);
    }
    bool effectActive(unsigned id) const override { return channelOf(id) >= 0; }
    void setEffectsVolume(float v) override {
        effectsVolume_ = v;
        Mix_Volume(-1, toMixVolume(v));
    }

  private:
    Mix_Chunk* chunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(resourcePath(path).c_str());
        if (!c) {
            logWarning("AudioEngine: SDL_mixer cannot open effect '%s': %s", path.c_str(),
                       Mix_GetError());
            return nullptr;
        }
        chunks_[path] = c;
        return c;
    }
    // A channel that has finished (or was taken over) no longer answers for
    // the id it once played.
    int channelOf(unsigned id) const {
        if (id == 0) return -1;
        for (int c = 0; c < kChannels; ++c)
            if (channelIds_[c] == id) return Mix_Playing(c) ? c : -1;
        return -1;
    }

    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<unsigned> channelIds_;
    float effectsVolume_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> makeSdlAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("AudioEngine: no audio (%s); sounds stay silent", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kMixChunk) != 0) {
        logWarning("AudioEngine: cannot open audio output (%s); sounds stay silent",
                   Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::make_unique<SdlAudioDevice>();
}

}  // namespace engine
