#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "Classes/frame/AlbumAdapter.h"
#include "Classes/frame/Dialog.h"
#include "Classes/frame/PhotoSavingLayer.h"
#include "Classes/util/NodeHelper.h"
#include "engine/core/director.h"
#include "engine/media/image_file.h"
#include "engine/media/image_saver.h"
#include "engine/media/render_image.h"
#include "host/desktop/desktop_host.h"
#include "host/host_services.h"
#include "tests/game/frame/frame_fixture.h"

namespace {

namespace fs = std::filesystem;
using frametest::PlainLayer;

const char* const kSaved = "Your image was saved to your Pictures folder!";
const char* const kNotSaved =
    "Your image was unable to be saved. Please check your device storage and try again.";

NodeHelper::TimeOfDay fixedClock() {
    return {12, 345678};
}

class AlbumAdapterTest : public ::testing::Test {
  protected:
    AlbumAdapterTest() {
        root = fs::temp_directory_path() / ("firecrew-photos-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        h().run(PlainLayer::scene());
        NodeHelper::setTimeOfDayFunction(fixedClock);
        picture = engine::RenderImage::create({32, 24}, 1);
        picture->retain();
    }
    ~AlbumAdapterTest() override {
        NodeHelper::setTimeOfDayFunction(nullptr);
        picture->release();
        // A save the test did not wait for may still be writing into root.
        engine::finishAllSaves();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void useStorage(const fs::path& dir) {
        host::setHostServices(
            std::make_unique<host::DesktopHost>(host::DesktopHostOptions{dir.string()}));
    }
    engine::TestHarness& h() { return stage.harness(); }
    bool shows(const char* text) {
        return h().find(std::string("Label[text=\"") + text + "\"]") != nullptr;
    }
    std::string refreshedPath() {
        for (const auto& e : h().events("host"))
            if (e.text("call") == "refreshDCIM") return e.text("path");
        return "<none>";
    }

    // As in a window: the game hears of the save once it has ended, and a
    // held save does not end until let go.
    void paceAsAWindow() {
        engine::setSaveDelivery(engine::SaveDelivery::WhenDone);
        engine::holdSaves(true);
        paced = true;
    }
    // Frames a millisecond of real time apart until `ready` (at most 10 s).
    bool framesUntil(const std::function<bool()>& ready) {
        for (int i = 0; i < 10000; ++i) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h().frames(1);
        }
        return false;
    }
    void TearDown() override {
        if (!paced) return;
        engine::finishAllSaves();
        engine::setSaveDelivery(engine::SaveDelivery::AtFirstCheck);
    }
    std::vector<std::string> filesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& f : fs::directory_iterator(dir)) names.push_back(f.path().filename());
        return names;
    }

    gametest::GameStage stage;
    fs::path root;
    engine::RenderImage* picture = nullptr;
    bool paced = false;
};

// The notice says "saved" only about a whole file: on every frame it shows,
// the photo is there, complete, at the name the log gave.
TEST_F(AlbumAdapterTest, TheSavedNoticeComesOnlyOnceTheFileIsWhole) {
    useStorage(root);
    paceAsAWindow();
    AlbumAdapter::saveToAlbum(picture);
    const fs::path file = root / "Marovine" / "12345.jpg";
    EXPECT_TRUE(h().logContains("Android: AlumnAdapter::saveToAlumn at " + file.string()));
    h().frames(10);
    EXPECT_EQ(h().find("Dialog"), nullptr);
    EXPECT_EQ(h().findAllIncludingHidden("PhotoSavingLayer").size(), 1u);
    EXPECT_EQ(refreshedPath(), "<none>") << "the gallery hears of it once it is whole";
    engine::holdSaves(false);
    ASSERT_TRUE(framesUntil([&] {
        if (!h().find("Dialog")) return false;
        engine::ImageHeader header;
        EXPECT_TRUE(engine::readImageHeader(file.string(), header));
        EXPECT_EQ(header.width, 32);
        EXPECT_FALSE(engine::isCutShortPicture(file.string()));
        return true;
    }));
    EXPECT_TRUE(shows(kSaved));
    EXPECT_TRUE(h().findAllIncludingHidden("PhotoSavingLayer").empty());
    EXPECT_EQ(refreshedPath(), file.string());
    EXPECT_EQ(filesIn(root / "Marovine"), std::vector<std::string>{"12345.jpg"});
}

