/*
 * Drives the shared AudioEngine on a device that stays closed until
 * DeferredAudioDevice::allowSound(), and compares what was asked for before that moment with what
 * the real device then receives. The fixture supplies the real device through a factory that
 * counts its calls in opens_ and keeps a raw pointer to the recorder in rec_. The engine, the
 * resource root and the permission to play are process-wide, so they are put back around each
 * test, and the table test also clears its state between cases. The order of installing the
 * device, making requests and allowing sound is what sets the tests apart.
 */
#include "engine/media/deferred_audio_device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/media/audio_engine.h"
#include "engine/media/resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The engine on a device that waits for sound to be allowed, whose real
// device records what it is asked to play.
class DeferredAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep the directories of test processes running side by side
        // apart.
        root_ = fs::temp_directory_path() /
                ("firecrew_deferred_audio_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Sounds");
        // One byte is enough, as the files need to exist, not to decode. Sounds/later.mp3 and
        // Sounds/none.mp3 are left out on purpose, for the tests that ask for a missing file.
        for (const char* name : {"Sounds/bgm.mp3", "Sounds/button.mp3", "Sounds/alarm.mp3"})
            std::ofstream(root_ / name) << "x";
        oldRoot_ = resourceRoot();
        setResourceRoot(root_.string());
        setLogToStderr(false);
        // The permission outlives any one device: left over from an earlier test, it would make
        // the next device open at once.
        DeferredAudioDevice::resetForTests();
    }
    void TearDown() override {
        audio().reset();
        DeferredAudioDevice::resetForTests();
        setLogToStderr(true);
        setResourceRoot(oldRoot_);
        fs::remove_all(root_);
    }
    static AudioEngine& audio() { return AudioEngine::shared(); }

    // The engine's device from now on; the real one is made when it opens.
    void useDeferredDevice() {
        // The factory captures this, so it must not run after the fixture is gone.
        audio().setDevice(std::make_unique<DeferredAudioDevice>([this] {
            ++opens_;
            auto device = std::make_unique<RecordingAudioDevice>([] { return 0.0; });
            // Taken before ownership moves to the caller; the pointer is good only while that
            // device lives.
            rec_ = device.get();
            return device;
        }));
    }
    // The real device's calls, "what path" (the path left out where empty).
    std::vector<std::string> heard() const {
        std::vector<std::string> out;
        // A device that never opened and one that was asked for nothing both give an empty list,
        // so tests check opens_ as well.
        if (!rec_) return out;
        for (const auto& r : rec_->records()) {
            // Volume settings would clutter the expected lists; the test about ids reads them
            // through recordsOf() instead.
            if (r.what == AudioRecord::What::MusicVolume ||
                r.what == AudioRecord::What::EffectsVolume)
                continue;
            out.push_back(std::string(audioRecordName(r.what)) + (r.path.empty() ? "" : " ") +
                          r.path);
        }
        return out;
    }

    fs::path root_;
    std::string oldRoot_;
    RecordingAudioDevice* rec_ = nullptr;
    // Counts factory calls, including those that return no device.
    int opens_ = 0;
};

TEST_F(DeferredAudioTest, NothingOpensBeforeSoundIsAllowedAndTheEngineSeesAnOrdinaryDevice) {
    useDeferredDevice();
    audio().playMusic("Sounds/bgm.mp3");
    unsigned loop = audio().playEffect("Sounds/alarm.mp3", true);
    unsigned once = audio().playEffect("Sounds/button.mp3");
    EXPECT_EQ(opens_, 0);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().isEffectPlaying(loop));
    // Nothing can be heard yet: a one-shot effect is over at once.
    EXPECT_NE(once, 0u);
    // The id is nonzero although the effect is already over: 0 is kept for an effect that could
    // not be started, as with the missing file below.
    EXPECT_FALSE(audio().isEffectPlaying(once));
    // A missing file is reported as on any device, and left to be retried.
    audio().playMusic("Sounds/later.mp3");
    // The request for a missing track displaces bgm.mp3, which was playing until now.
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(audio().playEffect("Sounds/none.mp3"), 0u);
}

