#include "app/runner/runner.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/runner/refusal_box.h"
#include "app/runner/resource_root.h"
#include "app/runner/window_memory.h"
#include "engine/core/application.h"
#include "engine/core/checked_file.h"
#include "engine/core/director.h"
#include "engine/core/drawn_scale_meter.h"
#include "engine/core/event_stream.h"
#include "engine/core/input_queue.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/core/quote.h"
#include "engine/core/ref.h"
#include "engine/core/user_defaults.h"
#include "engine/harness/node_query.h"
#include "engine/media/audio_engine.h"
#include "engine/media/audio_sdl_device.h"
#include "engine/media/deferred_audio_device.h"
#include "engine/media/image_saver.h"
#include "engine/media/resources.h"
#include "engine/media/sdl_canvas.h"
#include "engine/nodes/layer.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/video_driver.h"

#include "host/host_choice.h"
#include "host/host_services.h"

namespace firecrew {
namespace {

constexpr double kStep = 1.0 / 60;

// Seconds are bounded by the script's parser; the clamp keeps the
// conversion defined whatever reaches here.
long framesFor(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<long>(std::ceil(std::min(seconds, kMaxCommandSeconds) / kStep - 1e-9));
}

// A command as the messages echo it: a long selector is cut short, and a
// byte outside printable ASCII shows as \xHH, so that an invisible mark in
// a [text=...] explains why nothing matched.
std::string shortText(const std::string& text) {
    constexpr size_t kShown = 80;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c <= 0x7e) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    if (text.size() > kShown) out += "...";
    return out;
}

std::string pointText(engine::Vec2 p) {
    return "(" + engine::jsonNumber(p.x) + ", " + engine::jsonNumber(p.y) + ")";
}

std::string joined(const std::vector<std::string>& items, size_t limit) {
    std::string out;
    for (size_t i = 0; i < items.size() && i < limit; ++i) {
        if (i) out += ", ";
        out += items[i];
    }
    if (items.size() > limit) out += ", ... (" + std::to_string(items.size() - limit) + " more)";
    return out.empty() ? "nothing" : out;
}

}  // namespace

Runner::Runner(RunnerOptions options, ApplicationFactory factory, RunnerStreams streams)
    : options_(std::move(options)),
      factory_(std::move(factory)),
      in_(streams.in ? *streams.in : std::cin),
      out_(streams.out ? *streams.out : std::cout),
      err_(streams.err ? *streams.err : std::cerr) {}

Runner::~Runner() {
    tearDown();
}

int Runner::run() {
    if (options_.version) {
        out_ << "firecrew " << FIRECREW_VERSION << "\n";
        return kExitOk;
    }
    if (options_.help) {
        out_ << usageText() << foldersText();
        return kExitOk;
    }
    if (start() != kExitOk) return finish();
    while (advance()) {
    }
    return finish();
}

std::string Runner::foldersText() const {
    std::string settings =
        options_.configDir.empty()
            ? engine::UserDefaults::shared().filePath()
            : options_.configDir + "/" +
                  std::filesystem::path(engine::UserDefaults::shared().filePath())
                      .filename()
                      .string();
    std::string text = "Settings are kept in " + settings + "\n";
#if !defined(__EMSCRIPTEN__)
    text += "Photos are saved in " + host::DesktopHost::photoFolderFor(options_.storage) + "\n";
#endif
    return text;
}

int Runner::start() {
    bool more = true;
    int status = kExitOk;
    while (more && status == kExitOk) status = startStep(&more);
    return status;
}

int Runner::startStep(bool* more) {
    using Step = int (Runner::*)();
    static constexpr Step kSteps[] = {&Runner::setUpRun, &Runner::openPlatform,
                                      &Runner::launchGame};
    constexpr size_t kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);
    // Past the last step, or past one that failed: nothing more to take.
    if (startSteps_ >= kStepCount || (startSteps_ > 0 && status_ != kExitOk)) {
        *more = false;
        return status_;
    }
    if (startSteps_ == 0) {
        started_ = false;
        nextCommand_ = 0;
        waitingFrames_ = 0;
    }
    status_ = (this->*kSteps[startSteps_++])();
    *more = status_ == kExitOk && startSteps_ < kStepCount;
    started_ = status_ == kExitOk && !*more;
    return status_;
}