// The disk fills up while the photo is written (a file size limit fails the
// write the same way): the child is told it was not saved, and neither the
// name claimed for it nor a temporary file is left in the folder.
TEST_F(AlbumAdapterTest, AWriteThatFailsMidSaveSaysNotSavedAndLeavesNoFile) {
    useStorage(root);
    paceAsAWindow();
    AlbumAdapter::saveToAlbum(picture);
    const fs::path folder = root / "Marovine";
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"12345.jpg"}) << "the name is claimed";
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit tiny = before;
    tiny.rlim_cur = 64;
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    engine::holdSaves(false);
    const bool answered = framesUntil([&] { return h().find("Dialog") != nullptr; });
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(shows(kNotSaved));
    EXPECT_FALSE(shows(kSaved));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{});
    EXPECT_TRUE(h().logContains("saving '" + (folder / "12345.jpg").string() + "': write failed"));
}

// The scene the photo was taken in goes while it is written (no tap can do
// that, but the game may): nothing waits on the scene gone, the photo is
// still written whole, and no notice turns up on the next scene.
TEST_F(AlbumAdapterTest, TheSceneLeavingWhileThePhotoIsWrittenKeepsThePhotoAndShowsNoNotice) {
    useStorage(root);
    paceAsAWindow();
    AlbumAdapter::saveToAlbum(picture);
    EXPECT_TRUE(PhotoSavingLayer::isWaiting());
    h().run(PlainLayer::scene());
    EXPECT_FALSE(PhotoSavingLayer::isWaiting());
    engine::holdSaves(false);
    engine::finishAllSaves();
    h().frames(10);
    EXPECT_EQ(h().find("Dialog"), nullptr);
    const fs::path file = root / "Marovine" / "12345.jpg";
    EXPECT_FALSE(engine::isCutShortPicture(file.string()));
    EXPECT_GT(fs::file_size(file), 100u);
    EXPECT_EQ(filesIn(root / "Marovine"), std::vector<std::string>{"12345.jpg"});
}

