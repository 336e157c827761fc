/*
 * Drives the shared director by hand: setUp resets it and gives it a screen shape, each input call
 * queues its input and steps one frame, and the lookup calls read whatever is on stage afterwards.
 * Time moves in stepFrame alone, which run, launch, advance and the input calls all go through.
 * Listeners added in setUp collect log lines and events until the destructor removes them. The
 * director, event stream, settings and notification centre are shared by the whole process, so one
 * harness must be gone before the next is made.
 */
#include "engine/harness/test_harness.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/input_queue.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "engine/core/user_defaults.h"
#include "engine/harness/node_query.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/node.h"

#if __has_include("engine/media/resources.h") && __has_include("engine/media/audio_engine.h")
#include "engine/media/audio_engine.h"
#include "engine/media/resources.h"
// Defined only when both media headers exist. It guards the audio and resource calls in setUp and
// the destructor, so the harness also builds without them.
#define FIRECREW_HARNESS_HAS_MEDIA 1
#endif

namespace engine {

namespace {
// One harness at a time: a harness torn down after the next one was made
// resets the director under it, and the later harness then runs at the
// default shape without a word.
int liveHarnesses = 0;
}  // namespace

TestHarness::TestHarness() : TestHarness(HarnessOptions{}) {}

TestHarness::TestHarness(HarnessOptions options) : options_(std::move(options)) {
    // The test sees the count from before the increment: the first harness reads 0 and goes on, a
    // second one alive beside it reads 1 and stops the process.
    if (liveHarnesses++ > 0) {
        std::fprintf(stderr,
                     "TestHarness: made while another one is alive; drop the first one before "
                     "making the next (its teardown resets the director)\n");
        std::abort();
    }
    setUp();
}

void TestHarness::setUp() {
    // Written as !(step > 0) so that NaN is caught too. drag and advance divide by the step, so it
    // has to be positive and finite from here on.
    if (!(options_.step > 0) || !std::isfinite(options_.step)) options_.step = 1.0 / 60;
    // Both listeners capture this, so the destructor must remove them before the object goes. They
    // are added ahead of the director's reset and therefore hear what is logged during the rest of
    // setUp.
    logListener_ = addLogListener([this](const std::string& line) { log_.push_back(line); });
    eventListener_ = EventStream::shared().addListener([this](const Event& e) {
        // The time goes in front and the event's own fields follow in their order.
        Event stamped{e.kind, {{"t", time_}}};
        stamped.fields.insert(stamped.fields.end(), e.fields.begin(), e.fields.end());
        events_.push_back(std::move(stamped));
    });
    if (options_.quietLog) setLogToStderr(false);

    std::string config = options_.configDir;
    if (config.empty()) {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/firecrew-harness-XXXXXX";
        if (const char* made = mkdtemp(pattern)) {
            // Set only for a folder made here. It stays empty for a caller's folder or after a
            // failure, and that is how the destructor knows there is nothing to delete.
            ownedConfigDir_ = made;
            config = ownedConfigDir_;
        } else {
            logWarning(
                "TestHarness: cannot make a temporary settings folder; using the current "
                "directory");
            config.assign(1, '.');  // (a plain "." trips a GCC 12 false warning)
        }
    }
    UserDefaults::shared().setDirectory(config);
#ifdef FIRECREW_HARNESS_HAS_MEDIA
    if (!options_.resourceDir.empty()) setResourceRoot(options_.resourceDir);
    AudioEngine::shared().reset();  // silent, nothing playing
#endif

    Director& d = Director::shared();
    // The reset brings back the default screen shape, so both sizes have to be set after it.
    d.reset();
    d.screen().setFrameSize(options_.frameSize);
    d.screen().setDesignResolution(options_.designResolution, options_.policy);
}

TestHarness::~TestHarness() {
    --liveHarnesses;
    // The listeners are still attached at this point, so anything logged while the scenes are torn
    // down still reaches log_ and events_.
    Director::shared().reset();
    // The fresh director's objects wait in the pool; the pool may be gone
    // before the director at exit.
    AutoreleasePool::shared().drain();
    NotificationCenter::shared().removeEverything();
#ifdef FIRECREW_HARNESS_HAS_MEDIA
    AudioEngine::shared().reset();
#endif
    // The override is shared by the process; left in place it would carry over into the next
    // harness.
    Application::setSeedOverride(std::nullopt);
    removeLogListener(logListener_);
    EventStream::shared().removeListener(eventListener_);
    if (options_.quietLog) setLogToStderr(true);
    if (!ownedConfigDir_.empty()) {
        // With an error code, remove_all reports a file system failure instead of throwing from
        // the destructor. The result is ignored.
        std::error_code ec;
        std::filesystem::remove_all(ownedConfigDir_, ec);
        // Point the store away from the folder we just deleted.
        UserDefaults::shared().setDirectory(ownedConfigDir_);
    }
}

Director& TestHarness::director() {
    return Director::shared();
}

void TestHarness::stepFrame() {
    // Events during the frame carry the time the frame reaches.
    ++frames_;
    // Multiplied from the frame count instead of summed, so rounding errors do not pile up over a
    // long run.
    time_ = static_cast<double>(frames_) * options_.step;
    Director::shared().step(static_cast<float>(options_.step));
}

void TestHarness::run(Scene* scene) {
    Director::shared().runWithScene(scene);
    stepFrame();
}

bool TestHarness::launch(Application& app) {
    bool ok = app.didFinishLaunching();
    // The frame is stepped even when launching returned false.
    stepFrame();
    return ok;
}

void TestHarness::down(float x, float y, int id) {
    Director::shared().inputQueue()->touchDown(id, {x, y});
    stepFrame();
}

void TestHarness::move(float x, float y, int id) {
    Director::shared().inputQueue()->touchMove(id, {x, y});
    stepFrame();
}

void TestHarness::up(float x, float y, int id) {
    Director::shared().inputQueue()->touchUp(id, {x, y});
    stepFrame();
}

void TestHarness::cancel(int id) {
    Director::shared().inputQueue()->touchCancel(id);
    stepFrame();
}

void TestHarness::tap(float x, float y, int id) {
    down(x, y, id);
    up(x, y, id);
}

void TestHarness::drag(Vec2 from, Vec2 to, double seconds, int id) {
    down(from.x, from.y, id);
    // At 1/60 a drag of 0.5 seconds makes 30 moves, or 32 frames with the down and the up. The
    // 1e-9 keeps a quotient just above 30 through rounding from becoming 31. At least one move is
    // made, so a drag of 0 seconds still travels.
    long steps = std::max(1L, static_cast<long>(std::ceil(seconds / options_.step - 1e-9)));
    // Counting starts at 1 because the down has already put the finger at the start point; the
    // last move has f equal to 1.
    for (long i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(steps);
        move(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, id);
    }
    up(to.x, to.y, id);
}

bool TestHarness::tapNode(const std::string& selector) {
    Node* node = find(selector);
    if (!node) {
        logWarning("TestHarness::tapNode: no visible node matches %s", selector.c_str());
        return false;
    }
    // Taps a point on the stage, not the node as such, so true means a node was found and its
    // centre tapped, not that it reacted. The tap may change the stage, so node is not used after
    // it.
    tap(centreOf(node));
    return true;
}

void TestHarness::back() {
    Director::shared().inputQueue()->backKey();
    stepFrame();
}

void TestHarness::menu() {
    Director::shared().inputQueue()->menuKey();
    stepFrame();
}

void TestHarness::tilt(double ax, double ay, double az) {
    // Readings come from a motion sensor.
    Director::shared().inputQueue()->tiltSource(TiltSource::Sensor);
    // Stamped with the time already reached; stepFrame then moves the clock on by one step. The
    // source and the reading are queued together and share that one frame.
    Director::shared().inputQueue()->acceleration({ax, ay, az, time_});
    stepFrame();
}

void TestHarness::tiltSource(TiltSource source) {
    Director::shared().inputQueue()->tiltSource(source);
    stepFrame();
}

void TestHarness::background() {
    Director::shared().inputQueue()->enterBackground();
    stepFrame();
}

void TestHarness::foreground() {
    Director::shared().inputQueue()->enterForeground();
    stepFrame();
}

void TestHarness::advance(double seconds) {
    // This form turns away NaN as well as zero and negative times.
    if (!(seconds > 0)) return;
    // Rounds up to whole frames: at 1/60, 1.0 second is 60 frames and 0.02 is 1.2, so 2 frames.
    long n = static_cast<long>(std::ceil(seconds / options_.step - 1e-9));
    for (long i = 0; i < n; ++i) stepFrame();
}

void TestHarness::frames(int n) {
    for (int i = 0; i < n; ++i) stepFrame();
}

namespace {

// The warning goes to the log, so a test can find a bad selector through logContains.
std::optional<Selector> parseOrLog(const std::string& selector) {
    std::string error;
    auto parsed = parseSelector(selector, &error);
    if (!parsed) logWarning("TestHarness: %s", error.c_str());
    return parsed;
}

}  // namespace

Node* TestHarness::find(const std::string& selector) const {
    auto parsed = parseOrLog(selector);
    // A malformed selector and one without a match both give null; only the log tells them apart.
    return parsed ? findNode(*parsed) : nullptr;
}

std::vector<Node*> TestHarness::findAll(const std::string& selector) const {
    auto parsed = parseOrLog(selector);
    return parsed ? findNodes(*parsed) : std::vector<Node*>{};
}

std::vector<Node*> TestHarness::findAllIncludingHidden(const std::string& selector) const {
    auto parsed = parseOrLog(selector);
    return parsed ? findNodes(*parsed, false) : std::vector<Node*>{};
}

// The centre of the box is also the centre of the node's content, even when the node is rotated.
Vec2 TestHarness::centreOf(const Node* node) {
    Rect box = worldBoundingBox(node);
    return {box.midX(), box.midY()};
}

std::string TestHarness::sceneName() const {
    // The engine:: prefix is needed, as the member of the same name would otherwise hide the free
    // function.
    return engine::sceneName(Director::shared().runningScene());
}

std::string TestHarness::dump() const {
    return dumpStageJson(time_);
}

// Each line is searched on its own, so text that runs over two lines is not found.
bool TestHarness::logContains(const std::string& text) const {
    for (auto& line : log_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::vector<Event> TestHarness::events(const std::string& kind) const {
    std::vector<Event> out;
    for (auto& e : events_)
        if (e.kind == kind) out.push_back(e);
    return out;
}

int TestHarness::countEvents(const std::string& kind, const std::string& field,
                             const std::string& value) const {
    int n = 0;
    for (auto& e : events_)
        if (e.kind == kind && e.text(field) == value) ++n;
    return n;
}

// The clock and frame count go on unchanged, so later events keep the same time base.
void TestHarness::clearLogAndEvents() {
    log_.clear();
    events_.clear();
}

}  // namespace engine
