/*
 * Plays no sound but answers as a device would. SilentAudioDevice checks that files exist and
 * tracks the music and the looping effects; RecordingAudioDevice builds on it and notes each
 * request, with its time and whether it failed, in records_. Where the silent device has a part in
 * a request, the recorder calls it as well as adding the record. No effect ends by itself here:
 * the recorder counts one as active until stopEffect or finishEffect is called with its id.
 */
#include "engine/media/audio_device.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/director.h"
#include "engine/media/resources.h"

namespace engine {

// The path is resolved through resourcePath before the check. A folder does not count as a file,
// and a file system error gives false instead of an exception.
bool SilentAudioDevice::fileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(resourcePath(path), ec);
}

bool SilentAudioDevice::loadMusic(const std::string& path) {
    musicLoaded_ = fileExists(path);
    // A load ends whatever was playing, even when the new file is missing; startMusic has to be
    // called again.
    musicActive_ = false;
    return musicLoaded_;
}

void SilentAudioDevice::startMusic(bool) {
    // Starting without a successful load leaves the music inactive. Looping makes no difference
    // here.
    musicActive_ = musicLoaded_;
}
void SilentAudioDevice::stopMusic() {
    musicActive_ = false;
}

void SilentAudioDevice::releaseMusic() {
    musicLoaded_ = false;
    musicActive_ = false;
}

bool SilentAudioDevice::loadEffect(const std::string& path) {
    return fileExists(path);
}

bool SilentAudioDevice::startEffect(unsigned id, const std::string& path, bool loop) {
    if (!fileExists(path)) return false;
    // Only loops are remembered, so a one-shot effect reads as inactive as soon as it has started.
    if (loop) loops_.push_back(id);
    return true;
}

void SilentAudioDevice::stopEffect(unsigned id) {
    std::erase(loops_, id);
}

bool SilentAudioDevice::effectActive(unsigned id) const {
    return std::find(loops_.begin(), loops_.end(), id) != loops_.end();
}

// ---- Recording ----------------------------------------------------------

const char* audioRecordName(AudioRecord::What what) {
    using W = AudioRecord::What;
    // There is no default case, so a compiler can warn when a new enumerator has no name here. The
    // "?" below is left for values outside the enum.
    switch (what) {
        case W::MusicLoad:
            return "music-load";
        case W::MusicPlay:
            return "music-play";
        case W::MusicLoop:
            return "music-loop";
        case W::MusicStop:
            return "music-stop";
        case W::MusicPause:
            return "music-pause";
        case W::MusicResume:
            return "music-resume";
        case W::MusicRelease:
            return "music-release";
        case W::EffectLoad:
            return "effect-load";
        case W::EffectUnload:
            return "effect-unload";
        case W::EffectPlay:
            return "effect-play";
        case W::EffectLoop:
            return "effect-loop";
        case W::EffectStop:
            return "effect-stop";
        case W::EffectPause:
            return "effect-pause";
        case W::EffectResume:
            return "effect-resume";
        case W::MusicVolume:
            return "music-volume";
        case W::EffectsVolume:
            return "effects-volume";
    }
    return "?";
}

RecordingAudioDevice::RecordingAudioDevice(Clock clock) : clock_(std::move(clock)) {
    // An empty clock falls back to the director's time, read anew for each record and not once at
    // construction.
    if (!clock_) clock_ = [] { return Director::shared().time(); };
}

std::vector<AudioRecord> RecordingAudioDevice::recordsOf(AudioRecord::What what) const {
    std::vector<AudioRecord> out;
    for (const auto& r : records_)
        if (r.what == what) out.push_back(r);
    return out;
}

// Appends at the end of records_; the volume setters depend on that to reach the record they have
// just added.
void RecordingAudioDevice::add(AudioRecord::What what, const std::string& path, unsigned id,
                               bool failed) {
    AudioRecord r;
    r.what = what;
    r.path = path;
    r.id = id;
    r.time = clock_();
    r.failed = failed;
    records_.push_back(std::move(r));
}

