/*
 * Keeps the game's record of what should be sounding and turns requests into device calls, with an
 * event for changes in playback. Music moves between Stopped, Playing and Paused, and
 * loadMusicIfNeeded makes sure the device holds the right track before it starts. Effects live in
 * a map by id; an entry can outlast its sound, since the device must be asked whether it has
 * ended. A track that failed to load is remembered until it plays, another is asked for, or music
 * is stopped.
 */
#include "engine/media/audio_engine.h"

#include <algorithm>
#include <vector>

#include "engine/core/event_stream.h"
#include "engine/core/log.h"

namespace engine {

namespace {
int gTargetPlatform = kTargetPlatformDesktop;

float clampVolume(float v) {
    // Negated because comparisons with NaN are false: v < 0.0f would let NaN through, and std::min
    // would then return it.
    if (!(v >= 0.0f)) return 0.0f;  // NaN too
    return std::min(v, 1.0f);
}

void emitMusic(const char* action, const std::string& path, bool failed = false) {
    EventFields f{{"action", action}, {"path", path}};
    // The field is present only on failure, so a successful play carries no "failed" at all.
    if (failed) f.emplace_back("failed", true);
    EventStream::shared().emit("music", std::move(f));
}

void emitEffect(const char* action, const std::string& path, unsigned id, bool failed = false) {
    EventFields f{{"action", action}, {"path", path}, {"id", id}};
    if (failed) f.emplace_back("failed", true);
    EventStream::shared().emit("effect", std::move(f));
}
}  // namespace

int targetPlatform() {
    return gTargetPlatform;
}
void setTargetPlatform(int platform) {
    gTargetPlatform = platform;
}

AudioEngine& AudioEngine::shared() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : device_(std::make_unique<SilentAudioDevice>()) {}

// Replacing the pointer destroys the old device, and no "stop" events go out for what it was
// playing. nextId_ and missingMusic_ survive, so old ids cannot name new effects and a missing
// track can still be retried on the new device.
void AudioEngine::setDevice(std::unique_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
    loadedMusic_.clear();
    musicState_ = MusicState::Stopped;
    effects_.clear();
    device_->setMusicVolume(musicVolume_);
    device_->setEffectsVolume(effectsVolume_);
}

// The stops come first so that the old device gets them and their events are sent; setDevice comes
// last so that the new device receives the volumes of 1.
void AudioEngine::reset() {
    stopAllEffects();
    stopMusic(true);
    musicPath_.clear();
    musicVolume_ = 1;
    effectsVolume_ = 1;
    setDevice(nullptr);
}

// ---- Music ------------------------------------------------------------

bool AudioEngine::loadMusicIfNeeded(const std::string& path) {
    if (loadedMusic_ == path && !path.empty()) return true;
    if (!loadedMusic_.empty()) {
        // The old track goes before the new one is tried, so a failed load leaves nothing loaded.
        // Going from a playing a.ogg to b.ogg emits only b.ogg's event, no "stop" for a.ogg.
        if (musicState_ != MusicState::Stopped) device_->stopMusic();
        device_->releaseMusic();
        loadedMusic_.clear();
        musicState_ = MusicState::Stopped;
    }
    if (!device_->loadMusic(path)) {
        logWarning("AudioEngine: cannot load music '%s' (missing or unreadable)", path.c_str());
        return false;
    }
    loadedMusic_ = path;
    return true;
}

void AudioEngine::preloadMusic(const std::string& path) {
    loadMusicIfNeeded(path);
}

void AudioEngine::playMusic(const std::string& path, bool loop) {
    musicPath_ = path;
    if (!loadMusicIfNeeded(path)) {
        missingMusic_ = path;
        missingLoop_ = loop;
        missingPaused_ = false;
        emitMusic(loop ? "loop" : "play", path, true);
        return;
    }
    missingMusic_.clear();
    // Reached only when the same track is restarted; a change of track has already left the state
    // Stopped.
    if (musicState_ != MusicState::Stopped) device_->stopMusic();
    device_->startMusic(loop);
    musicState_ = MusicState::Playing;
    emitMusic(loop ? "loop" : "play", path);
}

void AudioEngine::stopMusic(bool releaseData) {
    missingMusic_.clear();
    // The state stays Playing after a one-shot track runs out, so stopping it then still emits
    // "stop".
    if (musicState_ != MusicState::Stopped) {
        device_->stopMusic();
        musicState_ = MusicState::Stopped;
        emitMusic("stop", loadedMusic_);
    }
    if (releaseData && !loadedMusic_.empty()) {
        device_->releaseMusic();
        loadedMusic_.clear();
    }
}

void AudioEngine::pauseMusic() {
    // Set before the state check: a missing track leaves the state Stopped, yet a pause must still
    // hold back its retry.
    missingPaused_ = true;
    if (musicState_ != MusicState::Playing) return;
    device_->pauseMusic();
    musicState_ = MusicState::Paused;
    emitMusic("pause", loadedMusic_);
}

void AudioEngine::resumeMusic() {
    missingPaused_ = false;
    if (musicState_ != MusicState::Paused) return;
    device_->resumeMusic();
    musicState_ = MusicState::Playing;
    emitMusic("resume", loadedMusic_);
}

bool AudioEngine::retryMissingMusic() {
    if (missingMusic_.empty() || missingPaused_) return false;
    // A copy, because playMusic takes a reference and clears missingMusic_ before it emits the
    // path.
    const std::string path = missingMusic_;
    playMusic(path, missingLoop_);
    return missingMusic_.empty();
}

bool AudioEngine::isMusicPlaying() const {
    return musicState_ == MusicState::Playing && device_->musicActive();
}

void AudioEngine::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    device_->setMusicVolume(musicVolume_);
}

