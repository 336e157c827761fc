/*
 * Checks how SoundUtil turns the stored sound switch and the game's play, stop, pause and resume
 * calls into output. Music goes through the audio engine, whose records the tests count. Loops go
 * there too by default, but on the phone platform they go to the host, where a recording double
 * lists the calls in order. SoundUtil keeps the current music path and a table of loops even while
 * silent, and several tests rest on that memory.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/app/SoundUtil.h"
#include "engine/core/user_defaults.h"
#include "engine/media/audio_engine.h"
#include "tests/game/app/recording_host.h"
#include "tests/game/game_test.h"

namespace {

using What = engine::AudioRecord::What;

class SoundUtilTest : public ::testing::Test {
  protected:
    // Call it before the first sound is played, so that hostCalls misses nothing.
    void useRecordingHost() {
        host::setHostServices(std::make_unique<gametest::RecordingHost>(&hostCalls));
    }
    // Counts the records of one kind for one path, leaving out those marked as failed.
    int count(What what, const std::string& path) {
        auto list = stage.audio().recordsOf(what);
        return static_cast<int>(std::count_if(
            list.begin(), list.end(), [&](auto& r) { return r.path == path && !r.failed; }));
    }

    gametest::GameStage stage;
    std::vector<std::string> hostCalls;
};

TEST_F(SoundUtilTest, StoredSwitchOffMeansSilenceFromTheStart) {
    // Stored before the first getInstance, so that the instance starts with the switch already
    // off.
    engine::UserDefaults::shared().setBool("sound", false);
    SoundUtil* sound = SoundUtil::getInstance();
    sound->playBackgroundMusic(kMusicBGM);
    sound->playEffect(kMusicButton);
    EXPECT_FALSE(sound->m_bSoundOn);
    EXPECT_EQ(engine::AudioEngine::shared().musicVolume(), 0.0f);
    EXPECT_EQ(engine::AudioEngine::shared().effectsVolume(), 0.0f);
    EXPECT_TRUE(stage.audio().recordsOf(What::MusicLoop).empty());
    EXPECT_TRUE(stage.audio().recordsOf(What::EffectPlay).empty());
    // The path is remembered although nothing played, which gives the switch something to start
    // later.
    EXPECT_EQ(sound->currentMusicPath(), "Sounds/1_BGM.mp3");
}

TEST_F(SoundUtilTest, SwitchRestartsTheCurrentMusicAndMutesWhenOff) {
    SoundUtil* sound = SoundUtil::getInstance();
    sound->playBackgroundMusic(kMusicBGM);
    // changeMusic flips the switch and returns the new state: false for off here, true for on
    // below.
    EXPECT_FALSE(sound->changeMusic());
    EXPECT_FALSE(engine::AudioEngine::shared().isMusicPlaying());
    EXPECT_EQ(engine::AudioEngine::shared().effectsVolume(), 0.0f);
    EXPECT_TRUE(sound->changeMusic());
    EXPECT_TRUE(engine::AudioEngine::shared().isMusicPlaying());
    EXPECT_EQ(engine::AudioEngine::shared().musicPath(), "Sounds/1_BGM.mp3");
    EXPECT_EQ(engine::AudioEngine::shared().musicVolume(), 1.0f);
}

TEST_F(SoundUtilTest, SameMusicTwiceIsNotRestarted) {
    SoundUtil* sound = SoundUtil::getInstance();
    sound->playBackgroundMusic(std::string("Sounds/1_BGM.mp3"));
    sound->playBackgroundMusic(std::string("Sounds/1_BGM.mp3"));
    EXPECT_EQ(count(What::MusicLoop, "Sounds/1_BGM.mp3"), 1);
}

TEST_F(SoundUtilTest, SwitchSurvivesARestartOfTheApp) {
    SoundUtil::getInstance()->changeMusic();  // off, stored and flushed
    // Drops the instance as well, so that the next getInstance has to read the switch again.
    SoundUtil::destroyInstance();
    // A fresh process: the store forgets what it holds and reads the file.
    auto& defaults = engine::UserDefaults::shared();
    std::string dir = defaults.directory();
    // Going to another folder and back makes the store load from disk, so the value read below
    // cannot be left over in memory.
    defaults.setDirectory(dir + "/elsewhere");
    defaults.setDirectory(dir);
    EXPECT_FALSE(SoundUtil::getInstance()->m_bSoundOn);
    EXPECT_EQ(engine::AudioEngine::shared().musicVolume(), 0.0f);
}

TEST_F(SoundUtilTest, LoopWithSoundOffIsRecordedButNeverStarted) {
    engine::UserDefaults::shared().setBool("sound", false);
    SoundUtil* sound = SoundUtil::getInstance();
    sound->playLoopEffect(kMusicAlarm);
    ASSERT_EQ(sound->loopTable().count("Sounds/37_alarm.mp3"), 1u);
    // The entry's -1 stands for a loop that was asked for but has no playing effect behind it.
    // Resuming with the sound off must not start it, and stopping it must still remove the entry.
    EXPECT_EQ(sound->loopTable().at("Sounds/37_alarm.mp3"), -1);
    sound->onResume();
    EXPECT_TRUE(stage.audio().recordsOf(What::EffectLoop).empty());
    sound->stopLoopEffect(kMusicAlarm);
    EXPECT_TRUE(sound->loopTable().empty());
}

TEST_F(SoundUtilTest, SecondPlayOfALiveLoopKeepsItStoppable) {
    SoundUtil* sound = SoundUtil::getInstance();
    sound->playLoopEffect(kMusicBigFire);
    sound->playLoopEffect(kMusicBigFire);
    // Two plays give one start. The single stop must then reach that same effect, which would fail
    // if the second play had lost track of it.
    EXPECT_EQ(count(What::EffectLoop, "Sounds/38_bigfire.mp3"), 1);
    sound->stopLoopEffect(kMusicBigFire);
    EXPECT_EQ(count(What::EffectStop, "Sounds/38_bigfire.mp3"), 1);
}

TEST_F(SoundUtilTest, PhoneLoopsGoToTheHostAndComeBackAfterAPause) {
    useRecordingHost();
    engine::setTargetPlatform(engine::kTargetPlatformPhone);
    SoundUtil* sound = SoundUtil::getInstance();
    sound->playLoopEffect(kMusicAlarm);
    sound->playLoopEffect(kMusicBigFire);
    // Stopped before the pause, so this loop must not return on resume; only the alarm may.
    sound->stopLoopEffect(kMusicBigFire);
    // Forgets the calls made so far, leaving just those of the pause and the resume to compare.
    hostCalls.clear();
    sound->onPause();
    sound->onResume();
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"stop Sounds/37_alarm.mp3",
                                                   "play Sounds/37_alarm.mp3 loop"}));
    EXPECT_TRUE(stage.audio().recordsOf(What::EffectLoop).empty());
}

TEST_F(SoundUtilTest, StoppingAnUnknownLoopStillAsksThePhoneHost) {
    useRecordingHost();
    engine::setTargetPlatform(engine::kTargetPlatformPhone);
    // This loop was never played, so the table has no entry for it, yet the host gets both a stop
    // and an unload. A pause, as the test above shows, sends the stop alone.
    SoundUtil::getInstance()->stopLoopEffect(kMusicPipe);
    EXPECT_EQ(hostCalls,
              (std::vector<std::string>{"stop Sounds/45_pipe.mp3", "unload Sounds/45_pipe.mp3"}));
}

}  // namespace