// What was asked for before the first touch, and what the real device is
// asked for when it opens.
TEST_F(DeferredAudioTest, WhatShouldBeHeardByNowIsHandedToTheRealDevice) {
    struct Case {
        const char* name;
        std::function<void()> before;
        std::vector<std::string> heard;
    };
    // Each list is the state at the opening, not a replay of the calls: pausing and resuming
    // leaves no trace, while music still paused arrives as a start followed by a pause.
    const std::vector<Case> cases = {
        {"nothing", [] {}, {}},
        {"music looping",
         [] { audio().playMusic("Sounds/bgm.mp3"); },
         {"music-load Sounds/bgm.mp3", "music-loop Sounds/bgm.mp3"}},
        {"music once",
         [] { audio().playMusic("Sounds/bgm.mp3", false); },
         {"music-load Sounds/bgm.mp3", "music-play Sounds/bgm.mp3"}},
        {"music paused (the tab went to the background)",
         [] {
             audio().playMusic("Sounds/bgm.mp3");
             audio().pauseMusic();
         },
         {"music-load Sounds/bgm.mp3", "music-loop Sounds/bgm.mp3", "music-pause Sounds/bgm.mp3"}},
        {"music paused and resumed",
         [] {
             audio().playMusic("Sounds/bgm.mp3");
             audio().pauseMusic();
             audio().resumeMusic();
         },
         {"music-load Sounds/bgm.mp3", "music-loop Sounds/bgm.mp3"}},
        {"music stopped: loaded, silent",
         [] {
             audio().playMusic("Sounds/bgm.mp3");
             // Without an argument the track stays loaded, so the real device still gets the load;
             // stopMusic(true) in the next case drops that too.
             audio().stopMusic();
         },
         {"music-load Sounds/bgm.mp3"}},
        {"music stopped and let go",
         [] {
             audio().playMusic("Sounds/bgm.mp3");
             audio().stopMusic(true);
         },
         {}},
        {"music missing", [] { audio().playMusic("Sounds/later.mp3"); }, {}},
        {"one-shot effect: its moment has passed",
         [] { audio().playEffect("Sounds/button.mp3"); },
         {}},
        {"looping effect",
         [] { audio().playEffect("Sounds/alarm.mp3", true); },
         {"effect-loop Sounds/alarm.mp3"}},
        {"looping effect paused",
         [] { audio().pauseEffect(audio().playEffect("Sounds/alarm.mp3", true)); },
         {"effect-loop Sounds/alarm.mp3", "effect-pause Sounds/alarm.mp3"}},
        {"looping effect stopped",
         [] { audio().stopEffect(audio().playEffect("Sounds/alarm.mp3", true)); },
         {}},
        {"looping effect unloaded",
         [] {
             audio().playEffect("Sounds/alarm.mp3", true);
             audio().unloadEffect("Sounds/alarm.mp3");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the permission given in the previous case would open the device inside
        // useDeferredDevice(), before c.before() has asked for anything.
        DeferredAudioDevice::resetForTests();
        // Still points at the previous case's recorder, which does not outlive its device.
        rec_ = nullptr;
        opens_ = 0;
        useDeferredDevice();
        c.before();
        DeferredAudioDevice::allowSound();
        // The device opens even when there is nothing to hand over.
        EXPECT_EQ(opens_, 1);
        EXPECT_EQ(heard(), c.heard);
        audio().reset();
    }
}

TEST_F(DeferredAudioTest, TheLoopsKeepTheirIdsAndTheEngineCarriesOnAcrossTheOpening) {
    useDeferredDevice();
    audio().setMusicVolume(0.25f);
    audio().setEffectsVolume(0.5f);
    audio().playMusic("Sounds/bgm.mp3");
    unsigned loop = audio().playEffect("Sounds/alarm.mp3", true);
    DeferredAudioDevice::allowSound();
    // Fatal, because the lines below dereference rec_.
    ASSERT_NE(rec_, nullptr);
    ASSERT_FALSE(rec_->recordsOf(AudioRecord::What::MusicVolume).empty());
    EXPECT_FLOAT_EQ(rec_->recordsOf(AudioRecord::What::MusicVolume).back().volume, 0.25f);
    EXPECT_FLOAT_EQ(rec_->recordsOf(AudioRecord::What::EffectsVolume).back().volume, 0.5f);
    auto loops = rec_->recordsOf(AudioRecord::What::EffectLoop);
    ASSERT_EQ(loops.size(), 1u);
    // The caller got this id before the real device existed and uses it afterwards, as
    // pauseEffect(loop) does below, so the real device must take over the same number.
    EXPECT_EQ(loops[0].id, loop);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().isEffectPlaying(loop));

    // From now on every call goes straight to the real device.
    rec_->clear();
    audio().pauseEffect(loop);
    audio().stopMusic();
    unsigned tap = audio().playEffect("Sounds/button.mp3");
    // The opposite of the result before the opening, where a one-shot effect was over at once.
    EXPECT_TRUE(audio().isEffectPlaying(tap));
    EXPECT_EQ(heard(), (std::vector<std::string>{"effect-pause Sounds/alarm.mp3",
                                                 "music-stop Sounds/bgm.mp3",
                                                 "effect-play Sounds/button.mp3"}));
    // A second touch opens nothing more.
    DeferredAudioDevice::allowSound();
    EXPECT_EQ(opens_, 1);
}

TEST_F(DeferredAudioTest, MusicWhoseFileArrivesAfterTheOpeningStillPlays) {
    useDeferredDevice();
    audio().playMusic("Sounds/later.mp3");
    DeferredAudioDevice::allowSound();
    std::ofstream(root_ / "Sounds/later.mp3") << "x";
    // The opening had no file to hand over, so the request has to survive it; the retry loads the
    // track and loops it as first asked.
    EXPECT_TRUE(audio().retryMissingMusic());
    EXPECT_EQ(heard(), (std::vector<std::string>{"music-load Sounds/later.mp3",
                                                 "music-loop Sounds/later.mp3"}));
}

TEST_F(DeferredAudioTest, ADeviceMadeOnceSoundIsAllowedOpensAtOnce) {
    // The game starting again after the child has touched the page.
    DeferredAudioDevice::allowSound();
    useDeferredDevice();
    // Checked before any request: installing the device is enough to open it. The one-shot effect
    // that follows is therefore heard, not dropped.
    EXPECT_EQ(opens_, 1);
    audio().playEffect("Sounds/button.mp3");
    EXPECT_EQ(heard(), std::vector<std::string>{"effect-play Sounds/button.mp3"});
}

TEST_F(DeferredAudioTest, ADeviceThatCannotOpenLeavesTheGameSilentButWorking) {
    // The factory is called but yields nothing, so rec_ stays null and the checks go through the
    // engine alone.
    audio().setDevice(std::make_unique<DeferredAudioDevice>([this] {
        ++opens_;
        return nullptr;
    }));
    unsigned loop = audio().playEffect("Sounds/alarm.mp3", true);
    DeferredAudioDevice::allowSound();
    EXPECT_EQ(opens_, 1);
    EXPECT_TRUE(audio().isEffectPlaying(loop));
    audio().playMusic("Sounds/bgm.mp3");
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().playEffect("Sounds/none.mp3"), 0u);
    // A failed opening counts as the one attempt; a second touch does not call the factory again.
    DeferredAudioDevice::allowSound();
    EXPECT_EQ(opens_, 1);
}

TEST_F(DeferredAudioTest, ADeviceGoneBeforeTheTouchIsNotOpened) {
    useDeferredDevice();
    // Replaces the waiting device before the touch, so allowSound() must find nothing left to
    // open.
    audio().setDevice(nullptr);
    DeferredAudioDevice::allowSound();
    EXPECT_EQ(opens_, 0);
}

}  // namespace
}  // namespace engine
