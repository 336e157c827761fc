/*
 * Checks where the desktop host puts saved photos and what its ad calls report. The folder rule is
 * tested in layers: first the bare parser on strings, then a host built against a temporary home
 * whose files and environment variables the tests change step by step, and last a real picture
 * saved through the album adapter into that folder. Log lines and events are caught with listeners
 * that write into local vectors, so each listener is removed before its vectors go out of scope.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Classes/frame/AlbumAdapter.h"
#include "Classes/util/NodeHelper.h"
#include "engine/core/event_stream.h"
#include "engine/core/log.h"
#include "engine/media/render_image.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/user_dirs.h"
#include "host/host_services.h"
#include "tests/fixtures/scoped_env.h"
#include "tests/game/frame/frame_fixture.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ScopedEnv;

// Each row pairs a file's text with the folder it must give, an empty string meaning no usable
// answer. When the key is repeated the last valid line wins, so Old then New gives /home/kim/New,
// while a later unquoted line leaves the earlier Bilder standing. $HOME counts only as a whole
// word: $HOMEBilder would be a different variable to a shell.
TEST(UserDirsTest, PicturesFolderIsReadAsTheShellWouldReadTheFile) {
    const std::string home = "/home/kim";
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/kim/Bilder"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n",
         "/home/kim/Bilder"},
        {"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"  XDG_PICTURES_DIR = \"$HOME/Fotos\"  \n", "/home/kim/Fotos"},
        {"XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", "/home/kim/New"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" Pictures\"\n", "/home/kim/My \"Best\" Pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/kim"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n", "/home/kim/Bilder"},
        // Broken or outside the file's rules: no answer.
        {"XDG_PICTURES_DIR=\"Bilder\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Bilder\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEBilder\"\n", ""},
        {"# XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ""},
        {"XDG_PICTURES_DIRS=\"$HOME/Bilder\"\n", ""},
        {"", ""},
        // A broken line later does not undo a good one.
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=Fotos\n", "/home/kim/Bilder"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::picturesDirFromUserDirs(c.text, home), c.expected) << c.text;
    // With no home directory $HOME cannot be expanded, so even a well-formed line gives no folder.
    EXPECT_EQ(host::picturesDirFromUserDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", ""), "");
}

TEST(DesktopHostTest, AdCallsSayNothingAtTheDefaultLevelButKeepTheirEvents) {
    struct Case {
        const char* call;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*make)(host::HostServices&);
    } cases[] = {
        {"requestAds", [](host::HostServices& h) { h.requestAds(); }},
        {"setAdsVisibility", [](host::HostServices& h) { h.setAdsVisibility(true); }},
        {"requestInterstitialAds", [](host::HostServices& h) { h.requestInterstitialAds(1); }},
    };
    host::DesktopHost desktop(host::DesktopHostOptions{"/tmp/unused"});
    EXPECT_FALSE(desktop.offersMoreGames());
    for (const Case& c : cases) {
        // Fresh vectors for each case, so the comparison below sees the events of one call only.
        std::vector<std::string> lines, events;
        int log = engine::addLogListener([&](engine::LogLevel level, const std::string& line) {
            // More severe levels have lower values, so this keeps Info and everything graver and
            // drops the chattier levels.
            if (level <= engine::LogLevel::Info) lines.push_back(line);
        });
        int stream = engine::EventStream::shared().addListener(
            [&](const engine::Event& e) { events.push_back(e.text("call")); });
        c.make(desktop);
        engine::removeLogListener(log);
        engine::EventStream::shared().removeListener(stream);
        // The message is evaluated only when the check fails, and then lines has at least one
        // entry, so front() is valid.
        EXPECT_TRUE(lines.empty()) << c.call << ": " << lines.front();
        // Comparing whole vectors also fails on a second or missing event, not just on a wrong
        // name.
        EXPECT_EQ(events, std::vector<std::string>{c.call});
    }
}

// Gives the saved photo a predictable name: 12 seconds and 345678 microseconds make 12 * 1000 +
// 345 = 12345 milliseconds, hence 12345.jpg.
NodeHelper::TimeOfDay fixedClock() {
    return {12, 345678};
}

// A temporary home with the desktop's own files in it.
class PhotoFolderTest : public ::testing::Test {
  protected:
    // The process id keeps test processes running at the same time out of each other's home.
    PhotoFolderTest()
        : home(fs::temp_directory_path() / ("firecrew-home-" + std::to_string(::getpid()))),
          homeEnv("HOME", home.c_str()),
          configEnv("XDG_CONFIG_HOME", nullptr),
          picturesEnv("XDG_PICTURES_DIR", nullptr) {
        // A killed run may have left a folder under a reused process id, and its files would
        // change the results.
        fs::remove_all(home);
        fs::create_directories(home / ".config");
    }
    ~PhotoFolderTest() override { fs::remove_all(home); }

    void writeUserDirs(const fs::path& configDir, const std::string& text) {
        fs::create_directories(configDir);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a host reads it.
        std::ofstream(configDir / "user-dirs.dirs") << text;
    }
    // Builds a new host for each question, so the answer reflects the files and environment at
    // that moment.
    std::string defaultFolder() {
        return host::DesktopHost(host::DesktopHostOptions{}).photoFolder();
    }

    // Must stay declared before homeEnv, whose initialiser uses home.c_str(); members are
    // initialised in declaration order.
    fs::path home;
    ScopedEnv homeEnv, configEnv, picturesEnv;
};

TEST_F(PhotoFolderTest, FollowsTheUsersPicturesFolderThenPictures) {
    const std::string german = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // Has to come before the first writeUserDirs, since it checks the fallback for a home without
    // the file.
    EXPECT_EQ(defaultFolder(), (home / "Pictures" / "Fire Crew").string());

    writeUserDirs(home / ".config", german);
    EXPECT_EQ(defaultFolder(), (home / "Bilder" / "Fire Crew").string());

    {
        // The file is looked for in XDG_CONFIG_HOME when that is set...
        ScopedEnv config("XDG_CONFIG_HOME", (home / "elsewhere").c_str());
        // The file in .config still names Bilder here, so this shows that it is not consulted once
        // another config folder is set.
        EXPECT_EQ(defaultFolder(), (home / "Pictures" / "Fire Crew").string());
        writeUserDirs(home / "elsewhere", "XDG_PICTURES_DIR=\"/srv/kim\"\n");
        EXPECT_EQ(defaultFolder(), "/srv/kim/Fire Crew");
    }
    {
        // ...but not when it is relative, which the rules say to ignore.
        ScopedEnv config("XDG_CONFIG_HOME", "elsewhere");
        EXPECT_EQ(defaultFolder(), (home / "Bilder" / "Fire Crew").string());
    }
    {
        // The file wins over the environment; without the file the
        // environment's own folder is taken.
        ScopedEnv pictures("XDG_PICTURES_DIR", "/tmp/from-env");
        EXPECT_EQ(defaultFolder(), (home / "Bilder" / "Fire Crew").string());
        // Removing the file ends its use for this test, so the checks that rely on Bilder have to
        // come earlier.
        fs::remove(home / ".config" / "user-dirs.dirs");
        EXPECT_EQ(defaultFolder(), "/tmp/from-env/Fire Crew");
    }
    // --storage stands for a phone's storage, as scripts and tests use it.
    EXPECT_EQ(host::DesktopHost(host::DesktopHostOptions{"/tmp/storage"}).photoFolder(),
              "/tmp/storage/Marovine");
}

TEST_F(PhotoFolderTest, AFifoInPlaceOfTheFileIsNamedAndPassedOver) {
    ASSERT_EQ(::mkfifo((home / ".config" / "user-dirs.dirs").c_str(), 0600), 0);
    std::vector<std::string> warnings;
    int log = engine::addLogListener([&](engine::LogLevel level, const std::string& line) {
        if (level <= engine::LogLevel::Warning) warnings.push_back(line);
    });
    // Nobody writes to the FIFO: a blocking read would never return.
    EXPECT_EQ(defaultFolder(), (home / "Pictures" / "Fire Crew").string());
    engine::removeLogListener(log);
    // Stops the test here when nothing was logged, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.front().find("user-dirs.dirs"), std::string::npos) << warnings.front();
}

TEST_F(PhotoFolderTest, APhotoLandsInTheNewFolderAndTheOldOnesStay) {
    writeUserDirs(home / ".config", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    const fs::path old = home / "Bilder" / "Marovine" / "1700000000000.jpg";
    fs::create_directories(old.parent_path());
    std::ofstream(old) << "an old photo";

    gametest::GameStage stage;
    stage.harness().run(frametest::PlainLayer::scene());
    host::setHostServices(std::make_unique<host::DesktopHost>(host::DesktopHostOptions{}));
    NodeHelper::setTimeOfDayFunction(fixedClock);
    engine::RefPtr<engine::RenderImage> picture(engine::RenderImage::create({32, 24}, 1));
    AlbumAdapter::saveToAlbum(picture.get());
    stage.harness().frames(1);
    // Takes the fixed clock out again so that it does not carry over into later tests.
    NodeHelper::setTimeOfDayFunction(nullptr);

    EXPECT_TRUE(fs::is_regular_file(home / "Bilder" / "Fire Crew" / "12345.jpg"));
    // A file that was merely created, or cut off after a few bytes, would pass the check above but
    // not this one.
    EXPECT_GT(fs::file_size(home / "Bilder" / "Fire Crew" / "12345.jpg"), 100u);
    EXPECT_TRUE(fs::is_regular_file(old));
    // The fallback folder must not be created as a side effect when the user's own folder is
    // known.
    EXPECT_FALSE(fs::exists(home / "Pictures"));
}

}  // namespace