bool Runner::advance() {
    if (!started_ || status_ != kExitOk) return false;
    if (waitingFrames_ > 0) {
        --waitingFrames_;
        return stepFrame();
    }
    if (nextCommand_ < script_.commands.size()) {
        if (stopped_) return false;
        const Command& command = script_.commands[nextCommand_++];
        if (oneFramePerAdvance_ && (command.op == Op::Wait || command.op == Op::Frames)) {
            waitingFrames_ = command.op == Op::Wait ? framesFor(command.numbers[0])
                                                    : static_cast<long>(command.numbers[0]);
            return true;
        }
        status_ = execute(command);
        return status_ == kExitOk && command.op != Op::Quit && !stopped_;
    }
    // Without a script the game runs until time is up or it ends by itself.
    if (options_.script.empty()) return stepFrame();
    return false;
}

int Runner::finish() {
    if (started_ && status_ == kExitOk) status_ = eventsStatus();
    tearDown();
    started_ = false;
    if (!options_.frameStats.empty() && !frameStats_.write(options_.frameStats)) {
        err_ << "firecrew: cannot write the frame stats file " << options_.frameStats << "\n";
        if (status_ == kExitOk) status_ = kExitExpectationFailed;
    }
    if (!options_.drawnScales.empty()) {
        std::ofstream out(options_.drawnScales);
        for (const auto& [file, scale] : drawnScales_) out << file << " " << scale << "\n";
        if (!out) {
            err_ << "firecrew: cannot write the drawn scales file " << options_.drawnScales << "\n";
            if (status_ == kExitOk) status_ = kExitExpectationFailed;
        }
    }
    return status_;
}

int Runner::eventsStatus() {
    if (!eventsFailed_) return kExitOk;
    std::string target =
        options_.events == "-" ? "standard output" : "the events file " + options_.events;
    err_ << "firecrew: writing events to " << target << " failed at t=" << engine::jsonNumber(time_)
         << " (is the disk full?); the run stopped there\n";
    return kExitScriptError;
}

int Runner::readScript(std::string& text) {
    auto tooLarge = [&](const std::string& size) {
        err_ << options_.script << ": the script is " << size << "; at most " << kMaxScriptBytes
             << " are read\n";
        return kExitScriptError;
    };
    if (options_.script == "-") {
        std::vector<char> buffer(65536);
        while (text.size() <= kMaxScriptBytes && in_) {
            in_.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            text.append(buffer.data(), static_cast<size_t>(in_.gcount()));
        }
        if (in_.bad()) {
            err_ << "firecrew: cannot read the script from standard input\n";
            return kExitScriptError;
        }
        // The rest is never read, so its size is not known.
        if (text.size() > kMaxScriptBytes)
            return tooLarge("more than " + engine::byteSizeText(kMaxScriptBytes));
        return kExitOk;
    }
    // A named script is a regular file; a pipe comes through "-".
    engine::CheckedFile file(options_.script, engine::FileKind::Script);
    if (file.ok()) file.readAll(text);
    if (file.tooLarge())
        return tooLarge(file.size() > kMaxScriptBytes
                            ? std::to_string(file.size()) + " bytes"
                            : "more than " + engine::byteSizeText(kMaxScriptBytes));
    if (!file.ok()) {
        if (file.problem().rfind("is a folder", 0) == 0) {
            err_ << "firecrew: the script " << options_.script << " is a folder, not a file\n";
        } else {
            err_ << "firecrew: cannot read the script " << options_.script << ": it "
                 << file.problem();
            if (!file.missing() && file.problem().find("not a regular file") != std::string::npos)
                err_ << " (a pipe is read with --script -)";
            err_ << "\n";
        }
        return kExitScriptError;
    }
    return kExitOk;
}