TEST_F(AlbumAdapterTest, SavesAJpegNamedByTheClockAndSaysSo) {
    useStorage(root);
    AlbumAdapter::saveToAlbum(picture);
    h().frames(1);
    fs::path file = root / "Marovine" / "12345.jpg";
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_GT(fs::file_size(file), 0u);
    EXPECT_TRUE(shows(kSaved));
    EXPECT_FALSE(shows(kNotSaved));
    EXPECT_TRUE(h().find("Label[text=OK]"));
    // No negative button picture means the result dialog has OK as its single button.
    EXPECT_FALSE(h().find("[file=UI/dialog_btn_neg.png]"));
    Dialog* dialog = static_cast<Dialog*>(h().find("Dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), engine::Director::shared().runningScene());
    EXPECT_EQ(dialog->zOrder(), 9999);
    EXPECT_EQ(refreshedPath(), file.string());
    EXPECT_TRUE(h().logContains("Android: AlumnAdapter::saveToAlumn at " + file.string()));
}

// A photo already there is a child's earlier picture: it stays as it was and
// the new one takes the next free number, never a name like "12345-1" that
// would not read as the clock.
TEST_F(AlbumAdapterTest, ExistingPhotosAreKeptAndTheNextFreeNameIsTaken) {
    useStorage(root);
    fs::path folder = root / "Marovine";
    fs::create_directories(folder);
    // Three bytes, so the check for more than 3 bytes on the new file cannot be met by a copy of
    // this one.
    std::ofstream(folder / "12345.jpg") << "old";
    fs::create_directory(folder / "12346.jpg");  // anything of that name is taken
    AlbumAdapter::saveToAlbum(picture);
    h().frames(1);
    EXPECT_TRUE(shows(kSaved));
    std::ifstream old(folder / "12345.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    EXPECT_TRUE(fs::is_directory(folder / "12346.jpg"));
    // 12345 is taken by a file and 12346 by a folder, so counting up by one lands on 12347.
    fs::path saved = folder / "12347.jpg";
    EXPECT_GT(fs::file_size(saved), 3u);
    EXPECT_EQ(refreshedPath(), saved.string());
    EXPECT_TRUE(h().logContains("Android: AlumnAdapter::saveToAlumn at " + saved.string()));
}

// Two photos within one millisecond of the clock.
TEST_F(AlbumAdapterTest, TwoPhotosAtTheSameMillisecondGetTwoFiles) {
    useStorage(root);
    AlbumAdapter::saveToAlbum(picture);
    // The clock has not moved, so this save starts from 12345 again, finds the first file and goes
    // on to 12346.
    AlbumAdapter::saveToAlbum(picture);
    EXPECT_TRUE(fs::is_regular_file(root / "Marovine" / "12345.jpg"));
    EXPECT_TRUE(fs::is_regular_file(root / "Marovine" / "12346.jpg"));
}

NodeHelper::TimeOfDay lateClock() {
    return {1700000000, 123456};
}

// Today's date is far past 2^31 milliseconds: the name keeps every digit and
// never starts with '-', which shell tools would read as an option.
TEST_F(AlbumAdapterTest, TodaysClockGivesThePlainMillisecondName) {
    useStorage(root);
    NodeHelper::setTimeOfDayFunction(lateClock);
    AlbumAdapter::saveToAlbum(picture);
    h().frames(1);
    EXPECT_TRUE(fs::is_regular_file(root / "Marovine" / "1700000000123.jpg"));
    EXPECT_TRUE(shows(kSaved));
}

// A storage path that cannot hold the folder (here a plain file) must end in
// the failure text, never the success one; the gallery is still told.
TEST_F(AlbumAdapterTest, FailedSaveSaysItWasNotSaved) {
    fs::path notAFolder = root / "file";
    std::ofstream(notAFolder) << "x";
    useStorage(notAFolder);
    AlbumAdapter::saveToAlbum(picture);
    h().frames(1);
    EXPECT_TRUE(shows(kNotSaved));
    EXPECT_FALSE(shows(kSaved));
    // The announced path is the one the picture would have had, although nothing was written
    // there.
    EXPECT_EQ(refreshedPath(), (notAFolder / "Marovine" / "12345.jpg").string());
}

TEST_F(AlbumAdapterTest, NoPictureSaysItWasNotSaved) {
    useStorage(root);
    AlbumAdapter::saveToAlbum(nullptr);
    h().frames(1);
    EXPECT_TRUE(shows(kNotSaved));
    EXPECT_FALSE(fs::exists(root / "Marovine" / "12345.jpg"));
}

TEST_F(AlbumAdapterTest, OpenDialogMeansNoResultDialogButTheFileIsSaved) {
    useStorage(root);
    engine::Director::shared().runningScene()->addChild(Dialog::create({650, 400}, nullptr, 2),
                                                        9999);
    h().frames(1);
    AlbumAdapter::saveToAlbum(picture);
    h().frames(1);
    EXPECT_EQ(h().findAll("Dialog").size(), 1u);
    EXPECT_FALSE(shows(kSaved));
    EXPECT_TRUE(fs::is_regular_file(root / "Marovine" / "12345.jpg"));
    EXPECT_NE(refreshedPath(), "<none>");
}

// The dialog says what the host did with the photo, host by host: a file
// in the pictures folder, the phone's photos, the browser's downloads, the
// share sheet, or nothing at all.
class AnsweringHost final : public host::DesktopHost {
  public:
    AnsweringHost(std::string storage, host::PhotoHandOver outcome)
        : DesktopHost(host::DesktopHostOptions{std::move(storage)}), outcome_(outcome) {}
    void offerPhoto(const std::string&, std::function<void(host::PhotoHandOver)> done) override {
        done(outcome_);
    }

  private:
    host::PhotoHandOver outcome_;
};

TEST_F(AlbumAdapterTest, TheDialogSaysWhatTheHostDidWithThePhoto) {
    struct Case {
        host::PhotoHandOver outcome;
        const char* text;
    };
    const Case cases[] = {
        {host::PhotoHandOver::SavedToPictures, "Your image was saved to your Pictures folder!"},
        {host::PhotoHandOver::SavedToGallery, "Your image was saved to your photos!"},
        {host::PhotoHandOver::Downloaded, "Your image was downloaded!"},
        {host::PhotoHandOver::Shared, "Your image was shared!"},
        {host::PhotoHandOver::Failed, kNotSaved},
    };
    for (const Case& c : cases) {
        h().run(PlainLayer::scene());
        host::setHostServices(std::make_unique<AnsweringHost>(root.string(), c.outcome));
        AlbumAdapter::saveToAlbum(picture);
        h().frames(1);
        EXPECT_TRUE(shows(c.text)) << c.text;
        EXPECT_EQ(h().findAll("Dialog").size(), 1u) << c.text;
    }
}

}  // namespace
