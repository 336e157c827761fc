/*
 * Sends each call through now(), to the silent device at first, and notes whatever must survive
 * until the real one opens. open() runs from the constructor when sound is already allowed,
 * otherwise from allowSound(), and replays those notes in one go: volumes, then music, then loops.
 * Once opened_ is set, no new music path or loop is noted, because calls go straight to the device
 * in use.
 */
#include "engine/media/deferred_audio_device.h"

namespace engine {

namespace {
// Single-threaded: the page's touch handlers and the frames take turns.
bool allowed = false;
// Not owned: the device that allowSound() will open. The destructor clears it so that it can't
// dangle.
DeferredAudioDevice* waiting = nullptr;
}  // namespace

DeferredAudioDevice::DeferredAudioDevice(Opener opener)
    : opener_(std::move(opener)), silent_(std::make_unique<SilentAudioDevice>()) {
    if (allowed)
        open();
    else
        waiting = this;
}

DeferredAudioDevice::~DeferredAudioDevice() {
    if (waiting == this) waiting = nullptr;
}

void DeferredAudioDevice::allowSound() {
    allowed = true;
    if (!waiting) return;
    DeferredAudioDevice* device = waiting;
    waiting = nullptr;
    device->open();
}

bool DeferredAudioDevice::soundAllowed() {
    return allowed;
}

void DeferredAudioDevice::resetForTests() {
    allowed = false;
}

void DeferredAudioDevice::open() {
    if (opened_) return;
    // Set even if the opener gives nothing: the opening is not tried again, and the silent device
    // stays in use.
    opened_ = true;
    if (waiting == this) waiting = nullptr;
    real_ = opener_ ? opener_() : nullptr;
    if (!real_) return;
    // Volumes go first, so the music and loops below start at the level last asked for.
    real_->setMusicVolume(musicVolume_);
    real_->setEffectsVolume(effectsVolume_);
    // Nothing was heard yet: the music starts from its beginning, and the
    // loops too; a one-shot effect asked for before has had its moment.
    if (!music_.empty() && real_->loadMusic(music_) && musicStarted_) {
        real_->startMusic(musicLoops_);
        if (musicPaused_) real_->pauseMusic();
    }
    // Each loop keeps the id it was started with, so later calls to pause or stop that id reach it
    // on the real device.
    for (const auto& [id, loop] : loops_) {
        if (real_->startEffect(id, loop.path, true) && loop.paused) real_->pauseEffect(id);
    }
    loops_.clear();
    // Only possible once real_ is set, since now() falls back on silent_ without it.
    silent_.reset();
}

bool DeferredAudioDevice::loadMusic(const std::string& path) {
    const bool loaded = now().loadMusic(path);
    if (!opened_) {
        // A failed load also drops the track noted before, so open() has no music to start.
        music_ = loaded ? path : std::string();
        musicStarted_ = musicPaused_ = false;
    }
    return loaded;
}

void DeferredAudioDevice::startMusic(bool loop) {
    now().startMusic(loop);
    if (!opened_ && !music_.empty()) {
        musicStarted_ = true;
        musicLoops_ = loop;
        musicPaused_ = false;
    }
}

void DeferredAudioDevice::stopMusic() {
    now().stopMusic();
    musicStarted_ = musicPaused_ = false;
}

void DeferredAudioDevice::pauseMusic() {
    now().pauseMusic();
    // A pause before any start is not noted.
    if (musicStarted_) musicPaused_ = true;
}

void DeferredAudioDevice::resumeMusic() {
    now().resumeMusic();
    musicPaused_ = false;
}

void DeferredAudioDevice::releaseMusic() {
    now().releaseMusic();
    music_.clear();
    musicStarted_ = musicPaused_ = false;
}

bool DeferredAudioDevice::musicActive() const {
    return now().musicActive();
}

void DeferredAudioDevice::setMusicVolume(float volume) {
    musicVolume_ = volume;
    now().setMusicVolume(volume);
}

bool DeferredAudioDevice::loadEffect(const std::string& path) {
    return now().loadEffect(path);
}

void DeferredAudioDevice::unloadEffect(const std::string& path) {
    now().unloadEffect(path);
    // Otherwise open() would start loops whose file has been unloaded.
    std::erase_if(loops_, [&](const auto& entry) { return entry.second.path == path; });
}

bool DeferredAudioDevice::startEffect(unsigned id, const std::string& path, bool loop) {
    const bool started = now().startEffect(id, path, loop);
    // Starting an id again replaces its noted loop, unpaused.
    if (started && loop && !opened_) loops_[id] = Loop{path, false};
    return started;
}

void DeferredAudioDevice::stopEffect(unsigned id) {
    now().stopEffect(id);
    loops_.erase(id);
}

void DeferredAudioDevice::pauseEffect(unsigned id) {
    now().pauseEffect(id);
    if (auto it = loops_.find(id); it != loops_.end()) it->second.paused = true;
}

void DeferredAudioDevice::resumeEffect(unsigned id) {
    now().resumeEffect(id);
    if (auto it = loops_.find(id); it != loops_.end()) it->second.paused = false;
}

bool DeferredAudioDevice::effectActive(unsigned id) const {
    return now().effectActive(id);
}

void DeferredAudioDevice::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    now().setEffectsVolume(volume);
}

}  // namespace engine