engine::Rect Runner::frameInWorld() const {
    // The frame's corners, not the design's visible part: with a policy
    // that shows bars, a finger can touch the bars too.
    const engine::Screen& screen = engine::Director::shared().screen();
    engine::Size frame = screen.frameSize();
    engine::Vec2 a = screen.frameToWorld({0, frame.height});
    engine::Vec2 b = screen.frameToWorld({frame.width, 0});
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

std::string Runner::offscreenProblem(const Command& command, engine::Vec2 p,
                                     const char* what) const {
    if (command.offscreenTouches) return {};
    // A finger on the frame's last pixel is a hair short of the edge; the
    // edge itself is as far as a finger goes.
    constexpr float kEdge = 0.01f;
    engine::Rect area = frameInWorld();
    if (p.x >= area.minX() - kEdge && p.x <= area.maxX() + kEdge && p.y >= area.minY() - kEdge &&
        p.y <= area.maxY() + kEdge) {
        return {};
    }
    return std::string(what) + pointText(p) + " is outside the visible area x " +
           engine::jsonNumber(area.minX()) + " to " + engine::jsonNumber(area.maxX()) + ", y " +
           engine::jsonNumber(area.minY()) + " to " + engine::jsonNumber(area.maxY()) +
           " (\"offscreen-touches on\" allows it)";
}

int Runner::checkTouchesFit() {
    for (const Command& command : script_.commands) {
        // After a change of shape the visible area is another; those touches
        // are checked when they run.
        if (command.op == Op::Resize || command.op == Op::Rotate) break;
        for (engine::Vec2 p : touchPoints(command)) {
            if (std::string problem = offscreenProblem(command, p, "the touch at ");
                !problem.empty()) {
                err_ << options_.script << ":" << command.line << ": " << shortText(command.text)
                     << ": " << problem << "\n";
                return kExitScriptError;
            }
        }
    }
    return kExitOk;
}

int Runner::setUpRun() {
    if (!options_.script.empty()) {
        std::string text;
        if (int status = readScript(text); status != kExitOk) return status;
        script_ = parseScript(text);
        if (script_.error) {
            err_ << options_.script << ":";
            if (script_.error->line > 0) err_ << script_.error->line << ":";
            err_ << " " << script_.error->message << "\n";
            return kExitScriptError;
        }
    }
    if (options_.headless && options_.script.empty() && !options_.maxSeconds) {
        err_ << "firecrew: --headless needs --script FILE or --max-seconds S (it would run "
                "forever)\n";
        return kExitScriptError;
    }
    if (options_.events == "-") {
        events_ = &out_;
    } else if (!options_.events.empty()) {
        eventsFile_.open(options_.events, std::ios::binary | std::ios::trunc);
        if (!eventsFile_) {
            err_ << "firecrew: cannot write the events file " << options_.events << "\n";
            return kExitScriptError;
        }
        events_ = &eventsFile_;
    }
    if (events_) {
        logListener_ = engine::addLogListener([this](const std::string& line) {
            writeEvent(engine::eventToJson(engine::Event{"log", {{"line", line}}}, {{"t", time_}}));
        });
        eventListener_ = engine::EventStream::shared().addListener([this](const engine::Event& e) {
            writeEvent(engine::eventToJson(e, {{"t", time_}}));
        });
    }

    // The game seeds from the clock at launch unless the override is set.
    engine::setLogLevel(options_.logLevel.value_or(engine::LogLevel::Info));
    engine::Application::setSeedOverride(options_.seed);
    srand48(options_.seed ? *options_.seed : static_cast<long>(std::time(nullptr)));

    // Before any window opens: without its pictures and font the game would
    // be a blank screen.
    ResourceChoice resources = chooseResourceRoot(
        options_.resources, defaultResourceCandidates(programDir()), options_.resourceMarker);
    if (!resources.error.empty()) return refuse(resources.error);
    engine::setResourceRoot(resources.root);
    if (!options_.configDir.empty())
        engine::UserDefaults::shared().setDirectory(options_.configDir);
        // The one place the host is chosen: this program runs on a desktop, or
        // in a browser page.
#ifdef __EMSCRIPTEN__
    host::installHost(host::HostKind::Web, host::DesktopHostOptions{options_.storage});
#else
    host::installHost(host::HostKind::Desktop, host::DesktopHostOptions{options_.storage});
#endif
    return kExitOk;
}

int Runner::openPlatform() {
    engine::Size frame = options_.effectiveFrameSize();
    if (options_.headless) {
        engine::AudioEngine::shared().setDevice(nullptr);
        platform_ = engine::Platform::createHeadless(frame);
    } else {
        engine::WindowOptions window;
        window.frameSize = frame;
        window.fullscreen = options_.fullscreen;
#ifndef __EMSCRIPTEN__
        // The player may resize the window; one opened at the default size
        // fits the screen it is on. (A page's canvas follows the page.)
        window.resizable = true;
        window.fitToScreen = !options_.frameSize;
        // Asked for a size, the player gets it; otherwise the window opens
        // where they left it last time.
        if (!options_.frameSize && !options_.fullscreen)
            window.rememberedSize = rememberedWindowSize().value_or(engine::Size{0, 0});
#endif
        // Timed frames must not include the wait for the display's refresh;
        // the platform then paces itself to 60 a second, outside the timing.
        if (!options_.frameStats.empty()) window.vsync = false;
        engine::WindowProblem problem = engine::WindowProblem::None;
        platform_ = engine::Platform::createWindow(window, &problem);
        if (problem == engine::WindowProblem::NoDisplay) {
            // No box either: there is nothing to show it on.
            err_ << "firecrew: no display to open a window on ("
                 << engine::displaysTried(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))
                 << "); without one, run it with --headless --script FILE\n";
            return kExitNoDisplay;
        }
        if (platform_) {
#ifdef __EMSCRIPTEN__
            // A page makes no sound before the child's first touch, and
            // opening the browser's audio output is one of the slowest
            // steps of the start: the device opens at that touch.
            engine::AudioEngine::shared().setDevice(
                std::make_unique<engine::DeferredAudioDevice>(engine::makeSdlAudioDevice));
#else
            engine::AudioEngine::shared().setDevice(engine::makeSdlAudioDevice());
#endif
        }
    }
    if (platform_ && !options_.frameStats.empty()) platform_->setCountsFill(true);
    if (!platform_)
        return refuse(
            "firecrew: cannot open a window (see the lines above); try --headless "
            "--script FILE");
    return kExitOk;
}

