#include "engine/media/audio_sdl_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/checked_file.h"
#include "engine/core/log.h"
#include "engine/media/resources.h"

#ifdef __EMSCRIPTEN__
// SDL's browser backend disconnects its script node on close but leaves the
// node's handler, which holds the closed device's address. A buffer event
// already queued still runs it, and once a new device is open (the game
// starting again) it mixes into the freed one: memory out of bounds. Without
// a handler a queued event does nothing.
// clang-format off
EM_JS(void, dropBrowserAudioHandler, (), {
    var audio = Module['SDL2'] && Module['SDL2'].audio;
    if (audio && audio.scriptProcessorNode) audio.scriptProcessorNode['onaudioprocess'] = null;
});
// clang-format on
#else
namespace {
void dropBrowserAudioHandler() {}
}  // namespace
#endif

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

// The music's type by its name's extension, as the mixer guesses it when it
// opens a file itself (it trusts a known extension); anything else is
// told by its content.
Mix_MusicType musicTypeOf(const std::string& path) {
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return MUS_NONE;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "mp3" || ext == "mpg" || ext == "mpeg" || ext == "mad") return MUS_MP3;
    if (ext == "ogg") return MUS_OGG;
    if (ext == "wav") return MUS_WAV;
    if (ext == "flac") return MUS_FLAC;
    if (ext == "opus") return MUS_OPUS;
    if (ext == "mid" || ext == "midi" || ext == "kar") return MUS_MID;
    return MUS_NONE;
}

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
        dropBrowserAudioHandler();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool loadMusic(const std::string& path) override {
        releaseMusic();
        // The mixer streams music from its bytes as it plays, so they stay
        // in memory for as long as the music is loaded.
        FileBytes file = readCheckedFile(resourcePath(path), FileKind::Music);
        if (!file.ok()) {
            logWarning("AudioEngine: music '%s' %s", path.c_str(), file.problem.c_str());
            return false;
        }
        musicBytes_ = std::move(file.bytes);
        SDL_RWops* rw =
            SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
        music_ = rw ? Mix_LoadMUSType_RW(rw, musicTypeOf(path), 1) : nullptr;
        if (!music_) {
            logWarning("AudioEngine: SDL_mixer cannot open music '%s': %s", path.c_str(),
                       Mix_GetError());
            musicBytes_.clear();
            musicBytes_.shrink_to_fit();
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
        musicBytes_.clear();
        musicBytes_.shrink_to_fit();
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
        FileBytes file = readCheckedFile(resourcePath(path), FileKind::SoundEffect);
        if (!file.ok()) {
            logWarning("AudioEngine: effect '%s' %s", path.c_str(), file.problem.c_str());
            return nullptr;
        }
        // Decoded whole here; the bytes can go once it is.
        SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
        Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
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
    std::string musicBytes_;  // what music_ plays from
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