// ---- Effects ----------------------------------------------------------

void AudioEngine::forgetFinishedEffects() {
    // Paused effects stay, since the device counts them as active. A natural end emits no event.
    std::erase_if(effects_, [this](const auto& e) { return !device_->effectActive(e.first); });
}

void AudioEngine::preloadEffect(const std::string& path) {
    if (!device_->loadEffect(path))
        logWarning("AudioEngine: cannot load effect '%s' (missing or unreadable)", path.c_str());
}

void AudioEngine::unloadEffect(const std::string& path) {
    // Ids are gathered first because stopEffect erases from effects_, which would invalidate the
    // loop's iterator.
    std::vector<unsigned> running;
    for (const auto& [id, e] : effects_)
        if (e.path == path) running.push_back(id);
    for (unsigned id : running) stopEffect(id);
    device_->unloadEffect(path);
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    forgetFinishedEffects();
    // The id is spent even if the start fails: a first call that fails uses up 1 and returns 0,
    // and the next effect gets 2.
    unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;  // 0 means "nothing plays"
    if (!device_->startEffect(id, path, loop)) {
        logWarning("AudioEngine: cannot play effect '%s' (missing or unreadable)", path.c_str());
        emitEffect(loop ? "loop" : "play", path, 0, true);
        return 0;
    }
    effects_[id] = Effect{path, loop, false};
    emitEffect(loop ? "loop" : "play", path, id);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it == effects_.end()) return;
    // Copied because erasing the entry destroys the path the event needs.
    std::string path = it->second.path;
    effects_.erase(it);
    device_->stopEffect(id);
    emitEffect("stop", path, id);
}

void AudioEngine::pauseEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it == effects_.end() || it->second.paused) return;
    // An effect that has ended is dropped, not marked paused; isEffectPaused looks only at the
    // flag and would go on reporting it as paused.
    if (!device_->effectActive(id)) {
        effects_.erase(it);
        return;
    }
    it->second.paused = true;
    device_->pauseEffect(id);
    emitEffect("pause", it->second.path, id);
}

void AudioEngine::resumeEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it == effects_.end() || !it->second.paused) return;
    it->second.paused = false;
    device_->resumeEffect(id);
    emitEffect("resume", it->second.path, id);
}

void AudioEngine::pauseAllEffects() {
    forgetFinishedEffects();
    std::vector<unsigned> ids;
    for (const auto& [id, e] : effects_) ids.push_back(id);
    for (unsigned id : ids) pauseEffect(id);
}

// Also resumes effects that were paused one by one, not just those from pauseAllEffects.
void AudioEngine::resumeAllEffects() {
    std::vector<unsigned> ids;
    for (const auto& [id, e] : effects_) ids.push_back(id);
    for (unsigned id : ids) resumeEffect(id);
}

void AudioEngine::stopAllEffects() {
    std::vector<unsigned> ids;
    for (const auto& [id, e] : effects_) ids.push_back(id);
    for (unsigned id : ids) stopEffect(id);
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && !it->second.paused && device_->effectActive(id);
}

bool AudioEngine::isEffectPaused(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && it->second.paused;
}

void AudioEngine::setEffectsVolume(float volume) {
    // Kept here as well, so that setDevice can pass it on to a later device.
    effectsVolume_ = clampVolume(volume);
    device_->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
