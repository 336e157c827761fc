// The window's size kept for the next start: what is read back from the
// settings file, and what a damaged or absurd entry falls back to.
#include "app/runner/window_memory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/user_defaults.h"

namespace firecrew {
namespace {

namespace fs = std::filesystem;

class WindowMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/firecrew-window-XXXXXX";
        dir_ = mkdtemp(pattern);
        engine::setLogToStderr(false);
        listener_ = engine::addLogListener([this](const std::string& l) { lines_.push_back(l); });
    }
    void TearDown() override {
        engine::removeLogListener(listener_);
        engine::setLogToStderr(true);
        engine::UserDefaults::shared().setDirectory("");
        fs::remove_all(dir_);
    }
    // A settings file holding `entries`, read afresh.
    void settings(const std::string& entries) {
        std::ofstream(dir_ / "settings.txt") << "# firecrew settings 1\nsound=b:1\n" << entries;
        engine::UserDefaults::shared().setDirectory(dir_.string());
    }
    bool logged(const std::string& words) const {
        for (const std::string& l : lines_)
            if (l.find(words) != std::string::npos) return true;
        return false;
    }

    fs::path dir_;
    std::vector<std::string> lines_;
    int listener_ = 0;
};

TEST_F(WindowMemoryTest, AStoredSizeIsReadBackAndABadOneFallsBackWithALogLine) {
    struct Case {
        const char* entries;
        std::optional<engine::Size> size;
        bool complains;
    };
    const Case cases[] = {
        {"", std::nullopt, false},  // never resized: nothing to say
        {"windowWidth=i:1600\nwindowHeight=i:1000\n", engine::Size{1600, 1000}, false},
        {"windowWidth=i:480\nwindowHeight=i:360\n", engine::Size{480, 360}, false},  // the minimum
        {"windowWidth=i:479\nwindowHeight=i:360\n", std::nullopt, true},
        {"windowWidth=i:1600\nwindowHeight=i:0\n", std::nullopt, true},
        {"windowWidth=i:-1600\nwindowHeight=i:-1000\n", std::nullopt, true},
        {"windowWidth=i:16385\nwindowHeight=i:1000\n", std::nullopt, true},
        {"windowWidth=i:1600\n", std::nullopt, true},                       // half of it
        {"windowWidth=s:wide\nwindowHeight=i:1000\n", std::nullopt, true},  // not a number
        {"windowWidth=i:99999999999\nwindowHeight=i:1000\n", std::nullopt, true},
    };
    for (const Case& c : cases) {
        lines_.clear();
        settings(c.entries);
        const std::optional<engine::Size> got = rememberedWindowSize();
        EXPECT_EQ(got.has_value(), c.size.has_value()) << c.entries;
        if (got && c.size) {
            EXPECT_EQ(got->width, c.size->width) << c.entries;
            EXPECT_EQ(got->height, c.size->height) << c.entries;
        }
        EXPECT_EQ(logged("is not usable"), c.complains) << c.entries;
        if (c.complains) {
            EXPECT_TRUE(logged("opening at the default size")) << c.entries;
        }
    }
}

TEST_F(WindowMemoryTest, AChosenSizeIsStoredBesideTheSoundAndReadNextTime) {
    settings("");
    rememberWindowSize({1366.4f, 700.6f});  // window units come whole; rounded all the same
    ASSERT_TRUE(engine::UserDefaults::shared().flush());
    engine::UserDefaults::shared().setDirectory(dir_.string());  // a new start
    const std::optional<engine::Size> got = rememberedWindowSize();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->width, 1366);
    EXPECT_EQ(got->height, 701);
    EXPECT_TRUE(engine::UserDefaults::shared().boolForKey("sound", false));
    // A size no window can open at again is not kept over the good one.
    rememberWindowSize({100, 100});
    EXPECT_EQ(rememberedWindowSize()->width, 1366);
}

}  // namespace
}  // namespace firecrew
