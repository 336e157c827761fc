// Checks the built sounds: one loudness for the effects with the music under
// them, peaks, formats, size, and loops that repeat with no click, gap or jump.
// Loudness comes from the levels table the asset build writes with an EBU R128
// meter; the loops are decoded here by the same mixer the game plays them with.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSource = FIRECREW_SOURCE_DIR;
const fs::path kResources = FIRECREW_RESOURCE_DIR;
const fs::path kLevels = kResources.parent_path() / "sound-levels.txt";

const std::string kMusic = "Sounds/1_BGM.mp3";
constexpr double kEffectTarget = -18.0;   // LUFS
constexpr double kMusicTarget = -25.0;    // LUFS: seven under the effects
constexpr double kEffectTolerance = 1.5;  // LU either side
constexpr double kMusicTolerance = 1.0;
constexpr double kTruePeakLimit = -1.0;  // dBTP
constexpr int kRate = 44100;

// The sounds the game repeats while something goes on.
const std::vector<std::string> kLoops = {
    kMusic,
    "Sounds/35_planedrive.mp3",
    "Sounds/36_cardrive.mp3",
    "Sounds/37_alarm.mp3",
    "Sounds/38_bigfire.mp3",
    "Sounds/39_extinguisher.mp3",
    "Sounds/45_pipe.mp3",
};

struct LevelRow {
    double seconds = 0;
    int rate = 0;
    int channels = 0;
    std::string measure;
    double loudness = 0;
    double truePeak = 0;
    std::uintmax_t bytes = 0;
};

std::map<std::string, LevelRow> readLevels(const fs::path& file) {
    std::map<std::string, LevelRow> rows;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        LevelRow r;
        if (fields >> name >> r.seconds >> r.rate >> r.channels >> r.measure >> r.loudness >>
            r.truePeak >> r.bytes)
            rows[name] = r;
    }
    return rows;
}

std::vector<std::string> catalogueSounds() {
    std::vector<std::string> sounds;
    std::ifstream in(kSource / "assets" / "manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.rfind("Sounds/", 0) == 0) sounds.push_back(line);
    }
    return sounds;
}

double rms(const std::vector<float>& x, int channels, std::size_t first, std::size_t frames) {
    double sum = 0;
    for (std::size_t i = first * channels; i < (first + frames) * channels; ++i) sum += x[i] * x[i];
    return std::sqrt(sum / std::max<std::size_t>(1, frames * channels));
}

// What is wrong where a loop's end meets its start; empty when it repeats
// cleanly. A click is a step across the seam larger than any step inside; a
// gap is near-silence at either end; a jump is the level before the seam far
// from the level after it.
std::vector<std::string> seamFaults(const std::vector<float>& x, int channels, int rate) {
    std::vector<std::string> faults;
    const std::size_t frames = x.size() / channels;
    if (frames < static_cast<std::size_t>(rate / 5)) return {"shorter than 0.2 s"};
    for (int c = 0; c < channels; ++c) {
        double inner = 0;
        for (std::size_t i = 1; i < frames; ++i)
            inner =
                std::max<double>(inner, std::abs(x[i * channels + c] - x[(i - 1) * channels + c]));
        const double seam = std::abs(x[c] - x[(frames - 1) * channels + c]);
        if (seam > inner) {
            std::ostringstream msg;
            msg << "click: a step of " << seam << " across the seam, at most " << inner
                << " inside";
            faults.push_back(msg.str());
        }
    }
    const double whole = rms(x, channels, 0, frames);
    const std::size_t edge = rate / 100;  // 10 ms
    if (rms(x, channels, 0, edge) < whole * 0.01 ||
        rms(x, channels, frames - edge, edge) < whole * 0.01)
        faults.push_back("gap: silence at the seam");
    // Compare a quarter of the loop (at most 3 s) either side, so the loop's
    // own beat (a strike, a downbeat) does not count as a jump.
    const std::size_t side = std::min<std::size_t>(frames / 4, 3 * rate);
    const double before = rms(x, channels, frames - side, side);
    const double after = rms(x, channels, 0, side);
    const double jump = 20 * std::log10((after + 1e-9) / (before + 1e-9));
    if (std::abs(jump) > 9.0) {
        std::ostringstream msg;
        msg << "jump: " << jump << " dB from the end to the start";
        faults.push_back(msg.str());
    }
    return faults;
}

std::string list(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += "\n  " + s;
    return out;
}

class Sounds : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_AUDIO);
        Mix_Init(MIX_INIT_MP3);
        audioOpen_ = Mix_OpenAudio(kRate, AUDIO_F32SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (audioOpen_) Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    void SetUp() override {
        levels_ = readLevels(kLevels);
        if (levels_.empty())
            GTEST_SKIP() << "no levels table at " << kLevels << " (assets not built)";
    }
    static inline bool audioOpen_ = false;
    std::map<std::string, LevelRow> levels_;
};

}  // namespace

