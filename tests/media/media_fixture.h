// Shared helpers for the media tests: a scratch folder, small pictures drawn
// pixel by pixel, and a log recorder.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/geometry.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/media/image_file.h"
#include "engine/media/resources.h"
#include "engine/media/texture_cache.h"

namespace mediatest {

namespace fs = std::filesystem;

// The caller owns the folder and must remove it. mkdtemp fills in the X's in place, hence the
// writable buffer, and an empty path reports failure.
inline fs::path makeScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "media-test-XXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    return dir ? fs::path(dir) : fs::path();
}

// Writes a PNG whose pixel (x, y) (top left origin) is colorAt(x, y).
inline void writePicture(const fs::path& path, int w, int h,
                         const std::function<engine::Color4(int, int)>& colorAt) {
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which the writes below
    // rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            engine::Color4 c = colorAt(x, y);
            // Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes.
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    // The path's extension picks the format. A failed ASSERT leaves only this helper, not the test
    // that called it.
    ASSERT_TRUE(
        engine::saveImageSurface(s, path.string(), engine::imageFormatForPath(path.string())));
    SDL_FreeSurface(s);
}

constexpr engine::Color4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kYellow{255, 255, 0, 255};

// Red top-left, green top-right, blue bottom-left, yellow bottom-right.
inline engine::Color4 quadrants(int x, int y, int w, int h) {
    // Halves round down: in a picture 5 wide, columns 0 and 1 are left and 2 to 4 are right.
    bool left = x < w / 2, top = y < h / 2;
    return top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
}

// Every line the engine logs while alive.
class LogRecorder {
  public:
    LogRecorder() {
        engine::setLogToStderr(false);
        // The listener writes through this, so the recorder must stay where it is until its
        // destructor removes the listener.
        id_ = engine::addLogListener([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogRecorder() {
        engine::removeLogListener(id_);
        engine::setLogToStderr(true);
    }
    // Looks within single log entries; a phrase spread over two is not found.
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

  private:
    int id_;
};

// A fresh director, resource root in a scratch folder, content scale 2.
class MediaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::shared().reset();
        dir = makeScratchDir();
        // A fatal failure here skips the test body, though TearDown still runs.
        ASSERT_FALSE(dir.empty());
        engine::setResourceRoot(dir.string());
        engine::setContentScaleFactor(2.0f);
        engine::TextureCache::shared().purge();
    }
    void TearDown() override {
        engine::TextureCache::shared().purge();
        engine::Director::shared().reset();
        // Drained after the purge and the reset, so that anything they leave in the pool goes too.
        engine::AutoreleasePool::shared().drain();
        engine::setResourceRoot("");
        // The error_code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Alpha counts like the other channels, and the limit is inclusive: with tolerance 3, red 252 is
// near 255 and 251 is not.
inline bool near(engine::Color4 a, engine::Color4 b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

}  // namespace mediatest

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it must stay in Color4's namespace. The
// int casts print channels as numbers, not characters.
inline void PrintTo(const Color4& c, std::ostream* os) {
    *os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine
