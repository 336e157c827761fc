#include "engine/media/image_saver.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include <fstream>
#include <thread>

#include "tests/media/saving_fixture.h"

namespace {

using namespace mediatest;

// A small picture in one colour, RGBA.
SDL_Surface* filled(int w, int h, engine::Color4 c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return s;
}

// Every file left in `dir`, by name.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(dir)) names.push_back(f.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class ImageSaverTest : public SavingTest {};

// The pixels are taken when the save starts: whatever the caller draws into
// its picture afterwards (the next frame, say) is not in the file.
TEST_F(ImageSaverTest, TheFileHoldsThePixelsAsTheyWereWhenTheSaveStarted) {
    engine::setSaveDelivery(engine::SaveDelivery::WhenDone);
    engine::holdSaves(true);
    SDL_Surface* picture = filled(8, 6, kRed);
    const fs::path path = dir / "shot.png";
    engine::SaveTicket ticket = engine::saveInBackground(picture, {path.string()});
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 0, 0, 255, 255));
    SDL_FreeSurface(picture);
    EXPECT_EQ(engine::checkSave(ticket), engine::SaveOutcome::Pending);
    EXPECT_FALSE(fs::exists(path));
    engine::holdSaves(false);
    ASSERT_EQ(checkUntilEnded(ticket), engine::SaveOutcome::Saved);
    SDL_Surface* back = engine::loadImageSurface(path.string());
    ASSERT_NE(back, nullptr);
    const auto* p = static_cast<const uint8_t*>(back->pixels);
    EXPECT_EQ(engine::Color4(p[0], p[1], p[2], p[3]), kRed);
    SDL_FreeSurface(back);
}

// Headless runs replay frame for frame: the first check after the start
// waits for the file, whatever the worker's pace.
TEST_F(ImageSaverTest, AtTheFirstCheckTheSaveHasEndedUnderHeadlessDelivery) {
    SDL_Surface* picture = filled(640, 480, kGreen);
    for (int i = 0; i < 5; ++i) {
        const fs::path path = dir / (std::to_string(i) + ".jpg");
        engine::SaveTicket ticket = engine::saveInBackground(picture, {path.string()});
        EXPECT_EQ(engine::checkSave(ticket), engine::SaveOutcome::Saved);
        engine::ImageHeader header;
        ASSERT_TRUE(engine::readImageHeader(path.string(), header));
        EXPECT_EQ(header.width, 640);
        EXPECT_FALSE(engine::isCutShortPicture(path.string()));
    }
    SDL_FreeSurface(picture);
}

// A failed save leaves nothing: no temporary file, and the name claimed for
// it (an empty file made beforehand) is given back. Its log line is written
// once, on the main thread, when the failure is heard of.
TEST_F(ImageSaverTest, AFailedSaveLeavesNothingAndIsLoggedOnceOnTheMainThread) {
    enum class Fault { FolderGone, DiskFull };
    struct Case {
        const char* name;
        Fault fault;
        bool claimed;
        const char* logged;
    };
    const Case cases[] = {
        {"folder gone, name claimed", Fault::FolderGone, true, "cannot create a file there"},
        {"folder gone, nothing claimed", Fault::FolderGone, false, "cannot create a file there"},
        // A file size limit fails the write as a full disk does.
        {"disk full, name claimed", Fault::DiskFull, true, "write failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / "photos";
        fs::create_directories(folder);
        const fs::path path = folder / "1.jpg";
        if (c.claimed) std::ofstream(path).flush();
        engine::setSaveDelivery(engine::SaveDelivery::WhenDone);
        engine::holdSaves(true);
        SDL_Surface* picture = filled(64, 64, kBlue);
        engine::SaveTicket ticket =
            engine::saveInBackground(picture, {path.string(), 90, c.claimed});
        SDL_FreeSurface(picture);
        // The fault comes while the save waits for the worker.
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        void (*oldHandler)(int) = SIG_DFL;
        if (c.fault == Fault::FolderGone) {
            if (c.claimed) fs::remove(path);
            fs::remove(folder);
        } else {
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit tiny = before;
            tiny.rlim_cur = 64;
            ::setrlimit(RLIMIT_FSIZE, &tiny);
        }
        std::vector<std::thread::id> loggedOn;
        LogRecorder log;
        int listener = engine::addLogListener(
            [&](const std::string&) { loggedOn.push_back(std::this_thread::get_id()); });
        engine::holdSaves(false);
        const engine::SaveOutcome outcome = checkUntilEnded(ticket);
        if (c.fault == Fault::DiskFull) {
            ::setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, oldHandler);
        }
        EXPECT_EQ(outcome, engine::SaveOutcome::Failed);
        EXPECT_EQ(engine::checkSave(ticket), engine::SaveOutcome::Failed);
        engine::removeLogListener(listener);
        if (fs::exists(folder)) {
            EXPECT_EQ(filesIn(folder), std::vector<std::string>{});
            fs::remove(folder);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("saving '" + path.string() + "': " + c.logged),
                  std::string::npos)
            << log.lines[0];
        ASSERT_EQ(loggedOn.size(), 1u);
        EXPECT_EQ(loggedOn[0], std::this_thread::get_id());
    }
}

TEST_F(ImageSaverTest, AClaimedNameIsGivenBackWhenTheWriteFailsAndKeptWhenItWorks) {
    const fs::path folder = dir / "photos";
    fs::create_directories(folder);
    const fs::path good = folder / "1.jpg", bad = folder / "2.jpg";
    std::ofstream(good).flush();
    std::ofstream(bad).flush();
    SDL_Surface* picture = filled(16, 16, kBlue);
    LogRecorder log;
    EXPECT_EQ(engine::checkSave(engine::saveInBackground(picture, {good.string(), 90, true})),
              engine::SaveOutcome::Saved);
    EXPECT_EQ(engine::checkSave(engine::saveInBackground(nullptr, {bad.string(), 90, true})),
              engine::SaveOutcome::Failed);
    SDL_FreeSurface(picture);
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"1.jpg"});
    EXPECT_GT(fs::file_size(good), 100u);
    EXPECT_TRUE(log.contains("saving '" + bad.string() + "': there is no picture to save"));
}

// What the runner does on its way out: a save still waiting (or being
// written) ends whole before the program does.
TEST_F(ImageSaverTest, FinishingAllSavesWritesTheWaitingOnesWhole) {
    engine::setSaveDelivery(engine::SaveDelivery::WhenDone);
    engine::holdSaves(true);
    SDL_Surface* picture = filled(800, 600, kYellow);
    std::vector<engine::SaveTicket> tickets;
    for (int i = 0; i < 3; ++i)
        tickets.push_back(
            engine::saveInBackground(picture, {(dir / (std::to_string(i) + ".jpg")).string()}));
    SDL_FreeSurface(picture);
    engine::finishAllSaves();
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"0.jpg", "1.jpg", "2.jpg"}));
    for (const auto& ticket : tickets)
        EXPECT_EQ(engine::checkSave(ticket), engine::SaveOutcome::Saved);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(engine::isCutShortPicture((dir / (std::to_string(i) + ".jpg")).string()));
}

}  // namespace
