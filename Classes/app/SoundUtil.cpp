/*
 * Starts music, effects and loops only while the sound switch is on, through the audio engine or,
 * for loops on phone builds, through LoopSound. Catalogue numbers are range-checked and turned
 * into paths, and from there on the path identifies the sound. The current music path and the loop
 * table are filled even while the switch is off, so changeMusic can start the music later and
 * onResume the phone loops.
 */
#include "Classes/app/SoundUtil.h"

#include <vector>

#include "Classes/app/LoopSound.h"
#include "engine/core/log.h"
#include "engine/core/user_defaults.h"
#include "engine/media/audio_engine.h"

namespace {

SoundUtil*& instanceSlot() {
    static SoundUtil* instance = nullptr;
    return instance;
}

bool onPhone() {
    return engine::targetPlatform() == engine::kTargetPlatformPhone;
}

}  // namespace

SoundUtil* SoundUtil::getInstance() {
    SoundUtil*& slot = instanceSlot();
    if (!slot) slot = new SoundUtil();
    return slot;
}

// Deleting a null slot is harmless. The slot must be cleared so that getInstance builds a new
// object; pointers handed out earlier dangle after this call.
void SoundUtil::destroyInstance() {
    delete instanceSlot();
    instanceSlot() = nullptr;
}

SoundUtil::SoundUtil() {
    m_bSoundOn = engine::UserDefaults::shared().boolForKey("sound", true);
    engine::log("isSoundOn = %d ", m_bSoundOn ? 1 : 0);
    applyVolume();
}

void SoundUtil::applyVolume() {
    float volume = m_bSoundOn ? 1.0f : 0.0f;
    engine::AudioEngine::shared().setMusicVolume(volume);
    engine::AudioEngine::shared().setEffectsVolume(volume);
}

void SoundUtil::playBackgroundMusic(MusicDefine index) {
    if (index < 0 || index >= kMusicCount) return;
    playBackgroundMusic(std::string(kMusicFiles[index]));
}

void SoundUtil::playBackgroundMusic(const std::string& path) {
    if (m_bSoundOn) {
        auto& audio = engine::AudioEngine::shared();
        // Asking for the track that is already running lets it play on instead of starting it from
        // the beginning.
        bool alreadyPlaying = audio.isMusicPlaying() && m_sCurrentMusic == path;
        if (!alreadyPlaying) {
            audio.preloadMusic(path);
            audio.playMusic(path, true);
        }
    }
    // Remembered even when the switch is off: changeMusic then starts this track once sound is
    // turned on.
    m_sCurrentMusic = path;
}

void SoundUtil::playBackgroundMusic() {
    if (!m_bSoundOn || m_sCurrentMusic.empty()) return;
    auto& audio = engine::AudioEngine::shared();
    audio.preloadMusic(m_sCurrentMusic);
    audio.playMusic(m_sCurrentMusic, true);
}

// Leaves m_sCurrentMusic set, so the overload without arguments can start the same track again.
void SoundUtil::stopBackgroundMusic() {
    engine::AudioEngine::shared().stopMusic(true);
}

void SoundUtil::playEffect(MusicDefine index) {
    if (index < 0 || index >= kMusicCount) return;
    playSound(kMusicFiles[index]);
}

void SoundUtil::playLoopEffect(MusicDefine index) {
    if (index < 0 || index >= kMusicCount) return;
    playLoopSound(kMusicFiles[index]);
}

void SoundUtil::stopLoopEffect(MusicDefine index) {
    if (index < 0 || index >= kMusicCount) return;
    stopLoopSound(kMusicFiles[index]);
}

void SoundUtil::playSound(const std::string& path) {
    if (m_bSoundOn) engine::AudioEngine::shared().playEffect(path, false);
}

void SoundUtil::playLoopSound(const std::string& path) {
    int id = -1;
    if (!m_bSoundOn) {
        id = -1;
    } else if (onPhone()) {
        LoopSound::getInstance().preloadLoopSound(path);
        LoopSound::getInstance().playLoopSound(path, true);
    } else if (auto it = m_pLoopTable.find(path); it != m_pLoopTable.end()) {
        // Keep the running effect's id: writing -1 over it would leave a loop
        // that no later stop can reach.
        resumeLoopSound(path);
        id = it->second;
    } else {
        id = static_cast<int>(engine::AudioEngine::shared().playEffect(path, true));
    }
    // On the phone the id stays -1, but the entry still matters: onPause and onResume walk the
    // table's paths.
    m_pLoopTable[path] = id;
}

void SoundUtil::resumeLoopSound(const std::string& path) {
    if (!m_bSoundOn) return;
    if (onPhone()) {
        LoopSound::getInstance().playLoopSound(path, true);
        return;
    }
    auto it = m_pLoopTable.find(path);
    // An id of -1 means the engine has no effect to resume; cast to a 32-bit unsigned it would
    // become 4294967295.
    if (it != m_pLoopTable.end() && it->second >= 0) {
        engine::AudioEngine::shared().resumeEffect(static_cast<unsigned>(it->second));
    }
}

void SoundUtil::stopLoopSound(const std::string& path) {
    if (onPhone()) {
        LoopSound::getInstance().stopLoopSound(path);
        LoopSound::getInstance().unloadLoopSound(path);
    } else {
        auto it = m_pLoopTable.find(path);
        if (it != m_pLoopTable.end() && it->second >= 0) {
            engine::AudioEngine::shared().stopEffect(static_cast<unsigned>(it->second));
        }
    }
    // Once the entry is gone, onResume no longer restarts this loop.
    m_pLoopTable.erase(path);
}

bool SoundUtil::changeMusic() {
    // The flip comes first because playBackgroundMusic below returns at once while the switch is
    // off.
    m_bSoundOn = !m_bSoundOn;
    auto& defaults = engine::UserDefaults::shared();
    defaults.setBool("sound", m_bSoundOn);
    if (!defaults.flush()) engine::log("SoundUtil: the sound switch could not be stored");
    engine::log("changeMusic isSoundOn = %d", m_bSoundOn ? 1 : 0);
    if (m_bSoundOn) {
        playBackgroundMusic();
    } else {
        stopBackgroundMusic();
    }
    applyVolume();
    return m_bSoundOn;
}

void SoundUtil::onPause() {
    if (!onPhone()) return;
    // Stops the loops without unloading them or erasing their entries, which onResume needs to
    // start them again.
    for (const auto& entry : m_pLoopTable) LoopSound::getInstance().stopLoopSound(entry.first);
}

void SoundUtil::onResume() {
    if (!onPhone() || !m_bSoundOn) return;
    for (const auto& entry : m_pLoopTable) {
        LoopSound::getInstance().playLoopSound(entry.first, true);
    }
}
