#include "app/web/web_main.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/resource_arrival.h"
#include "engine/media/audio_engine.h"
#include "engine/media/deferred_audio_device.h"

namespace firecrew {
namespace {

// Folders the page prepares before main: the packed resources, the settings
// folder backed by the browser's IndexedDB, and a scratch folder for photos
// on their way to the parent.
constexpr const char* kResources = "/assets";
constexpr const char* kSaveDir = "/save";
constexpr const char* kSettingsFile = "/save/settings.txt";
constexpr const char* kPhotoDir = "/photos";

struct FileStamp {
    ino_t ino = 0;
    off_t size = 0;
    time_t mtime = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const char* path) {
    struct stat st {};
    if (::stat(path, &st) != 0) return {};
    return {st.st_ino, st.st_size, st.st_mtime};
}

struct WebLoop {
    RunnerOptions options;
    ApplicationFactory factory;
    std::unique_ptr<Runner> runner;
    bool starting = false;  // the runner's start has steps left
    FileStamp settings;
    bool scripted = false;
};

WebLoop* loop = nullptr;

// The settings store writes a fresh file (a new inode) on every save; copy
// the folder to IndexedDB when that happens, or nothing survives a reload.
void storeSettingsIfChanged() {
    FileStamp now = stampOf(kSettingsFile);
    if (now == loop->settings) return;
    loop->settings = now;
    EM_ASM({
        FS.syncfs(
            false, function(err) { Module._firecrew_web_stored(err ? 0 : 1); });
    });
}

// The run is over (its script's end, or a start that failed): the line the
// page's tests wait for, and the page's own hook.
void reportFinished(int status) {
    std::cout.flush();
    std::printf("firecrew: finished with status %d\n", status);
    std::fflush(stdout);
    emscripten_cancel_main_loop();
    EM_ASM(
        {
            if (Module.firecrewFinished) Module.firecrewFinished($0);
        },
        status);
}

// One step of the runner's start a display frame: the window's graphics and
// the game's launch each hold the page for a while, and in between the
// browser gets its turn (the loading picture keeps moving, a touch is heard).
void stepStart() {
    bool more = false;
    int status = loop->runner->startStep(&more);
    loop->starting = more;
    if (status == kExitOk) return;
    loop->starting = false;
    loop->runner->finish();
    loop->runner.reset();
    reportFinished(status);
}

void startRunner() {
    loop->runner = std::make_unique<Runner>(loop->options, loop->factory);
    loop->runner->setOneFramePerAdvance(!loop->options.headless);
    loop->starting = true;
    stepStart();
}

void frame(void*) {
    if (!loop->runner) return;
    if (loop->starting) {
        stepStart();
        return;
    }
    bool more = loop->runner->advance();
    if (!loop->scripted) storeSettingsIfChanged();
    if (more) return;
    int status = loop->runner->finish();
    loop->runner.reset();
    if (loop->scripted) {
        reportFinished(status);
        return;
    }
    engine::log("web: a page cannot close itself; the game starts again");
    // Not in this frame, but as soon as it is over: a fresh start inside the
    // old run's last frame would meet its leftovers. The closed sound
    // device's queued buffer events are made harmless when it closes
    // (audio_sdl_device.cpp), so there is nothing to wait out.
    emscripten_async_call([](void*) { startRunner(); }, nullptr, 0);
}

}  // namespace

int runWebMain(int argc, char** argv, ApplicationFactory factory,
               const std::string& resourceMarker) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "firecrew: " << parsed.error << "\n";
        // The page says so in its own words: a console line alone leaves a
        // parent looking at an empty page.
        EM_ASM(
            {
                if (Module.firecrewBadOptions) Module.firecrewBadOptions(UTF8ToString($1));
                if (Module.firecrewFinished) Module.firecrewFinished($0);
            },
            kExitScriptError, parsed.error.c_str());
        return kExitScriptError;
    }
    loop = new WebLoop();  // lives as long as the page
    loop->options = parsed.options;
    loop->factory = std::move(factory);
    RunnerOptions& o = loop->options;
    o.resourceMarker = resourceMarker;
    if (o.resources.empty()) o.resources = kResources;
    if (o.configDir.empty()) o.configDir = kSaveDir;
    if (o.storage.empty()) o.storage = kPhotoDir;
    // A script replays on the virtual clock, exactly as the desktop runner
    // does; the page then only shows the console. Watched (?watch=1), it
    // plays in the page instead, one frame a display frame.
    loop->scripted = !o.script.empty();
    const char* watch = std::getenv("FIRECREW_WATCH");
    const bool watched = watch && *watch && std::string(watch) != "0";
    if (loop->scripted && !watched) o.headless = true;
    ::mkdir(kPhotoDir, 0755);
    // The page may still be fetching the packs past the splash; it calls
    // firecrew_web_pack_arrived as each is written into /assets, and fetches
    // the ones it holds back when the game asks.
    for (engine::ResourcePack pack : engine::kResourcePacks) {
        // clang-format off
        const bool pending = EM_ASM_INT({
            const pending = Module.firecrewPendingPacks;
            return pending && pending.indexOf(UTF8ToString($0)) >= 0 ? 1 : 0;
        }, engine::resourcePackName(pack)) != 0;
        // clang-format on
        engine::setResourcesArrived(pack, !pending);
    }
    engine::setResourceRequestHandler([](engine::ResourcePack pack) {
        // clang-format off
        EM_ASM({
            if (Module.firecrewWantPack) Module.firecrewWantPack(UTF8ToString($0));
        }, engine::resourcePackName(pack));
        // clang-format on
    });
    loop->settings = stampOf(kSettingsFile);

    startRunner();
    // 0: the browser's own pace (the display's refresh rate); true: main
    // returns to the browser here and never comes back.
    if (loop->runner) emscripten_set_main_loop_arg(frame, nullptr, 0, true);
    return kExitOk;
}

}  // namespace firecrew

extern "C" {

// The page calls this once the tab is hidden and every listener has heard of
// it (SDL queues its own event for it): a frame now, while the page still
// may run, takes the game's background path (the sound stops, a pause is
// posted) and gets the settings to IndexedDB before the browser maybe drops
// the page. A hidden tab gets no display frames.
EMSCRIPTEN_KEEPALIVE void firecrew_web_page_hidden() {
    using namespace firecrew;
    if (!loop || !loop->runner || loop->starting || loop->scripted) return;
    frame(nullptr);
    storeSettingsIfChanged();
}

// The page wrote one of the packs into /assets.
EMSCRIPTEN_KEEPALIVE void firecrew_web_pack_arrived(const char* name) {
    for (engine::ResourcePack pack : engine::kResourcePacks) {
        if (std::strcmp(engine::resourcePackName(pack), name) != 0) continue;
        engine::log("web: the %s pack has arrived", name);
        engine::setResourcesArrived(pack, true);
        // The music may have been asked for before its file was here.
        engine::AudioEngine::shared().retryMissingMusic();
        return;
    }
    engine::logWarning("web: the page wrote a pack the game does not know (%s)", name);
}

// The child touched the page (or pressed a key, or clicked): from now on the
// browser lets it make sound, and the device opens inside that very event,
// where every browser lets its output start.
EMSCRIPTEN_KEEPALIVE void firecrew_web_sound_allowed() {
    engine::DeferredAudioDevice::allowSound();
}

EMSCRIPTEN_KEEPALIVE void firecrew_web_stored(int ok) {
    if (!ok)
        engine::log(
            "web: the settings could not be stored in the browser; they last until the page "
            "closes");
}
}
