// Plays the catalogue's music, effects and loops, and keeps the sound switch
// (stored under "sound" in the user defaults).
#pragma once

#include <map>
#include <string>

#include "Classes/app/MusicDefine.h"

class SoundUtil {
  public:
    static SoundUtil* getInstance();

    void playBackgroundMusic(MusicDefine index);
    void playBackgroundMusic(const std::string& path);
    void playBackgroundMusic();
    void stopBackgroundMusic();

    void playEffect(MusicDefine index);
    void playLoopEffect(MusicDefine index);
    void stopLoopEffect(MusicDefine index);

    // Flips the switch, stores it and applies it; returns the new state.
    bool changeMusic();

    // Silence and restart the host's loops (phone builds only).
    void onPause();
    void onResume();

    // Read-only views for tests.
    const std::map<std::string, int>& loopTable() const { return m_pLoopTable; }
    const std::string& currentMusicPath() const { return m_sCurrentMusic; }

    // Forgets the instance so the next getInstance reads the stored switch
    // again, as a fresh launch would (tests restart the app this way).
    static void destroyInstance();

    bool m_bSoundOn = true;

  private:
    SoundUtil();

    void playSound(const std::string& path);
    void playLoopSound(const std::string& path);
    void resumeLoopSound(const std::string& path);
    void stopLoopSound(const std::string& path);
    void applyVolume();

    std::string m_sCurrentMusic;
    std::map<std::string, int> m_pLoopTable;  // path -> engine effect id, or -1
};