int Runner::launchGame() {
    engine::Director& director = engine::Director::shared();
    director.reset();
    director.screen().setFrameSize(platform_->frameSize());
    app_ = factory_ ? factory_() : nullptr;
    if (!app_ || !app_->didFinishLaunching())
        return refuse("firecrew: the game did not start (see the log)");
    if (int status = eventsStatus(); status != kExitOk) return status;
    // The visible area is known once the game has set its design
    // resolution; the written touches are checked before the first frame.
    return checkTouchesFit();
}

int Runner::refuse(const std::string& line) {
    err_ << line << "\n";
    if (options_.refusalBox) showRefusalBox(line);
    return kExitCannotStart;
}

void Runner::tearDown() {
    if (logListener_) engine::removeLogListener(logListener_);
    if (eventListener_) engine::EventStream::shared().removeListener(eventListener_);
    logListener_ = eventListener_ = 0;
    if (!platform_ && !app_) return;
    // A photo still being written is finished first: quitting leaves the
    // whole file or none.
    engine::finishAllSaves();
    // Once, at the end: a window dragged larger changes size many times.
    if (windowSizeToStore_ && !engine::UserDefaults::shared().flush())
        engine::log("window: its size could not be stored for the next start");
    windowSizeToStore_ = false;
    engine::Director::shared().reset();
    app_.reset();
    // The fresh director's objects wait in the pool; let it go of them now,
    // as the pool may be gone before the director at exit.
    engine::AutoreleasePool::shared().drain();
    engine::NotificationCenter::shared().removeEverything();
    engine::AudioEngine::shared().reset();
    engine::Application::setSeedOverride(std::nullopt);
    engine::setLogLevel(engine::LogLevel::Info);
    host::setHostServices(nullptr);
    platform_.reset();
    if (events_) events_->flush();
}