// An unknown id gives an empty path. effectActive relies on this as its sign for not playing,
// which works because startEffect refuses empty paths and so none gets into playing_.
std::string RecordingAudioDevice::pathOf(unsigned id) const {
    for (const auto& p : playing_)
        if (p.id == id) return p.path;
    return {};
}

void RecordingAudioDevice::finishEffect(unsigned id) {
    std::erase_if(playing_, [id](const Playing& p) { return p.id == id; });
    // The qualified call goes straight to the base version. Calling the override would add a stop
    // record and come back to this method.
    SilentAudioDevice::stopEffect(id);
}

bool RecordingAudioDevice::loadMusic(const std::string& path) {
    bool ok = SilentAudioDevice::loadMusic(path);
    // A failed load forgets the earlier music too, so later music records carry an empty path. The
    // load record itself still names the file that was asked for.
    music_ = ok ? path : std::string();
    add(AudioRecord::What::MusicLoad, path, 0, !ok);
    return ok;
}

void RecordingAudioDevice::startMusic(bool loop) {
    SilentAudioDevice::startMusic(loop);
    add(loop ? AudioRecord::What::MusicLoop : AudioRecord::What::MusicPlay, music_);
}

void RecordingAudioDevice::stopMusic() {
    SilentAudioDevice::stopMusic();
    // music_ is kept, so starting again after a stop still records the same path.
    add(AudioRecord::What::MusicStop, music_);
}

void RecordingAudioDevice::pauseMusic() {
    add(AudioRecord::What::MusicPause, music_);
}
void RecordingAudioDevice::resumeMusic() {
    add(AudioRecord::What::MusicResume, music_);
}

void RecordingAudioDevice::releaseMusic() {
    SilentAudioDevice::releaseMusic();
    // Recorded before music_ is cleared, so the record still names what was released.
    add(AudioRecord::What::MusicRelease, music_);
    music_.clear();
}

void RecordingAudioDevice::setMusicVolume(float volume) {
    add(AudioRecord::What::MusicVolume, {});
    // add has just put the new record last, so back() is that one. The volume has to be filled in
    // after the call.
    records_.back().volume = volume;
}

bool RecordingAudioDevice::loadEffect(const std::string& path) {
    bool ok = SilentAudioDevice::loadEffect(path);
    add(AudioRecord::What::EffectLoad, path, 0, !ok);
    return ok;
}

void RecordingAudioDevice::unloadEffect(const std::string& path) {
    add(AudioRecord::What::EffectUnload, path);
}

bool RecordingAudioDevice::startEffect(unsigned id, const std::string& path, bool loop) {
    bool ok = SilentAudioDevice::startEffect(id, path, loop);
    // A start that fails is recorded too but not put into playing_, so a later stop of that id is
    // recorded with an empty path.
    add(loop ? AudioRecord::What::EffectLoop : AudioRecord::What::EffectPlay, path, id, !ok);
    if (ok) playing_.push_back({id, path});
    return ok;
}

void RecordingAudioDevice::stopEffect(unsigned id) {
    // The path has to be looked up before finishEffect removes the entry. Stopping an unknown id
    // still leaves a record.
    add(AudioRecord::What::EffectStop, pathOf(id), id);
    finishEffect(id);
}

void RecordingAudioDevice::pauseEffect(unsigned id) {
    add(AudioRecord::What::EffectPause, pathOf(id), id);
}

void RecordingAudioDevice::resumeEffect(unsigned id) {
    add(AudioRecord::What::EffectResume, pathOf(id), id);
}

// Differs from the silent device: one-shot effects count as active too, until they are stopped or
// finished.
bool RecordingAudioDevice::effectActive(unsigned id) const {
    return !pathOf(id).empty();
}

void RecordingAudioDevice::setEffectsVolume(float volume) {
    add(AudioRecord::What::EffectsVolume, {});
    records_.back().volume = volume;
}

}  // namespace engine
