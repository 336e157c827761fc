// photo_frame [--window] [WxH] [photos]: launches the game, goes to the
// dress-up's finish page and takes photos the way a child does (a tap on the
// camera button), paced at 60 frames a second. For each photo it prints how
// long the frame that took it ran (input, timers, the picture of the screen,
// whatever of the save runs there, and with --window the frame's own drawing
// and present), the longest frame after it until the notice showed, and how
// long after the tap that was. Headless, the photo is drawn by SDL's software
// renderer; --window opens a window (run it under Xvfb for a software GL) and
// draws it there (PHOTO_FRAME_KEEP=DIR keeps the photos). Pin it to two cores (taskset -c 2,3) for
// figures that compare.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/app/GameApplicationFactory.h"
#include "Classes/app/GameController.h"
#include "Classes/frame/Dialog.h"
#include "engine/core/director.h"
#include "engine/core/input_queue.h"
#include "engine/core/log.h"
#include "engine/harness/test_harness.h"
#include "engine/media/audio_device.h"
#include "engine/media/audio_engine.h"
#include "engine/platform/platform.h"
#include "host/desktop/desktop_host.h"
#include "host/host_services.h"
#if __has_include("engine/media/image_saver.h")
#include "engine/media/image_saver.h"
#define PHOTO_SAVED_IN_BACKGROUND 1
#endif

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1920, height = 1080, photos = 10;
    bool window = false;
    int arg = 1;
    if (arg < argc && std::string(argv[arg]) == "--window") {
        window = true;
        ++arg;
    }
    if (arg < argc && std::sscanf(argv[arg++], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: photo_frame [--window] [WxH] [photos]\n");
        return 2;
    }
    if (arg < argc) photos = std::max(1, std::atoi(argv[arg]));

    const fs::path storage =
        fs::temp_directory_path() / ("firecrew-photo-bench-" + std::to_string(::getpid()));
    fs::create_directories(storage / "config");
    engine::setLogLevel(engine::LogLevel::Warning);

    engine::HarnessOptions options;
    options.frameSize = {static_cast<float>(width), static_cast<float>(height)};
    options.resourceDir = FIRECREW_RESOURCE_DIR;
    options.configDir = (storage / "config").string();
    engine::TestHarness h(options);
    std::unique_ptr<engine::Platform> platform;
    if (window) {
        engine::WindowOptions w;
        w.frameSize = options.frameSize;
        w.vsync = false;
        platform = engine::Platform::createWindow(w);
        if (!platform) {
            std::fprintf(stderr, "photo_frame: no window\n");
            return 1;
        }
    }
    // One frame: the game's step, and in a window its drawing.
    auto frame = [&] {
        h.frames(1);
        if (platform) platform->present(h.director());
    };
    engine::AudioEngine::shared().reset();
    engine::AudioEngine::shared().setDevice(std::make_unique<engine::SilentAudioDevice>());
    std::unique_ptr<engine::Application> app = firecrew::makeGameApplication();
    if (!h.launch(*app)) {
        std::fprintf(stderr, "photo_frame: the game did not launch\n");
        return 1;
    }
    host::setHostServices(
        std::make_unique<host::DesktopHost>(host::DesktopHostOptions{storage.string()}));
#ifdef PHOTO_SAVED_IN_BACKGROUND
    // As in a window: frames go on while the file is written.
    engine::setSaveDelivery(engine::SaveDelivery::WhenDone);
#endif
    // Plain frames of the finish page, paced the same way, for comparison.
    std::vector<double> plain;
    bool timePlain = false;
    auto advance = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            const Clock::time_point start = Clock::now();
            frame();
            if (timePlain) {
                plain.push_back(msSince(start));
                std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
            }
        }
    };
    advance(6);
    GameController::getInstance()->enterDressScene();
    advance(5);
    if (!h.tapNode("MenuItemImage[file=UI/right.png]")) {
        std::fprintf(stderr, "photo_frame: no finish page (scene %s)\n", h.sceneName().c_str());
        return 1;
    }
    advance(4);

    constexpr auto kFrame = std::chrono::microseconds(16667);
    std::vector<double> shots, worstAfter, toNotice;
    std::printf("photo  frame ms  worst frame after ms  frames to notice  ms to notice\n");
    for (int i = 0; i < photos; ++i) {
        engine::Node* camera = h.find("MenuItemImage[file=UI/photo.png]");
        if (!camera) {
            std::fprintf(stderr, "photo_frame: no camera button\n");
            return 1;
        }
        const engine::Vec2 at = engine::TestHarness::centreOf(camera);
        h.director().inputQueue()->touchDown(0, at);
        frame();
        std::this_thread::sleep_for(kFrame);
        // The button answers as the finger lifts: this is the photo's frame.
        const Clock::time_point tapped = Clock::now();
        h.director().inputQueue()->touchUp(0, at);
        frame();
        const double shot = msSince(tapped);
        double worst = 0;
        int frames = 0;
        Clock::time_point frameStart = tapped;
        while (!Dialog::isNoticeShowing() && frames < 600) {
            std::this_thread::sleep_until(frameStart + kFrame);
            frameStart = Clock::now();
            frame();
            worst = std::max(worst, msSince(frameStart));
            ++frames;
        }
        const double notice = msSince(tapped);
        std::printf("%5d  %8.2f  %20.2f  %16d  %12.1f\n", i + 1, shot, worst, frames, notice);
        shots.push_back(shot);
        worstAfter.push_back(worst);
        toNotice.push_back(notice);
        advance(0.6);
        if (!h.tapNode("Label[text=OK]")) {
            std::fprintf(stderr, "photo_frame: no notice to answer\n");
            return 1;
        }
        timePlain = true;
        advance(1.5);
        timePlain = false;
    }
    std::printf("median %8.2f  %20.2f  %16s  %12.1f\n", median(shots), median(worstAfter), "",
                median(toNotice));
    std::printf("worst  %8.2f  %20.2f\n", *std::max_element(shots.begin(), shots.end()),
                *std::max_element(worstAfter.begin(), worstAfter.end()));
    std::printf("plain frames of the finish page: median %.2f ms over %zu\n", median(plain),
                plain.size());
    platform.reset();
    // PHOTO_FRAME_KEEP=DIR keeps the photos, for a look at them.
    if (const char* keep = std::getenv("PHOTO_FRAME_KEEP")) {
        std::error_code failed;
        fs::create_directories(keep, failed);
        fs::copy(storage / "Marovine", keep,
                 fs::copy_options::overwrite_existing | fs::copy_options::recursive, failed);
    }
    std::error_code ignored;
    fs::remove_all(storage, ignored);
    return 0;
}
