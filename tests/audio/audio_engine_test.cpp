/*
 * Drives the shared audio engine through a device that records calls instead of making sound, then
 * compares those records, the engine's answers, the captured log lines and the published events.
 * The fixture points the resource root at a temporary folder, so a test decides which sounds exist
 * by what it writes there. The engine, event stream, log and resource root outlive a single test,
 * so set-up and tear-down must install and undo their changes in pairs. The last test swaps in the
 * SDL mixer device, to check that real playback agrees with the recorded behaviour.
 */
#include "engine/media/audio_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/event_stream.h"
#include "engine/core/log.h"
#include "engine/media/audio_sdl_device.h"
#include "engine/media/resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using W = AudioRecord::What;

// A resource root holding a few sound files, the engine on a recording
// device with a clock the test moves by hand, and the log and event stream
// captured.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep the folder apart from that of another test or a
        // parallel run, which matters because tear-down deletes the whole folder.
        root_ = fs::temp_directory_path() /
                ("firecrew_audio_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Sounds");
        // The files hold a single letter and cannot be decoded, so tests on the recording device
        // rest on a file being present, not on its content.
        for (const char* name :
             {"Sounds/bgm.mp3", "Sounds/button.mp3", "Sounds/alarm.mp3", "Sounds/water.mp3"})
            std::ofstream(root_ / name) << "x";
        oldRoot_ = resourceRoot();
        setResourceRoot(root_.string());
        setLogToStderr(false);
        // Both listeners capture this fixture, so they must be removed before it is destroyed.
        logId_ = addLogListener([this](const std::string& line) { logLines_.push_back(line); });
        eventId_ =
            EventStream::shared().addListener([this](const Event& e) { events_.push_back(e); });
        // The clock reads now_ through the fixture on each call, so a test can move time after the
        // device has been handed over.
        auto device = std::make_unique<RecordingAudioDevice>([this] { return now_; });
        // Taken before the move, because ownership passes to the engine and the local pointer is
        // empty afterwards.
        rec_ = device.get();
        audio().setDevice(std::move(device));
        // Drops anything recorded while the device was being installed, so tests can count records
        // from index 0.
        rec_->clear();
    }
    void TearDown() override {
        // Reset comes first, while the device, the listeners and the folder that the engine may
        // still touch are in place.
        audio().reset();
        EventStream::shared().removeListener(eventId_);
        removeLogListener(logId_);
        setLogToStderr(true);
        setResourceRoot(oldRoot_);
        fs::remove_all(root_);
    }
    static AudioEngine& audio() { return AudioEngine::shared(); }
    bool logMentions(const std::string& text) const {
        for (const auto& l : logLines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Record names in call order, so one comparison checks which device calls were made, their
    // order and that there were no extras.
    std::vector<std::string> whats() const {
        std::vector<std::string> out;
        for (const auto& r : rec_->records()) out.push_back(audioRecordName(r.what));
        return out;
    }

    fs::path root_;
    std::string oldRoot_;
    int logId_ = 0;
    int eventId_ = 0;
    std::vector<std::string> logLines_;
    std::vector<Event> events_;
    // Borrowed from the engine, which owns the device; not to be used once a test installs another
    // one.
    RecordingAudioDevice* rec_ = nullptr;
    double now_ = 0;
};

TEST_F(AudioTest, EffectPlaysOnceWithPathTimeAndEvent) {
    // Set before the call, since the record takes its time from the clock at the moment of
    // playing.
    now_ = 2.5;
    unsigned id = audio().playEffect("Sounds/button.mp3");
    ASSERT_NE(id, 0u);
    ASSERT_EQ(rec_->records().size(), 1u);
    const AudioRecord& r = rec_->records()[0];
    EXPECT_EQ(r.what, W::EffectPlay);
    EXPECT_EQ(r.path, "Sounds/button.mp3");
    EXPECT_EQ(r.id, id);
    EXPECT_DOUBLE_EQ(r.time, 2.5);
    EXPECT_FALSE(r.failed);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].kind, "effect");
    EXPECT_EQ(events_[0].text("action"), "play");
    EXPECT_EQ(events_[0].text("path"), "Sounds/button.mp3");
}

TEST_F(AudioTest, IdsAreDistinctAndNeverZero) {
    unsigned a = audio().playEffect("Sounds/button.mp3");
    // The same path again: two running copies of one sound need separate ids, or pausing one could
    // not leave the other alone.
    unsigned b = audio().playEffect("Sounds/button.mp3");
    unsigned c = audio().playEffect("Sounds/alarm.mp3", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
}

TEST_F(AudioTest, PauseAndResumeById) {
    unsigned loop = audio().playEffect("Sounds/alarm.mp3", true);
    unsigned other = audio().playEffect("Sounds/water.mp3", true);
    audio().pauseEffect(loop);
    EXPECT_TRUE(audio().isEffectPaused(loop));
    EXPECT_FALSE(audio().isEffectPlaying(loop));
    EXPECT_TRUE(audio().isEffectPlaying(other));
    audio().pauseEffect(loop);  // already paused: no second record
    audio().resumeEffect(loop);
    audio().resumeEffect(loop);  // already running
    EXPECT_TRUE(audio().isEffectPlaying(loop));
    EXPECT_EQ(whats(), (std::vector<std::string>{"effect-loop", "effect-loop", "effect-pause",
                                                 "effect-resume"}));
    // Index 2 is the pause, after the two loop starts; it must name the alarm and not the water
    // sound started later.
    EXPECT_EQ(rec_->records()[2].path, "Sounds/alarm.mp3");
    EXPECT_EQ(rec_->records()[2].id, loop);
}

TEST_F(AudioTest, PauseAllResumesOnlyWhatItPausedAndSkipsFinished) {
    unsigned a = audio().playEffect("Sounds/alarm.mp3", true);
    unsigned b = audio().playEffect("Sounds/button.mp3");
    unsigned c = audio().playEffect("Sounds/water.mp3", true);
    // Ends the sound on the device without a call to the engine, as when a one-shot runs out by
    // itself.
    rec_->finishEffect(b);  // the one-shot ran out before the pause
    audio().stopEffect(c);
    rec_->clear();
    audio().pauseAllEffects();
    // Of three sounds, b has finished and c was stopped, so a single pause for a is expected;
    // resuming must likewise yield a single record.
    EXPECT_EQ(whats(), std::vector<std::string>{"effect-pause"});
    EXPECT_EQ(rec_->records()[0].id, a);
    audio().resumeAllEffects();
    EXPECT_EQ(whats(), (std::vector<std::string>{"effect-pause", "effect-resume"}));
    EXPECT_TRUE(audio().isEffectPlaying(a));
}

TEST_F(AudioTest, StopAllAndUnloadStopRunningCopies) {
    unsigned a = audio().playEffect("Sounds/alarm.mp3", true);
    unsigned b = audio().playEffect("Sounds/alarm.mp3", true);
    unsigned w = audio().playEffect("Sounds/water.mp3", true);
    rec_->clear();
    audio().unloadEffect("Sounds/alarm.mp3");
    // Both alarm copies are stopped before the sound is unloaded, and the water loop is left
    // running.
    EXPECT_EQ(whats(), (std::vector<std::string>{"effect-stop", "effect-stop", "effect-unload"}));
    EXPECT_FALSE(audio().isEffectPlaying(a));
    EXPECT_FALSE(audio().isEffectPlaying(b));
    EXPECT_TRUE(audio().isEffectPlaying(w));
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(w));
    // Unknown and stale ids are ignored.
    rec_->clear();
    // Three kinds of id with nothing behind them: one already stopped, one not handed out here,
    // and 0, which a failed play returns.
    audio().stopEffect(w);
    audio().pauseEffect(12345);
    audio().resumeEffect(0);
    EXPECT_TRUE(rec_->records().empty());
}

TEST_F(AudioTest, MissingEffectIsLoggedRecordedAsFailedAndNothingPlays) {
    unsigned id = audio().playEffect("Sounds/nope.mp3", true);
    EXPECT_EQ(id, 0u);
    ASSERT_EQ(rec_->records().size(), 1u);
    EXPECT_TRUE(rec_->records()[0].failed);
    EXPECT_EQ(rec_->records()[0].path, "Sounds/nope.mp3");
    EXPECT_TRUE(logMentions("Sounds/nope.mp3"));
    ASSERT_EQ(events_.size(), 1u);
    // The field is tested for presence first, so an event lacking it fails the check instead of
    // dereferencing null.
    EXPECT_TRUE(events_[0].field("failed") && events_[0].field("failed")->boolean());
    // Pausing everything afterwards touches nothing.
    audio().pauseAllEffects();
    EXPECT_EQ(rec_->records().size(), 1u);

    logLines_.clear();
    // Preloading alone must report the absent file, without waiting for a play.
    audio().preloadEffect("Sounds/gone.wav");
    EXPECT_TRUE(logMentions("Sounds/gone.wav"));
}