void Runner::writeEvent(const std::string& json) {
    if (!events_ || eventsFailed_) return;
    *events_ << json << '\n';
    events_->flush();  // readers follow the file while the game runs
    // A lost event is a lost record of the run: stop rather than go on
    // and report success.
    if (!*events_) {
        eventsFailed_ = true;
        stopped_ = true;
    }
}

bool Runner::takePlatformEvents() {
    engine::Director& director = engine::Director::shared();
    for (engine::AppEvent e : platform_->pollEvents(*director.inputQueue(), director.screen())) {
        if (e == engine::AppEvent::Quit) stopped_ = true;
        if (e != engine::AppEvent::Resized) continue;
        director.changeFrameSize(platform_->frameSize());
#ifndef __EMSCRIPTEN__
        // A page's size is the browser's; a fullscreen window's the screen's.
        if (!platform_->headless() && !options_.fullscreen) {
            rememberWindowSize(platform_->windowSize());
            windowSizeToStore_ = true;
        }
#endif
    }
    return !stopped_;
}

bool Runner::stepFrame() {
    if (stopped_) return false;
    if (options_.maxSeconds && time_ + 1e-9 >= *options_.maxSeconds) {
        stopped_ = true;
        return false;
    }
    engine::Director& director = engine::Director::shared();
    if (!takePlatformEvents()) return false;
    // Events during the frame carry the time the frame reaches, as the
    // director's timers do.
    ++frames_;
    double dt = kStep;
    if (!options_.headless && options_.script.empty()) {
        // Played by hand in a window: game time follows the wall clock, so a
        // slow frame does not slow the game down; a long stall (a dragged
        // window) counts as a tenth of a second at most.
        double now = platform_->now();
        if (lastClock_ > 0) dt = std::clamp(now - lastClock_, 0.0, 0.1);
        lastClock_ = now;
        time_ += dt;
    } else {
        // Scripts speak in game time: whole fixed frames, replayable.
        time_ = static_cast<double>(frames_) * kStep;
    }
    const double started = options_.frameStats.empty() ? 0 : platform_->now();
    director.step(static_cast<float>(dt));
    platform_->present(director);
    if (!options_.drawnScales.empty()) measureDrawnScales(director);
    if (!options_.frameStats.empty()) {
        // The window times its frame; the fill is counted outside the timing.
        const double seconds = platform_->now() - started;
        const engine::Size frame = director.screen().frameSize();
        const double pixels = static_cast<double>(frame.width) * frame.height;
        engine::FillTally fill = platform_->lastFrameFill();
        if (pixels > 0) {
            fill.opaque /= pixels;
            fill.blended /= pixels;
            fill.additive /= pixels;
        }
        frameStats_.add(engine::sceneName(director.runningScene()), director.isFading(), seconds,
                        fill);
    }
    platform_->waitForNextFrame();
    if (director.hasEnded()) stopped_ = true;
    return !stopped_;
}

void Runner::measureDrawnScales(engine::Director& director) {
    const engine::Screen& screen = director.screen();
    const engine::Size frame = screen.frameSize();
    engine::DrawnScaleMeter meter(engine::SdlCanvas::screenMapping(screen));
    const engine::Vec2 low = screen.frameToWorld({0, frame.height});
    const engine::Vec2 high = screen.frameToWorld({frame.width, 0});
    meter.setVisibleArea(engine::Rect{low.x, low.y, high.x - low.x, high.y - low.y});
    director.drawFrame(meter);
    for (const auto& [file, scale] : meter.largest())
        drawnScales_[file] = std::max(drawnScales_[file], scale);
}

bool Runner::stepFrames(long n) {
    for (long i = 0; i < n; ++i) {
        if (!stepFrame()) return false;
    }
    return true;
}

void Runner::gesture(const std::function<engine::Vec2(double)>& path, double seconds) {
    engine::InputQueue& input = *engine::Director::shared().inputQueue();
    input.touchDown(0, path(0));
    // Time running out ends the gesture where it is: no more moves are
    // queued for frames that will never come.
    if (!stepFrame()) return;
    long steps = std::max(1L, framesFor(seconds));
    for (long i = 1; i <= steps; ++i) {
        input.touchMove(0, path(static_cast<double>(i) / static_cast<double>(steps)));
        if (!stepFrame()) return;
    }
    input.touchUp(0, path(1));
    stepFrame();
}

