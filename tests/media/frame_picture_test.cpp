#include "engine/media/frame_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/media/image_saver.h"
#include "tests/media/saving_fixture.h"

namespace {

using namespace mediatest;

// A frame as GL reads it back: bottom row first, BGRA bytes (ARGB words).
// The picture's top half is red, its bottom half blue.
struct GlFrame {
    static constexpr int kWidth = 6, kHeight = 4;
    std::vector<uint32_t> words;
    std::atomic<int> givenBack{0};

    GlFrame() : words(kWidth * kHeight) {
        for (int row = 0; row < kHeight; ++row)
            for (int x = 0; x < kWidth; ++x)
                words[row * kWidth + x] = row < kHeight / 2 ? 0xff0000ffu : 0xffff0000u;
    }
    engine::LentPixels lend() {
        engine::LentPixels lent;
        lent.data = reinterpret_cast<const unsigned char*>(words.data());
        lent.width = kWidth;
        lent.height = kHeight;
        lent.pitch = kWidth * 4;
        lent.format = SDL_PIXELFORMAT_ARGB8888;
        lent.bottomUp = true;
        lent.giveBack = [this] { ++givenBack; };
        return lent;
    }
};

class FramePictureTest : public SavingTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        engine::setSaveDelivery(engine::SaveDelivery::WhenDone);
    }
    // The saved file's top-left and bottom-left pixels.
    void expectUpright(const fs::path& path) {
        SDL_Surface* back = engine::loadImageSurface(path.string());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->w, GlFrame::kWidth);
        EXPECT_EQ(back->h, GlFrame::kHeight);
        const auto* p = static_cast<const uint8_t*>(back->pixels);
        const auto* last = p + (back->h - 1) * back->pitch;
        EXPECT_EQ(engine::Color4(p[0], p[1], p[2], p[3]), kRed);
        EXPECT_EQ(engine::Color4(last[0], last[1], last[2], last[3]), kBlue);
        SDL_FreeSurface(back);
    }
};

// A photo whose pixels the GPU is still reading back: the save waits, and
// says so, until they arrive; then the file shows the frame upright, and
// the read-back buffer is given back once, when its pixels have been read.
TEST_F(FramePictureTest, ASaveWaitsForPixelsOnTheirWayAndWritesThemUpright) {
    GlFrame frame;
    engine::FramePicture picture =
        engine::FramePicture::arriving(GlFrame::kWidth, GlFrame::kHeight, nullptr);
    const fs::path path = dir / "shot.png";
    engine::SaveTicket ticket = engine::saveInBackground(picture, {path.string()});
    for (int frameNo = 0; frameNo < 3; ++frameNo) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(engine::checkSave(ticket), engine::SaveOutcome::Pending);
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(picture.pixelAt(0, 0), engine::Color4(0, 0, 0, 0)) << "nothing to show yet";
    // From here the save's worker reads the picture: the test does not.
    picture.arrive(frame.lend());
    ASSERT_EQ(checkUntilEnded(ticket), engine::SaveOutcome::Saved);
    expectUpright(path);
    EXPECT_EQ(frame.givenBack.load(), 1);
}

// Whoever waits for a save (a quitting runner, a save with no scene to wait
// on) cannot wait for a later frame to bring its pixels: they are fetched.
TEST_F(FramePictureTest, WaitingForASaveFetchesItsPixelsAtOnce) {
    const std::pair<const char*, void (*)(const engine::SaveTicket&)> waits[] = {
        {"waitForSave", [](const engine::SaveTicket& t) { engine::waitForSave(t); }},
        {"finishAllSaves", [](const engine::SaveTicket&) { engine::finishAllSaves(); }},
    };
    for (const auto& [name, wait] : waits) {
        SCOPED_TRACE(name);
        GlFrame frame;
        int hurried = 0;
        // The reader's own copy, as a window keeps while it reads.
        engine::FramePicture reading;
        reading = engine::FramePicture::arriving(GlFrame::kWidth, GlFrame::kHeight, [&] {
            ++hurried;
            reading.arrive(frame.lend());
        });
        const fs::path path = dir / (std::string(name) + ".png");
        engine::SaveTicket ticket = engine::saveInBackground(reading, {path.string()});
        wait(ticket);
        reading = {};
        EXPECT_EQ(hurried, 1);
        EXPECT_EQ(engine::checkSave(ticket), engine::SaveOutcome::Saved);
        expectUpright(path);
        EXPECT_EQ(frame.givenBack.load(), 1);
    }
}

// Pixels that still do not come when fetched end the save as failed: the
// runner on its way out must not wait for ever.
TEST_F(FramePictureTest, PixelsThatDoNotComeWhenFetchedFailTheSaveInsteadOfHanging) {
    LogRecorder log;
    engine::FramePicture picture = engine::FramePicture::arriving(8, 8, [] {});
    const fs::path path = dir / "never.jpg";
    engine::SaveTicket ticket = engine::saveInBackground(picture, {path.string()});
    EXPECT_EQ(engine::waitForSave(ticket), engine::SaveOutcome::Failed);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(log.contains("saving '" + path.string() + "': the frame's pixels did not come"));
}

// A read-back that fails ends the save as any failure does: nothing left
// where the photo's name was claimed, and one line saying why.
TEST_F(FramePictureTest, PixelsThatNeverComeFailTheSaveAndGiveTheNameBack) {
    const fs::path path = dir / "1.jpg";
    std::ofstream(path).flush();
    LogRecorder log;
    engine::FramePicture picture = engine::FramePicture::arriving(640, 480, nullptr);
    engine::SaveTicket ticket = engine::saveInBackground(picture, {path.string(), 90, true});
    EXPECT_EQ(engine::checkSave(ticket), engine::SaveOutcome::Pending);
    picture.fail("the frame could not be read back (GL error 0x505)");
    EXPECT_EQ(checkUntilEnded(ticket), engine::SaveOutcome::Failed);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("saving '" + path.string() +
                                "': the frame could not be read back (GL error 0x505)"),
              std::string::npos)
        << log.lines[0];
}

// The buffer behind lent pixels is given back exactly once, whatever becomes
// of the picture: read by a save, dropped unread, or kept past the buffer's
// end (its holder then has a copy of its own).
TEST_F(FramePictureTest, LentPixelsAreGivenBackOnceWhateverBecomesOfThePicture) {
    enum class Fate { Saved, Dropped, Kept };
    for (const Fate fate : {Fate::Saved, Fate::Dropped, Fate::Kept}) {
        SCOPED_TRACE(static_cast<int>(fate));
        GlFrame frame;
        engine::FramePicture picture =
            engine::FramePicture::arriving(GlFrame::kWidth, GlFrame::kHeight, nullptr);
        picture.arrive(frame.lend());
        EXPECT_EQ(frame.givenBack.load(), 0);
        switch (fate) {
            case Fate::Saved: {
                const fs::path path = dir / "saved.png";
                EXPECT_EQ(checkUntilEnded(engine::saveInBackground(picture, {path.string()})),
                          engine::SaveOutcome::Saved);
                picture = {};
                break;
            }
            case Fate::Dropped:
                picture = {};
                break;
            case Fate::Kept:
                picture.ownPixels();
                // The buffer is gone: what the picture shows is its own.
                std::fill(frame.words.begin(), frame.words.end(), 0u);
                EXPECT_EQ(picture.pixelAt(0, 0), kRed);
                EXPECT_EQ(picture.pixelAt(0, GlFrame::kHeight - 1), kBlue);
                picture = {};
                break;
        }
        EXPECT_EQ(frame.givenBack.load(), 1);
    }
}

}  // namespace