TEST_F(AudioTest, MissingMusicIsLoggedAndDoesNotCountAsPlaying) {
    audio().playMusic("Sounds/none.mp3");
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(logMentions("Sounds/none.mp3"));
    // The path is kept although nothing plays, so the engine still knows which track was asked
    // for.
    EXPECT_EQ(audio().musicPath(), "Sounds/none.mp3");
    ASSERT_FALSE(rec_->records().empty());
    EXPECT_TRUE(rec_->records()[0].failed);
    EXPECT_TRUE(rec_->recordsOf(W::MusicLoop).empty());
}

// A browser page fetches the music after the game asked for it: once the file
// is there the track asked for plays, unless the game paused or stopped the
// music meanwhile (the child switched the sound off).
TEST_F(AudioTest, MusicMissingWhenAskedForPlaysOnceItArrivesUnlessSilencedMeanwhile) {
    struct Case {
        const char* name;
        std::function<void(AudioEngine&)> meanwhile;
        bool plays;
    };
    // Each row acts while the file is still absent. A pause followed by a resume must restore the
    // request, so it ends like the row that does nothing; a pause or stop alone cancels the start.
    const Case cases[] = {
        {"nothing", [](AudioEngine&) {}, true},
        {"paused", [](AudioEngine& a) { a.pauseMusic(); }, false},
        {"paused and resumed",
         [](AudioEngine& a) {
             a.pauseMusic();
             a.resumeMusic();
         },
         true},
        {"stopped", [](AudioEngine& a) { a.stopMusic(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row created this file, so it has to go for the track to be missing again.
        fs::remove(root_ / "Sounds/late.mp3");
        audio().playMusic("Sounds/late.mp3");
        // A failed retry must keep the request, or the first row could not play once the file
        // arrives.
        EXPECT_FALSE(audio().retryMissingMusic());  // still missing
        c.meanwhile(audio());
        std::ofstream(root_ / "Sounds/late.mp3") << "x";
        EXPECT_EQ(audio().retryMissingMusic(), c.plays);
        EXPECT_EQ(audio().isMusicPlaying(), c.plays);
        EXPECT_FALSE(audio().retryMissingMusic());  // nothing left to retry
        // Stops and releases the track so the next row starts with no music left over from this
        // one.
        audio().stopMusic(true);
    }
}

TEST_F(AudioTest, MusicIsNotRestartedByPlayingChecks) {
    audio().preloadMusic("Sounds/bgm.mp3");
    audio().playMusic("Sounds/bgm.mp3");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(audio().isMusicPlaying());
    // Preloading the track that is already loaded must not reload or stop it.
    audio().preloadMusic("Sounds/bgm.mp3");
    // One load covers the preload, the play and the second preload; one loop start shows that the
    // five playing checks restarted nothing.
    EXPECT_EQ(rec_->recordsOf(W::MusicLoad).size(), 1u);
    EXPECT_EQ(rec_->recordsOf(W::MusicLoop).size(), 1u);
    EXPECT_TRUE(rec_->recordsOf(W::MusicStop).empty());
    EXPECT_TRUE(audio().isMusicPlaying());
}

TEST_F(AudioTest, MusicPauseResumeStopAndRelease) {
    audio().playMusic("Sounds/bgm.mp3");
    audio().pauseMusic();
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().isMusicPaused());
    audio().pauseMusic();
    audio().resumeMusic();
    EXPECT_TRUE(audio().isMusicPlaying());
    audio().stopMusic(true);
    EXPECT_FALSE(audio().isMusicPlaying());
    audio().resumeMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio().isMusicPlaying());
    // The second pause and the resume after the stop leave no record. Stopping with true adds a
    // release after the stop.
    EXPECT_EQ(whats(), (std::vector<std::string>{"music-load", "music-loop", "music-pause",
                                                 "music-resume", "music-stop", "music-release"}));
    std::vector<std::string> actions;
    for (const auto& e : events_) {
        EXPECT_EQ(e.kind, "music");
        EXPECT_EQ(e.text("path"), "Sounds/bgm.mp3");
        actions.push_back(e.text("action"));
    }
    // Six device records but four events: loading and releasing are not published.
    EXPECT_EQ(actions, (std::vector<std::string>{"loop", "pause", "resume", "stop"}));
}

TEST_F(AudioTest, SwitchingTrackReleasesTheOldOne) {
    audio().playMusic("Sounds/bgm.mp3");
    audio().playMusic("Sounds/alarm.mp3", false);
    // The old track is stopped and released before the new one is loaded. Passing false plays
    // once, hence music-play rather than music-loop.
    EXPECT_EQ(whats(), (std::vector<std::string>{"music-load", "music-loop", "music-stop",
                                                 "music-release", "music-load", "music-play"}));
    EXPECT_EQ(rec_->records().back().path, "Sounds/alarm.mp3");
}

TEST_F(AudioTest, VolumesAreClamped) {
    struct Case {
        float in, out;
    };
    // Below range gives 0, above gives 1, and 0.25 passes unchanged. NaN needs its own row because
    // it fails every ordered comparison, so a plain clamp would let it through; here it must
    // become 0.
    for (Case c : {Case{-1, 0}, Case{0.25f, 0.25f}, Case{7, 1}, Case{NAN, 0}}) {
        audio().setMusicVolume(c.in);
        audio().setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio().musicVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(audio().effectsVolume(), c.out) << c.in;
        // The device must receive the clamped value too, not just the getters.
        EXPECT_FLOAT_EQ(rec_->records().back().volume, c.out);
    }
}

TEST(TargetPlatform, DesktopByDefaultAndSettable) {
    EXPECT_EQ(targetPlatform(), kTargetPlatformDesktop);
    setTargetPlatform(kTargetPlatformPhone);
    // The number is written out so that changing the constant's value fails here.
    EXPECT_EQ(targetPlatform(), 3);
    // The setting is global, so the default is put back for tests that run later.
    setTargetPlatform(kTargetPlatformDesktop);
}

// The real mixer on the dummy driver: a WAV written here plays and loops, a
// missing file fails the same way as on the silent devices.
TEST_F(AudioTest, SdlDeviceOnDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The driver variable has to be set before this, because SDL reads it when audio is
    // initialised.
    auto device = makeSdlAudioDevice();
    if (!device) GTEST_SKIP() << "no SDL audio here";
    {
        // 0.1 s of 8-bit mono silence.
        std::ofstream f(root_ / "Sounds/tone.wav", std::ios::binary);
        // Writes the bytes in host order; WAV fields are little-endian, so this relies on a
        // little-endian machine.
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        // 22050 samples a second, one byte each, for 0.1 s makes 2205 bytes.
        const uint32_t n = 2205;
        f << "RIFF";
        // The size counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the
        // data header, then the samples, 2241 in all.
        u32(36 + n);
        f << "WAVEfmt ";
        u32(16);
        // Format 1 is plain PCM; the next 1 is the channel count.
        u16(1);
        u16(1);
        u32(22050);
        // Bytes per second, equal to the sample rate because a mono 8-bit frame is one byte.
        u32(22050);
        u16(1);
        u16(8);
        f << "data";
        u32(n);
        // 8-bit WAV samples are unsigned, so silence is the midpoint 0x80, not 0.
        f << std::string(n, '\x80');
    }
    audio().setDevice(std::move(device));
    // Looped, because a 0.1 s one-shot could end before the playing and paused checks run.
    unsigned id = audio().playEffect("Sounds/tone.wav", true);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(audio().isEffectPlaying(id));
    audio().pauseEffect(id);
    EXPECT_TRUE(audio().isEffectPaused(id));
    audio().resumeEffect(id);
    audio().stopEffect(id);
    EXPECT_FALSE(audio().isEffectPlaying(id));
    EXPECT_EQ(audio().playEffect("Sounds/missing.wav"), 0u);
    EXPECT_TRUE(logMentions("Sounds/missing.wav"));
    audio().playMusic("Sounds/missing.mp3");
    EXPECT_FALSE(audio().isMusicPlaying());
}

}  // namespace
}  // namespace engine