TEST(SoundSeam, TellsClicksGapsAndJumpsFromCleanLoops) {
    constexpr int rate = 44100;
    auto sine = [](std::size_t frames, double hz, double from = 1.0, double to = 1.0) {
        std::vector<float> x(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const double level = from + (to - from) * static_cast<double>(i) / frames;
            x[i] = static_cast<float>(0.5 * level * std::sin(2 * M_PI * hz * i / rate));
        }
        return x;
    };
    std::vector<float> gap = sine(22050, 400);  // 200 whole cycles, then 20 ms of nothing
    gap.resize(gap.size() + 882, 0.0f);
    struct Case {
        const char* what;
        std::vector<float> samples;
        const char* fault;  // start of the expected fault, or "" for none
    };
    const std::vector<Case> cases = {
        {"whole cycles", sine(22050, 400), ""},
        {"cut mid-cycle", sine(22000, 400), "click"},
        {"silent tail", gap, "gap"},
        {"fades out", sine(22050, 400, 1.0, 0.1), "jump"},
    };
    for (const auto& c : cases) {
        const auto faults = seamFaults(c.samples, 1, rate);
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(faults.empty()) << c.what << ":" << list(faults);
        } else {
            ASSERT_EQ(faults.size(), 1u) << c.what << ":" << list(faults);
            EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << c.what << ": " << faults[0];
        }
    }
}

TEST_F(Sounds, LevelsTableMeasuresEveryCatalogueSoundAsBuilt) {
    const auto sounds = catalogueSounds();
    ASSERT_EQ(sounds.size(), 52u);
    std::vector<std::string> bad;
    for (const auto& name : sounds) {
        const auto row = levels_.find(name);
        const fs::path file = kResources / name;
        if (row == levels_.end()) {
            bad.push_back(name + ": not in the levels table");
        } else if (!fs::is_regular_file(file) || fs::file_size(file) != row->second.bytes) {
            bad.push_back(name + ": the table measured another file than the one built");
        }
    }
    EXPECT_TRUE(bad.empty()) << kLevels << ":" << list(bad);
}

TEST_F(Sounds, EffectsShareOneLoudnessWithTheMusicUnderThemAndNothingPeaks) {
    std::vector<std::string> bad;
    for (const auto& [name, row] : levels_) {
        const bool music = name == kMusic;
        const double target = music ? kMusicTarget : kEffectTarget;
        const double tolerance = music ? kMusicTolerance : kEffectTolerance;
        std::ostringstream msg;
        if (std::abs(row.loudness - target) > tolerance)
            msg << name << ": " << row.loudness << " LUFS, expected " << target << " +- "
                << tolerance;
        if (row.truePeak > kTruePeakLimit) msg << name << ": true peak " << row.truePeak << " dBTP";
        // Integrated loudness says nothing of a sound shorter than its 0.4 s window.
        if ((row.seconds < 0.4) != (row.measure == "momentary"))
            msg << name << ": " << row.seconds << " s measured by " << row.measure << " loudness";
        if (!msg.str().empty()) bad.push_back(msg.str());
    }
    EXPECT_TRUE(bad.empty()) << list(bad);
}

TEST_F(Sounds, MusicIsALongStereoPieceAndEffectsAreMono) {
    std::vector<std::string> bad;
    for (const auto& [name, row] : levels_) {
        const int channels = name == kMusic ? 2 : 1;
        if (row.rate != kRate || row.channels != channels)
            bad.push_back(name + ": " + std::to_string(row.rate) + " Hz, " +
                          std::to_string(row.channels) + " channels");
    }
    EXPECT_TRUE(bad.empty()) << list(bad);
    ASSERT_TRUE(levels_.count(kMusic));
    EXPECT_GE(levels_.at(kMusic).seconds, 90.0);
    EXPECT_LE(levels_.at(kMusic).seconds, 150.0);
}

TEST_F(Sounds, LoopsRepeatWithoutClickGapOrJump) {
    ASSERT_TRUE(audioOpen_) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    ASSERT_EQ(format, AUDIO_F32SYS);
    std::vector<std::string> bad;
    for (const auto& name : kLoops) {
        Mix_Chunk* chunk = Mix_LoadWAV((kResources / name).string().c_str());
        if (!chunk) {
            bad.push_back(name + ": does not decode: " + Mix_GetError());
            continue;
        }
        const auto* data = reinterpret_cast<const float*>(chunk->abuf);
        std::vector<float> x(data, data + chunk->alen / sizeof(float));
        Mix_FreeChunk(chunk);
        // Encoder delay or padding left in by the decoder is a gap at the seam.
        const double seconds = static_cast<double>(x.size() / channels) / rate;
        if (levels_.count(name) && std::abs(seconds - levels_.at(name).seconds) > 0.002)
            bad.push_back(name + ": decodes to " + std::to_string(seconds) + " s, built as " +
                          std::to_string(levels_.at(name).seconds) + " s");
        for (const auto& fault : seamFaults(x, channels, rate)) bad.push_back(name + ": " + fault);
    }
    EXPECT_TRUE(bad.empty()) << list(bad);
}

TEST_F(Sounds, SoundsFolderStaysUnderTwoAndAHalfMegabytes) {
    // Every browser download carries the whole folder.
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kResources / "Sounds"))
        if (entry.is_regular_file()) total += entry.file_size();
    EXPECT_LT(total, 2500u * 1000) << "Sounds/ takes " << total / 1000 << " kB";
}