int Runner::failure(const Command& command, const std::string& what, int status) {
    err_ << "line " << command.line << ": " << shortText(command.text) << ": " << what << "\n";
    return status;
}

int Runner::execute(const Command& c) {
    engine::Director& director = engine::Director::shared();
    engine::InputQueue& input = *director.inputQueue();
    auto point = [&](size_t i) {
        return engine::Vec2{static_cast<float>(c.numbers[i]), static_cast<float>(c.numbers[i + 1])};
    };
    // The visible area may have changed since the check before the start.
    for (engine::Vec2 p : touchPoints(c)) {
        if (std::string problem = offscreenProblem(c, p, "the touch at "); !problem.empty())
            return failure(c, problem, kExitScriptError);
    }
    switch (c.op) {
        case Op::Wait:
            stepFrames(framesFor(c.numbers[0]));
            break;
        case Op::Frames:
            stepFrames(std::clamp(static_cast<long>(c.numbers[0]), 0L, kMaxFrames));
            break;
        case Op::Tap:
            input.touchDown(0, point(0));
            if (stepFrame()) input.touchUp(0, point(0));
            stepFrame();
            break;
        case Op::Down:
            input.touchDown(0, point(0));
            stepFrame();
            break;
        case Op::Move:
            input.touchMove(0, point(0));
            stepFrame();
            break;
        case Op::Up:
            input.touchUp(0, point(0));
            stepFrame();
            break;
        case Op::Drag: {
            engine::Vec2 from = point(0), to = point(2);
            gesture([&](double f) { return from + (to - from) * static_cast<float>(f); },
                    c.numbers[4]);
            break;
        }
        case Op::DragNode: {
            engine::Node* node = engine::findNode(c.selector);
            if (!node && c.ifPresent) break;
            if (!node)
                return failure(c, "no visible node matches; visible: " +
                                      joined(engine::describeVisibleNodes(), 40));
            engine::Rect box = engine::worldBoundingBox(node);
            engine::Vec2 from{box.midX(), box.midY()};
            engine::Vec2 to = from + engine::Vec2{static_cast<float>(c.numbers[0]),
                                                  static_cast<float>(c.numbers[1])};
            std::string start = "the centre of " + engine::describeNode(node) + " at ";
            if (std::string problem = offscreenProblem(c, from, start.c_str()); !problem.empty())
                return failure(c, problem, kExitScriptError);
            // A finger sliding off the screen stops at its edge: so does the
            // drag's end (the line from a point inside to it stays inside).
            if (!c.offscreenTouches) {
                engine::Rect area = frameInWorld();
                to = {std::clamp(to.x, area.minX(), area.maxX()),
                      std::clamp(to.y, area.minY(), area.maxY())};
            }
            gesture([&](double f) { return from + (to - from) * static_cast<float>(f); },
                    c.numbers[2]);
            break;
        }
        case Op::TurnNode: {
            engine::Node* node = engine::findNode(c.selector);
            if (!node && c.ifPresent) break;
            if (!node)
                return failure(c, "no visible node matches; visible: " +
                                      joined(engine::describeVisibleNodes(), 40));
            // A finger a third of the way in from the box's nearer side, going
            // round the centre: positive degrees turn clockwise on screen.
            engine::Rect box = engine::worldBoundingBox(node);
            engine::Vec2 centre{box.midX(), box.midY()};
            float radius = std::min(box.size.width, box.size.height) / 3;
            auto at = [&](double degrees) {
                double a = (90.0 - degrees) * 3.14159265358979 / 180.0;
                return centre + engine::Vec2{static_cast<float>(radius * std::cos(a)),
                                             static_cast<float>(radius * std::sin(a))};
            };
            // The circle's box is on screen, so every point of the turn is.
            std::string what = "the turn round " + engine::describeNode(node) + " reaching ";
            for (engine::Vec2 p :
                 {centre + engine::Vec2{-radius, -radius}, centre + engine::Vec2{radius, radius}}) {
                if (std::string problem = offscreenProblem(c, p, what.c_str()); !problem.empty())
                    return failure(c, problem, kExitScriptError);
            }
            gesture([&](double f) { return at(c.numbers[0] * f); }, c.numbers[1]);
            break;
        }
        case Op::TapNode: {
            engine::Node* node = engine::findNode(c.selector);
            if (!node && c.ifPresent) break;
            if (!node)
                return failure(c, "no visible node matches; visible: " +
                                      joined(engine::describeVisibleNodes(), 40));
            engine::Rect box = engine::worldBoundingBox(node);
            engine::Vec2 centre{box.midX(), box.midY()};
            std::string what = "the centre of " + engine::describeNode(node) + " at ";
            if (std::string problem = offscreenProblem(c, centre, what.c_str()); !problem.empty())
                return failure(c, problem, kExitScriptError);
            input.touchDown(0, centre);
            if (stepFrame()) input.touchUp(0, centre);
            stepFrame();
            break;
        }
        case Op::Tilt:
            // A script that tilts plays a device with a motion sensor.
            input.tiltSource(engine::TiltSource::Sensor);
            input.acceleration({c.numbers[0], c.numbers[1], 0, time_});
            stepFrame();
            break;
        case Op::Back:
            input.backKey();
            stepFrame();
            break;
        case Op::Background:
            input.enterBackground();
            stepFrame();
            break;
        case Op::Foreground:
            input.enterForeground();
            stepFrame();
            break;
        // No frame passes: the stage is laid out again before the next line,
        // so what follows sees the same moment of the game on another shape.
        case Op::Resize:
            platform_->requestFrameSize(
                {static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])});
            takePlatformEvents();
            break;
        case Op::Rotate: {
            const engine::Size frame = platform_->frameSize();
            platform_->requestFrameSize({frame.height, frame.width});
            takePlatformEvents();
            break;
        }
        case Op::Screenshot:
            if (!platform_->screenshot(director, c.argument))
                return failure(c, "could not write the picture (see the log)");
            break;
        case Op::Dump: {
            std::string json = engine::dumpStageJson(time_);
            if (c.argument == "-") {
                out_ << json;
                out_.flush();
                if (!out_) return failure(c, "could not write the dump to standard output");
                break;
            }
            std::ofstream file(c.argument, std::ios::binary | std::ios::trunc);
            file << json;
            file.close();
            if (!file) return failure(c, "could not write " + c.argument);
            break;
        }
        case Op::Expect:
            if (!engine::findNode(c.selector))
                return failure(c, "no visible node matches; visible: " +
                                      joined(engine::describeVisibleNodes(), 40));
            break;
        case Op::ExpectNot: {
            std::vector<engine::Node*> found = engine::findNodes(c.selector);
            if (!found.empty()) {
                std::vector<std::string> names;
                for (engine::Node* n : found) names.push_back(engine::describeNode(n));
                return failure(c, "found " + joined(names, 10));
            }
            break;
        }
        case Op::ExpectScene: {
            std::string name = engine::sceneName(director.runningScene());
            if (name != c.argument)
                return failure(c, "the scene is " + (name.empty() ? std::string("(none)") : name));
            break;
        }
        case Op::OffscreenTouches:  // read by the parser, into each command
        case Op::Quit:
            break;
    }
    return kExitOk;
}

int runMain(int argc, char** argv, ApplicationFactory factory, const std::string& resourceMarker) {
#ifdef M_MMAP_THRESHOLD
    // Pictures come and go with their scenes in blocks of megabytes. Left to
    // itself the allocator raises its threshold after the first such block is
    // freed and serves the next ones from a heap it never gives back; fixed,
    // every picture's pixels go back to the system when it is let go.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "firecrew: " << parsed.error << "\n" << usageText();
        return kExitScriptError;
    }
    parsed.options.resourceMarker = resourceMarker;
    // Headless runs are scripted: whoever started them reads the error stream.
    parsed.options.refusalBox = !parsed.options.headless && startedWithoutTerminal();
    Runner runner(parsed.options, std::move(factory));
    return runner.run();
}

}  // namespace firecrew
