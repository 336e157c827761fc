/*
 * Runs the Runner on short scripts against a small test game and checks the exit status, the
 * messages, the emitted events, the touches and the time reached. The fixture's run() parses
 * options, feeds the script through a string stream and hands the Runner a factory for TestApp;
 * TestApp shows HomeLayer, which writes what it receives into the Seen that g_seen points to.
 * SetUp has to set that pointer before a game is made. Where FIRECREW_BINARY is defined, further
 * tests start the built program through a shell, and others feed frame times straight into
 * FrameStats.
 */
#include "app/runner/runner.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/core/user_defaults.h"
#include "engine/media/image_file.h"
#include "engine/media/image_saver.h"
#include "engine/nodes/layer.h"
#include "tests/fixtures/odd_files.h"

namespace firecrew {
namespace {

namespace fs = std::filesystem;

// What the test game saw, for the assertions.
struct Seen {
    std::vector<std::string> touches;
    std::vector<double> tilts;
    std::vector<std::string> app;
    std::optional<long> seedAtLaunch;
    std::string configDir;
};
// Points to the running fixture's Seen and is null between tests. HomeLayer and TestApp follow it
// without a check, so they may run only between SetUp and TearDown.
Seen* g_seen = nullptr;

class Button : public engine::Node {
  public:
    // The node is passed to autorelease before it is returned, so callers attach it to a parent
    // and do not delete it. The size of 100 by 40 is what the coordinates in the tests are worked
    // out from.
    static Button* make() {
        auto* b = new Button;
        b->init();
        b->setContentSize({100, 40});
        b->autorelease();
        return b;
    }
    const char* className() const override { return "Button"; }
    std::string imageFile() const override { return "UI/play.png"; }
};

// Home: a button at (200, 300)-(300, 340); tapping it fades to the next layer.
class HomeLayer : public engine::Layer, public engine::KeypadHandler {
  public:
    static HomeLayer* make() {
        auto* l = new HomeLayer;
        l->init();
        l->autorelease();
        return l;
    }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setAccelerometerEnabled(true);
        Button* b = Button::make();
        // With the anchor at the corner, position (200, 300) and size 100 by 40 give a box centred
        // on (250, 320). The random term is lrand48() % 1, which is 0 for every draw, so the tests
        // may tap that point under any seed.
        b->setAnchor({0, 0});
        // A random spot a seeded run repeats.
        b->setPosition(200 + static_cast<float>(lrand48() % 1), 300);
        // The last argument is the tag a script selects the node by: 5 here is #5 in tap-node #5.
        addChild(b, 0, 5);
        star_ = Button::make();
        // x falls in 0 to 999 and y in 0 to 699, drawn after seedRandom() has run. This is what
        // makes the dumps of two different seeds differ.
        star_->setPosition(static_cast<float>(lrand48() % 1000),
                           static_cast<float>(lrand48() % 700));
        addChild(star_, 1, 9);
        // Inside the design, above what a 16:9 frame shows (y 96 to 672).
        Button* high = Button::make();
        // The box runs from (400, 740) to (500, 780), so its centre (450, 760) is visible on a 4:3
        // frame, whose top is 768, and hidden on a 16:9 one, whose top is 672.
        high->setAnchor({0, 0});
        high->setPosition(400, 740);
        addChild(high, 0, 8);
        return true;
    }
    void enter() override {
        Layer::enter();
        engine::Director::shared().keypadDispatcher()->addHandler(this);
    }
    // Mirrors enter() in reverse: the handler goes before the base class leaves, so the key
    // dispatcher has no entry for a layer that is no longer shown.
    void exit() override {
        engine::Director::shared().keypadDispatcher()->removeHandler(this);
        Layer::exit();
    }
    void backKeyPressed() override { engine::Director::shared().end(); }
    bool touchBegan(engine::Touch* t) override {
        g_seen->touches.push_back("began " + point(t->location()));
        return true;
    }
    void touchMoved(engine::Touch* t) override {
        g_seen->touches.push_back("moved " + point(t->location()));
    }
    void touchEnded(engine::Touch* t) override;
    void accelerated(const engine::Acceleration& a) override { g_seen->tilts.push_back(a.x); }
    const char* className() const override { return "HomeLayer"; }

    // Default stream formatting keeps six significant digits and drops trailing zeros, so 10
    // prints as 10 and 333.33333 as 333.333. The expected touch strings depend on it.
    static std::string point(engine::Vec2 p) {
        std::ostringstream s;
        s << p.x << "," << p.y;
        return s.str();
    }

  private:
    Button* star_ = nullptr;
};

class NextLayer : public engine::Layer {
  public:
    const char* className() const override { return "NextLayer"; }
};

// The touch is recorded before the box test, so taps beside the button are seen as well. Inside
// it, the log line, the notification and the scene change follow in that order within one call,
// and their events carry the same time. The fade lasts half a second.
void HomeLayer::touchEnded(engine::Touch* t) {
    g_seen->touches.push_back("ended " + point(t->location()));
    // Repeats the box that HomeLayer::init() gives button #5; move one and the other has to move
    // too.
    engine::Rect button{200, 300, 100, 40};
    if (!button.contains(t->location())) return;
    engine::log("tapped play");
    engine::NotificationCenter::shared().post("Notify_Pause");
    auto* next = new NextLayer;
    next->init();
    next->autorelease();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(next);
    engine::Director::shared().replaceScene(scene, 0.5f, {0, 0, 0});
}

class TestApp : public engine::Application {
  public:
    explicit TestApp(bool launches = true) : launches_(launches) {}
    // The seed override and settings folder are noted first, so they are recorded even when the
    // launch is refused. seedRandom() has to precede HomeLayer::make(), whose init() draws the
    // random positions. Returning false makes the runner end with kExitCannotStart.
    bool didFinishLaunching() override {
        g_seen->seedAtLaunch = engine::Application::seedOverride();
        engine::Application::seedRandom();
        g_seen->configDir = engine::UserDefaults::shared().directory();
        if (!launches_) return false;
        engine::Director& d = engine::Director::shared();
        // NoBorder scales the design until it covers the frame and cuts off the rest. For
        // 1920x1080 the scale is the larger of 1920/1024 = 1.875 and 1080/768 = 1.406; 1080/1.875
        // leaves 576 units of height, centred in 768, which is y 96 to 672.
        d.screen().setDesignResolution({1024, 768}, engine::ResolutionPolicy::NoBorder);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(HomeLayer::make());
        d.runWithScene(scene);
        return true;
    }
    void didEnterBackground() override { g_seen->app.push_back("background"); }
    void willEnterForeground() override { g_seen->app.push_back("foreground"); }

  private:
    bool launches_;
};

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_seen = &seen;
        char pattern[] = "/tmp/firecrew-runner-XXXXXX";
        dir = mkdtemp(pattern);
        engine::setLogToStderr(false);
    }
    void TearDown() override {
        engine::setLogToStderr(true);
        g_seen = nullptr;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A headless run of the script on standard input, its events on standard
    // output, then `extra`.
    ParsedOptions scriptOptions(const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {"--headless",
                                         "--script",
                                         "-",
                                         "--events",
                                         "-",
                                         "--config-dir",
                                         (dir / "config").string()};
        // Added last so that a test can give --script or --events a second time; the later value
        // is the one used, as the bad-file cases rely on.
        args.insert(args.end(), extra.begin(), extra.end());
        return parseOptions(args);
    }

    // Runs `script` headless and returns the exit status; events land in
    // `events`, failures in `err`.
    // `events` replaces the standard output the events go to.
    int run(const std::string& script, std::vector<std::string> extra = {}, bool launches = true,
            std::ostream* events = nullptr) {
        ParsedOptions parsed = scriptOptions(extra);
        EXPECT_EQ(parsed.error, "");
        std::istringstream in(script);
        // Output of an earlier run is dropped, so checks after run() see the last game alone. The
        // tilts and application events in seen are not cleared and add up over several runs in one
        // test.
        out.str("");
        err.str("");
        factoryCalls = 0;
        seen.touches.clear();
        Runner runner(
            parsed.options,
            [&, launches] {
                ++factoryCalls;
                return std::make_unique<TestApp>(launches);
            },
            RunnerStreams{&in, events ? events : &out, &err});
        int status = runner.run();
        endTime = runner.time();
        return status;
    }
    // run() with the start taken one step at a time, as a page takes it.
    struct StepRun {
        int status = kExitOk;
        std::vector<int> gamesMadeAfterStep;  // factory calls so far, after each step
        // Starts as true, so a later false can only come from startStep() having written it.
        bool moreAfterTheEnd = true;          // a step asked for past the last
    };
    StepRun runInSteps(const std::string& script, bool launches = true,
                       std::vector<std::string> extra = {}) {
        ParsedOptions parsed = scriptOptions(extra);
        std::istringstream in(script);
        out.str("");
        err.str("");
        factoryCalls = 0;
        Runner runner(
            parsed.options,
            [&, launches] {
                ++factoryCalls;
                return std::make_unique<TestApp>(launches);
            },
            RunnerStreams{&in, &out, &err});
        StepRun result;
        bool more = true;
        // Each step reports through more whether another follows; a failing status ends the loop
        // as well. The factory count after every step shows in which one the game was made.
        while (more && result.status == kExitOk) {
            result.status = runner.startStep(&more);
            result.gamesMadeAfterStep.push_back(factoryCalls);
        }
        runner.startStep(&result.moreAfterTheEnd);
        if (result.status == kExitOk)
            while (runner.advance()) {
            }
        // finish() is called whether the start worked or not, and its status replaces the one from
        // the steps, so a failure of the start has to come back through it.
        result.status = runner.finish();
        return result;
    }
    std::vector<std::string> eventLines() const {
        std::vector<std::string> lines;
        std::istringstream s(out.str());
        for (std::string line; std::getline(s, line);)
            if (line.rfind("{", 0) == 0) lines.push_back(line);
        return lines;
    }
    bool hasEvent(const std::string& part) const {
        for (auto& l : eventLines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    Seen seen;
    fs::path dir;
    std::ostringstream out, err;
    int factoryCalls = 0;
    double endTime = 0;
};

TEST_F(RunnerTest, ScriptThatPassesExitsZeroAndWritesTimedEvents) {
    EXPECT_EQ(run("expect-scene HomeLayer\nexpect Button#5\ntap 250 320\nwait 0.1\nexpect-scene "
                  "NextLayer\n"),
              kExitOk)
        << err.str();
    auto lines = eventLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), R"({"t":0,"event":"scene","name":"HomeLayer"})");
    // The tap's up lands on the second frame; the new scene is announced then.
    EXPECT_TRUE(hasEvent(R"({"t":0.0333333,"event":"log","line":"tapped play"})")) << out.str();
    // Frames are 1/60 s long, so the second ends at 2/60, written as 0.0333333 in six digits.
    EXPECT_TRUE(hasEvent(R"({"t":0.0333333,"event":"notification","name":"Notify_Pause"})"));
    EXPECT_TRUE(hasEvent(R"({"t":0.0333333,"event":"scene","name":"NextLayer"})"));
    EXPECT_EQ(err.str(), "");
}

// An expectation that fails gives status 1 and a message with the script's line number. The long
// case shows where the echo is cut: expect [text=" is 14 characters, 66 more make 80, and then
// three dots follow.
TEST_F(RunnerTest, FailedExpectationsExitOneWithTheLineAndWhatWasFound) {
    struct Case {
        std::string script;
        std::string message;
    } cases[] = {
        {"wait 0.1\nexpect Sprite\n",
         "line 2: expect Sprite: no visible node matches; visible: Scene, HomeLayer, Button#5"},
        {"expect-not Button#5\n", "line 1: expect-not Button#5: found Button#5[file=UI/play.png]"},
        {"# comment\nexpect-scene GarageLayer\n",
         "line 2: expect-scene GarageLayer: the scene is HomeLayer"},
        {"tap-node [file=UI/none.png]\n",
         "line 1: tap-node [file=UI/none.png]: no visible node matches"},
        // What the line says is echoed short and with its invisible bytes shown.
        {"expect [text=\xEF\xBB\xBFPlay]\n",
         "line 1: expect [text=\\xEF\\xBB\\xBFPlay]: no visible node matches"},
        {"expect [text=\"" + std::string(200, 'a') + "\"]\n",
         "line 1: expect [text=\"" + std::string(66, 'a') + "...: no visible node matches"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(run(c.script), kExitExpectationFailed) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << "\n" << err.str();
    }
}

TEST_F(RunnerTest, ScriptErrorExitsTwoBeforeAnythingRuns) {
    EXPECT_EQ(run("wait 1\ntap 10\n"), kExitScriptError);
    EXPECT_NE(err.str().find(":2: expected tap X Y"), std::string::npos) << err.str();
    EXPECT_EQ(factoryCalls, 0);
    EXPECT_EQ(run("wait 1\nexplode\n"), kExitScriptError);
    EXPECT_NE(err.str().find(":2: unknown command \"explode\""), std::string::npos) << err.str();
}

// A stream on a disk that fills up after `room` bytes.
class FullAfter : public std::streambuf {
  public:
    explicit FullAfter(size_t room) : room_(room) {}

  protected:
    // No buffer is set, so each character written reaches overflow() and uses up one byte of room.
    // Returning eof makes the ostream set its bad bit, as a failing disk would.
    int_type overflow(int_type c) override {
        if (room_ == 0) return traits_type::eof();
        --room_;
        return c;
    }

  private:
    size_t room_;
};

TEST_F(RunnerTest, BadFilesExitTwoWithAReason) {
    fs::create_directories(dir / "folder");
    fs::path large = dir / "large.txt";
    std::ofstream(large) << std::string(kMaxScriptBytes + 10, '\n');
    // Far larger than what is read of it: the message gives its real size.
    fs::path huge = dir / "huge.txt";
    std::ofstream(huge) << "wait 1\n";
    fs::resize_file(huge, 12000007);
    oddfiles::makeOddity(dir / "fifo.txt", oddfiles::Oddity::Fifo, 0);
    oddfiles::makeOddity(dir / "endless.txt", oddfiles::Oddity::Device, 0);
    // Opening a FIFO for reading normally blocks until a writer appears. The rescuer is set up
    // before the runs, and its rescued() must still be false at the end, which shows that the
    // runner turned the FIFO away without waiting on it.
    oddfiles::FifoRescuer rescuer(dir);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--script", (dir / "folder").string()},
         "the script " + (dir / "folder").string() + " is a folder"},
        {{"--script", (dir / "missing.txt").string()}, "cannot read the script"},
        {{"--script", large.string()},
         "large.txt: the script is 4194314 bytes; at most 4194304 are read"},
        {{"--script", huge.string()},
         "huge.txt: the script is 12000007 bytes; at most 4194304 are read"},
        {{"--script", (dir / "fifo.txt").string()},
         "fifo.txt: it is a FIFO, not a regular file (a pipe is read with --script -)"},
        {{"--script", (dir / "endless.txt").string()}, "endless.txt: it is a device"},
        {{"--events", (dir / "folder").string()}, "cannot write the events file"},
        {{"--events", (dir / "no" / "such").string()}, "cannot write the events file"},
        {{"--events", "/dev/full"}, "writing events to the events file /dev/full failed at t=0"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(run("wait 1\n", c.args), kExitScriptError) << c.args[1];
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.args[1] << "\n" << err.str();
        EXPECT_LT(endTime, 1.0) << c.args[1];
    }
    EXPECT_FALSE(rescuer.rescued()) << "the runner waited for a writer to the FIFO";

    // Standard input is read only as far as the bound.
    EXPECT_EQ(run(std::string(kMaxScriptBytes + 70000, '\n')), kExitScriptError);
    // From a stream the full size is unknown once reading stops at the bound, so the message says
    // more than 4 MiB where a file's exact size would be given.
    EXPECT_NE(err.str().find("-: the script is more than 4 MiB; at most 4194304 are read"),
              std::string::npos)
        << err.str();
}

// A disk that fills up in the middle of the run: the run stops there and
// says so instead of ending with 0 and half a record.
TEST_F(RunnerTest, EventsThatCannotBeWrittenStopTheRun) {
    // Two hundred bytes hold the opening scene event but not all that the tap sets off on the
    // second frame. The expect Sprite line would give status 1, so status 2 shows that it was
    // never reached.
    FullAfter full(200);
    std::ostream events(&full);
    EXPECT_EQ(run("tap 250 320\nwait 3\nexpect Sprite\n", {}, true, &events), kExitScriptError);
    EXPECT_NE(err.str().find("writing events to standard output failed at t=0.0333333"),
              std::string::npos)
        << err.str();
    EXPECT_LT(endTime, 0.1);
}

// The area a 1920x1080 frame shows of the 1024x768 design: x 0 to 1024,
// y 96 to 672.
TEST_F(RunnerTest, TouchesOutsideTheFrameAreScriptErrors) {
    const std::vector<std::string> wide = {"--frame-size", "1920x1080"};
    const char* area =
        "is outside the visible area x 0 to 1024, y 96 to 672 (\"offscreen-touches on\" allows it)";
    // The end of a drag is checked like a plain touch, and offscreen-touches holds from its line
    // onwards: the tap at (1, 1) passes, while the up at y 95, after switching off again, does
    // not.
    struct Case {
        const char* script;
        std::string message;
    } cases[] = {
        {"tap 500 20\n", "-:1: tap 500 20: the touch at (500, 20) "},
        {"wait 1\ndrag 100 300 100 700 0.5\n",
         "-:2: drag 100 300 100 700 0.5: the touch at (100, 700) "},
        {"down 1030 300\nup 1030 300\n", "-:1: down 1030 300: the touch at (1030, 300) "},
        {"down 10 300\nmove -0.5 300\n", "-:2: move -0.5 300: the touch at (-0.5, 300) "},
        {"offscreen-touches on\ntap 1 1\noffscreen-touches off\nup 500 95\n",
         "-:4: up 500 95: the touch at (500, 95) "},
    };
    for (auto& c : cases) {
        EXPECT_EQ(run(c.script, wide), kExitScriptError) << c.script;
        EXPECT_NE(err.str().find(c.message + area), std::string::npos) << c.script << "\n"
                                                                       << err.str();
        // Found before the first frame: the game saw no touch at all.
        EXPECT_EQ(endTime, 0) << c.script;
        EXPECT_TRUE(seen.touches.empty()) << c.script;
    }
}

// Where a node sits is known only once the game runs, so this check cannot be made up front like
// the one for fixed coordinates. The wait completes, and the failure comes at 0.5 s with the
// status of a script error and no touch delivered.
TEST_F(RunnerTest, TapNodeWhoseCentreIsOffScreenFailsAtItsLine) {
    EXPECT_EQ(run("wait 0.5\ntap-node #8\n", {"--frame-size", "1920x1080"}), kExitScriptError);
    EXPECT_NE(err.str().find(
                  "line 2: tap-node #8: the centre of Button#8[file=UI/play.png] at (450, 760) is "
                  "outside the visible area x 0 to 1024, y 96 to 672"),
              std::string::npos)
        << err.str();
    EXPECT_NEAR(endTime, 0.5, 1e-9);
    EXPECT_TRUE(seen.touches.empty());
    // On 4:3 the whole design shows.
    EXPECT_EQ(run("tap-node #8\n"), kExitOk) << err.str();
}

// The borders count as inside: y 96 and y 672 pass without opting in. After offscreen-touches on,
// the taps at y 20 and y 760 go through to the game unchanged.
TEST_F(RunnerTest, TouchesOnTheEdgeOrOptedInReachTheGame) {
    ASSERT_EQ(run("tap 0 96\ntap 1024 672\noffscreen-touches on\ntap 500 20\ntap-node #8\n",
                  {"--frame-size", "1920x1080"}),
              kExitOk)
        << err.str();
    EXPECT_EQ(seen.touches, (std::vector<std::string>{
                                "began 0,96", "ended 0,96", "began 1024,672", "ended 1024,672",
                                "began 500,20", "ended 500,20", "began 450,760", "ended 450,760"}));
}

TEST_F(RunnerTest, ResizeAndRotateChangeTheFrameAtOnceThroughThePlatform) {
    const fs::path a = dir / "a.json", b = dir / "b.json", c = dir / "c.json";
    ASSERT_EQ(run("wait 0.5\ndump " + a.string() + "\nresize 1920x1080\ndump " + b.string() +
                  "\nrotate\ndump " + c.string() + "\n"),
              kExitOk)
        << err.str();
    // Returns the text from the quoted key up to, but without, the next closing bracket, or an
    // empty string when the key is absent. That is why the expected values below have no closing
    // bracket.
    auto field = [](const fs::path& path, const std::string& key) {
        std::ifstream in(path);
        std::string json((std::istreambuf_iterator<char>(in)), {});
        size_t at = json.find("\"" + key + "\":");
        return at == std::string::npos ? std::string() : json.substr(at, json.find(']', at) - at);
    };
    EXPECT_EQ(field(a, "frameSize"), "\"frameSize\":[1024,768");
    EXPECT_EQ(field(b, "frameSize"), "\"frameSize\":[1920,1080");
    EXPECT_EQ(field(b, "visibleRect"), "\"visibleRect\":[0,96,1024,576");
    EXPECT_EQ(field(c, "frameSize"), "\"frameSize\":[1080,1920");
    // No frame passes for either: the three dumps show the same moment.
    EXPECT_NEAR(endTime, 0.5, 1e-9);
    EXPECT_TRUE(hasEvent("Director: frame size 1920 x 1080")) << out.str();
}

TEST_F(RunnerTest, TouchesAfterAResizeAreCheckedWhenTheyRun) {
    // (500, 20) is on a 4:3 frame and off a 16:9 one.
    EXPECT_EQ(run("tap 500 20\nresize 1920x1080\ntap 500 400\n"), kExitOk) << err.str();
    EXPECT_EQ(run("resize 1920x1080\ntap 500 400\ntap 500 20\n"), kExitScriptError);
    EXPECT_NE(err.str().find("line 3: tap 500 20: the touch at (500, 20) is outside the visible "
                             "area x 0 to 1024, y 96 to 672"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(seen.touches.size(), 2u) << "the touch before it reached the game";
}

// Each script alone would outlast the limit: 216000 frames at 60 a second are 3600 s. Running out
// of time is a normal end with status 0, even in the middle of a command.
TEST_F(RunnerTest, MaxSecondsStopsEveryCommand) {
    for (const char* script :
         {"wait 3600\n", "frames 216000\n", "drag 0 0 1 1 3600\n", "wait 1\ntap 1 1\n"}) {
        EXPECT_EQ(run(script, {"--max-seconds", "0.5"}), kExitOk) << script << err.str();
        EXPECT_NEAR(endTime, 0.5, 1e-9) << script;
    }
    // The drag ends where time ran out: no further moves, and no lift.
    EXPECT_EQ(run("drag 0 0 100 100 3600\n", {"--max-seconds", "0.5"}), kExitOk);
    ASSERT_FALSE(seen.touches.empty());
    EXPECT_EQ(seen.touches.front(), "began 0,0");
    EXPECT_EQ(seen.touches.back().rfind("moved", 0), 0u) << seen.touches.back();
    // Half a second is 30 frames, so at most one began and 30 moves.
    EXPECT_LE(seen.touches.size(), 31u);
}

TEST_F(RunnerTest, QuitEndsTheRunAtOnce) {
    EXPECT_EQ(run("wait 0.5\nquit\nexpect Sprite\n"), kExitOk);
    EXPECT_NEAR(endTime, 0.5, 1e-9);
}

TEST_F(RunnerTest, MaxSecondsCutsTheScriptShort) {
    EXPECT_EQ(run("wait 10\nexpect Sprite\n", {"--max-seconds", "1.5"}), kExitOk) << err.str();
    EXPECT_NEAR(endTime, 1.5, 1e-9);
}

TEST_F(RunnerTest, WithoutAScriptTheGameRunsForMaxSeconds) {
    ParsedOptions parsed =
        parseOptions({"--headless", "--max-seconds", "2", "--config-dir", dir.string()});
    Runner runner(
        parsed.options, [] { return std::make_unique<TestApp>(); },
        RunnerStreams{nullptr, &out, &err});
    EXPECT_EQ(runner.run(), kExitOk);
    EXPECT_NEAR(runner.time(), 2.0, 1e-9);
}

// Nothing would ever end such a run by itself, so it is refused with the script error status and a
// message that names the option to add.
TEST_F(RunnerTest, HeadlessWithNeitherScriptNorTimeLimitIsRefused) {
    ParsedOptions parsed = parseOptions({"--headless"});
    Runner runner(
        parsed.options, [] { return std::make_unique<TestApp>(); },
        RunnerStreams{nullptr, &out, &err});
    EXPECT_EQ(runner.run(), kExitScriptError);
    EXPECT_NE(err.str().find("--max-seconds"), std::string::npos);
}

// The back command reaches HomeLayer::backKeyPressed(), which ends the director. The following
// line would fail if it were run, so status 0 shows that it was not.
TEST_F(RunnerTest, GameThatEndsItselfStopsTheRun) {
    EXPECT_EQ(run("back\nexpect Sprite\n"), kExitOk) << err.str();
}

TEST_F(RunnerTest, TheStartTakenInStepsPlaysAsTheStartAtOnce) {
    const std::string script =
        "expect-scene HomeLayer\ntap 250 320\nwait 0.1\nexpect-scene NextLayer\ndump -\n";
    // One seed for both: the test game places a button at random, and an
    // unseeded run takes its seed from the clock.
    ASSERT_EQ(run(script, {"--seed", "5"}), kExitOk) << err.str();
    // Copied now, since runInSteps() empties out. The script ends with dump -, so the text
    // compared holds the dump as well as the events.
    const std::string atOnce = out.str();
    StepRun stepped = runInSteps(script, true, {"--seed", "5"});
    EXPECT_EQ(stepped.status, kExitOk) << err.str();
    // The run, then the platform, then the game's launch: the game is made
    // in the last step only.
    EXPECT_EQ(stepped.gamesMadeAfterStep, (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(stepped.moreAfterTheEnd);
    EXPECT_EQ(out.str(), atOnce);
}

// The length of gamesMadeAfterStep tells which step failed: {0} means the first, before a game
// exists, and {0, 0, 1} the third, after the factory was called.
TEST_F(RunnerTest, AStartStepThatFailsEndsTheStartThere) {
    struct Case {
        const char* name;
        std::string script;
        bool launches;
        std::vector<int> gamesMadeAfterStep;
        int status;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a script error, before any window",
         "no-such-command\n",
         true,
         {0},
         kExitScriptError,
         "no-such-command"},
        {"a game that cannot launch",
         "wait 1\n",
         false,
         {0, 0, 1},
         kExitCannotStart,
         "did not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepRun stepped = runInSteps(c.script, c.launches);
        EXPECT_EQ(stepped.status, c.status);
        EXPECT_EQ(stepped.gamesMadeAfterStep, c.gamesMadeAfterStep);
        EXPECT_FALSE(stepped.moreAfterTheEnd);
        EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
    }
}

TEST_F(RunnerTest, GameThatCannotLaunchExitsThree) {
    EXPECT_EQ(run("wait 1\n", {}, false), kExitCannotStart);
    EXPECT_NE(err.str().find("did not start"), std::string::npos);
}

TEST_F(RunnerTest, TouchCommandsArriveAsWorldPoints) {
    // 0.05 s is three frames, so the drag moves by thirds of (30, 60) and ends where its last move
    // was. tap-node aims at the centre of button #5, (250, 320).
    ASSERT_EQ(run("down 10 20\nmove 15 25\nup 15 25\ndrag 0 0 30 60 0.05\ntap-node #5\n"), kExitOk)
        << err.str();
    EXPECT_EQ(seen.touches,
              (std::vector<std::string>{"began 10,20", "moved 15,25", "ended 15,25", "began 0,0",
                                        "moved 10,20", "moved 20,40", "moved 30,60", "ended 30,60",
                                        "began 250,320", "ended 250,320"}));
}

TEST_F(RunnerTest, NodeGesturesStartOnTheNodesCentre) {
    // The button's box is (200, 300)-(300, 340): its centre is (250, 320).
    ASSERT_EQ(run("drag-node #5 30 -60 0.05\n"), kExitOk) << err.str();
    EXPECT_EQ(seen.touches,
              (std::vector<std::string>{"began 250,320", "moved 260,300", "moved 270,280",
                                        "moved 280,260", "ended 280,260"}));

    // A quarter turn clockwise, a third of the box's height from the centre:
    // from straight above to straight right.
    seen.touches.clear();
    ASSERT_EQ(run("turn-node #5 90 0.05\n"), kExitOk) << err.str();
    // The radius is 40 / 3 = 13.333: the finger starts at y 320 + 13.333 and ends at x 250 +
    // 13.333. Three frames give three moves, with began and ended around them.
    ASSERT_EQ(seen.touches.size(), 5u);
    EXPECT_EQ(seen.touches.front(), "began 250,333.333");
    EXPECT_EQ(seen.touches.back(), "ended 263.333,320");
}

// With the question mark a node that is not found is skipped and the script goes on; without it
// the same gesture is a failed expectation.
TEST_F(RunnerTest, OnlyTheQuestionMarkFormsPassOverAMissingNode) {
    EXPECT_EQ(run("tap-node? #77\ndrag-node? #77 1 1 0\nturn-node? #77 90 0\n"), kExitOk)
        << err.str();
    EXPECT_TRUE(seen.touches.empty());
    EXPECT_EQ(run("drag-node #77 1 1 0\n"), kExitExpectationFailed);
    EXPECT_NE(err.str().find("line 1"), std::string::npos);
    EXPECT_EQ(run("turn-node #77 90 0\n"), kExitExpectationFailed);
}

// On 1920x1080 the area shown is x 0 to 1024, y 96 to 672; the button #5
// sits at (200, 300)-(300, 340), #8 off the top.
TEST_F(RunnerTest, NodeGesturesOffTheScreenAreScriptErrorsAndDragsStopAtItsEdge) {
    const std::vector<std::string> wide = {"--frame-size", "1920x1080"};
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"drag-node #8 0 -10 0.1\n",
         "the centre of Button#8[file=UI/play.png] at (450, 760) is outside"},
        {"turn-node #8 90 0.1\n", "the turn round Button#8[file=UI/play.png] reaching"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(run(c.script, wide), kExitScriptError) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << "\n" << err.str();
        EXPECT_TRUE(seen.touches.empty()) << c.script;
    }
    // A drag past the edge stops there, as a finger does; opted in, it goes on.
    ASSERT_EQ(run("drag-node #5 0 400 0.05\n", wide), kExitOk) << err.str();
    // 320 + 400 would be 720; the frame ends at 672, so the drag is held there until
    // offscreen-touches lets it through.
    EXPECT_EQ(seen.touches.back(), "ended 250,672");
    seen.touches.clear();
    ASSERT_EQ(run("offscreen-touches on\ndrag-node #5 0 400 0.05\n", wide), kExitOk) << err.str();
    EXPECT_EQ(seen.touches.back(), "ended 250,720");
}

TEST_F(RunnerTest, TiltStaysAndAppEventsReachTheApplication) {
    ASSERT_EQ(run("tilt 0.5 0\nframes 2\nbackground\nforeground\n"), kExitOk) << err.str();
    // The tilt is reported again on later frames, hence several equal entries from one command.
    // The size check comes first because seen.tilts[0] needs an element.
    ASSERT_GE(seen.tilts.size(), 3u);
    EXPECT_EQ(seen.tilts[0], 0.5);
    EXPECT_EQ(seen.tilts.back(), 0.5);
    EXPECT_EQ(seen.app, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(RunnerTest, SeedAndConfigDirReachTheGame) {
    ASSERT_EQ(run("frames 1\n", {"--seed", "1234"}), kExitOk);
    EXPECT_EQ(seen.seedAtLaunch, 1234);
    EXPECT_EQ(seen.configDir, (dir / "config").string());
    // The override belongs to the process and not to one game; if the runner left it set, later
    // tests would run with seed 1234.
    EXPECT_FALSE(engine::Application::seedOverride()) << "the override ends with the run";
}

TEST_F(RunnerTest, SameSeedAndScriptGiveTheSameDump) {
    fs::path a = dir / "a.json", b = dir / "b.json", c = dir / "c.json";
    // The dump is taken 0.2 s after the tap, inside the half-second fade, so the old and the new
    // layer are both still there.
    ASSERT_EQ(run("tap 250 320\nwait 0.2\ndump " + a.string() + "\n", {"--seed", "7"}), kExitOk)
        << err.str();
    ASSERT_EQ(run("tap 250 320\nwait 0.2\ndump " + b.string() + "\n", {"--seed", "7"}), kExitOk)
        << err.str();
    ASSERT_EQ(run("tap 250 320\nwait 0.2\ndump " + c.string() + "\n", {"--seed", "8"}), kExitOk)
        << err.str();
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Two files that could not be read would compare equal as empty strings, so this is ruled out
    // first.
    ASSERT_FALSE(read(a).empty());
    EXPECT_EQ(read(a), read(b));
    EXPECT_NE(read(a), read(c)) << "the star moves with the seed";
    // Mid-fade both scenes are in it.
    EXPECT_NE(read(a).find("\"className\":\"NextLayer\""), std::string::npos);
    EXPECT_NE(read(a).find("\"className\":\"HomeLayer\""), std::string::npos);
}

TEST_F(RunnerTest, ScreenshotWritesAPictureOrFails) {
    fs::path shot = dir / "shot.png";
    ASSERT_EQ(run("screenshot " + shot.string() + "\n"), kExitOk) << err.str();
    std::ifstream in(shot, std::ios::binary);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the comparison skips
    // one byte. magic is zeroed, so a file that did not open fails the check as well.
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_EQ(run("screenshot " + (dir / "missing" / "deeper" / "x.png").string() + "\n"),
              kExitExpectationFailed);
    EXPECT_NE(err.str().find("line 1: screenshot"), std::string::npos) << err.str();
}

TEST_F(RunnerTest, DumpThatCannotBeWrittenFails) {
    EXPECT_EQ(run("dump " + (dir / "no" / "such" / "dir.json").string() + "\n"),
              kExitExpectationFailed);
}

// A bad events path counts as a script error, status 2, whereas a dump or screenshot that cannot
// be written fails with status 1, like an expectation.
TEST_F(RunnerTest, UnwritableEventsFileIsRefused) {
    ParsedOptions parsed = parseOptions({"--headless", "--max-seconds", "1", "--events",
                                         (dir / "no" / "such" / "events.jsonl").string()});
    Runner runner(
        parsed.options, [] { return std::make_unique<TestApp>(); },
        RunnerStreams{nullptr, &out, &err});
    EXPECT_EQ(runner.run(), kExitScriptError);
    EXPECT_NE(err.str().find("events"), std::string::npos);
}

TEST_F(RunnerTest, HelpPrintsTheOptions) {
    ParsedOptions parsed = parseOptions({"--help"});
    Runner runner(parsed.options, nullptr, RunnerStreams{nullptr, &out, &err});
    EXPECT_EQ(runner.run(), kExitOk);
    for (const char* option :
         {"--headless", "--frame-size", "--fullscreen", "--seed", "--resources", "--config-dir",
          "--storage", "--script", "--events", "--max-seconds", "--help"}) {
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
    }
}

TEST_F(RunnerTest, HelpShowsWhereSettingsAndPhotosGo) {
    fs::path home = dir / "home";
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // Copied into a string because setenv may invalidate the pointer getenv returned. An empty
    // copy stands for an unset HOME, which is removed again afterwards.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    ParsedOptions parsed = parseOptions({"--help", "--config-dir", (dir / "cfg").string()});
    Runner runner(parsed.options, nullptr, RunnerStreams{nullptr, &out, &err});
    EXPECT_EQ(runner.run(), kExitOk);
    oldHome.empty() ? ::unsetenv("HOME") : ::setenv("HOME", oldHome.c_str(), 1);
    EXPECT_NE(
        out.str().find("Settings are kept in " + (dir / "cfg" / "settings.txt").string() + "\n"),
        std::string::npos)
        << out.str();
    EXPECT_NE(
        out.str().find("Photos are saved in " + (home / "Bilder" / "Fire Crew").string() + "\n"),
        std::string::npos)
        << out.str();
}

#ifdef FIRECREW_BINARY
// The real program, end to end: a script on standard input and the status.
// `prefix` goes before the program (an `env ...` that changes its environment).
int runBinary(const std::string& args, const std::string& script, std::string* output = nullptr,
              const std::string& prefix = "") {
    char pattern[] = "/tmp/firecrew-bin-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/script.txt") << script;
    // The shell splits args, so quoted values such as ' 1024x768' keep their space. Standard error
    // goes into the same file as standard output, so messages of either kind can be searched.
    std::string command = prefix + " " + FIRECREW_BINARY + " " + args + " --config-dir " + dir +
                          " < " + dir + "/script.txt > " + dir + "/out.txt 2>&1";
    int raw = std::system(command.c_str());
    if (output) {
        std::ifstream in(dir + "/out.txt");
        *output = std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(dir);
    // system() returns a wait status, not the exit code. -1 stands for a command that did not exit
    // normally, and no test expects that value.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RunnerBinaryTest, ExitStatusesOfTheProgram) {
    std::string output;
    EXPECT_EQ(runBinary("--headless --script - --events -", "wait 0.5\nexpect Scene\n", &output), 0)
        << output;
    EXPECT_NE(output.find("\"event\":\"scene\""), std::string::npos) << output;
    EXPECT_EQ(runBinary("--headless --script -", "expect NoSuchNode\n"), 1);
    EXPECT_EQ(runBinary("--headless --script -", "wait soon\n", &output), 2);
    EXPECT_NE(output.find(":1: \"soon\" is not a number"), std::string::npos) << output;
    EXPECT_EQ(runBinary("--bogus", ""), 2);
}

// A disk that is full when the stats are written: status 1, and no empty
// file left behind (a file-size limit of 0 makes any file a full disk). A
// device given as the file is never taken away.
TEST(RunnerBinaryTest, FrameStatsThatCannotBeWrittenLeaveNothingBehind) {
    char pattern[] = "/tmp/firecrew-full-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    struct Case {
        std::string stats;
        // Going over ulimit -f raises SIGXFSZ, which kills a process by default. trap '' makes it
        // ignored, also across exec, so the write returns an error that the program can report.
        std::string limit;
        bool remains;
    } cases[] = {
        {(dir / "stats.jsonl").string(), "trap '' XFSZ; ulimit -f 0;", false},
        {"/dev/full", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stats);
        // The limit is set inside the parentheses and so applies to the program, not to cat, which
        // still has to write out.txt. PIPESTATUS[0] passes on the program's status in place of
        // cat's; it is a bash feature, so the script is run with bash.
        std::ofstream(dir / "run.sh")
            << "(" << c.limit << " exec " << FIRECREW_BINARY
            << " --headless --max-seconds 0.2 --config-dir " << (dir / "config").string()
            << " --frame-stats " << c.stats << ") 2>&1 | cat > " << (dir / "out.txt").string()
            << "\nexit ${PIPESTATUS[0]}\n";
        const int raw = std::system(("bash " + (dir / "run.sh").string()).c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), kExitExpectationFailed);
        std::ifstream in(dir / "out.txt");
        const std::string output(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(output.find("cannot write the frame stats file"), std::string::npos) << output;
        EXPECT_EQ(fs::exists(c.stats), c.remains);
    }
    fs::remove_all(dir);
}

TEST(RunnerBinaryTest, BadBytesAndNumbersFromAFile) {
    using namespace std::string_literals;
    // The script is a std::string and its literal has the s suffix, so the NUL after wait 1 is
    // kept; it is the seventh byte, hence column 7. The UTF-8 byte order mark EF BB BF is accepted
    // at the very start of a script and is part of an unknown command on a later line. Durations
    // are refused by range even though --max-seconds would have cut them short.
    struct Case {
        std::string args;
        std::string script;
        int status;
        const char* mentions;
    } cases[] = {
        {"--headless --script -", "wait 0.1\n\xEF\xBB\xBFwait 1\n", 2,
         ":2: unknown command \"\\xEF\\xBB\\xBFwait\""},
        {"--headless --script -", "wait 1\0junk\n"s, 2, ":1: a NUL byte at column 7"},
        {"--headless --script - --max-seconds 3", "wait 1e9\n", 2, ":1: SECONDS is 0 to 3600"},
        {"--headless --script - --max-seconds 3", "drag 0 0 1 1 1e12\n", 2,
         ":1: SECONDS is 0 to 3600"},
        {"--headless --script - --frame-size ' 1024x768'", "wait 0.1\n", 2, "--frame-size wants"},
        {"--headless --script - --events /dev/full", "wait 0.1\n", 2, "/dev/full failed"},
        {"--headless --script - --events -", "\xEF\xBB\xBFwait 0.1\nexpect Scene\n", 0,
         "\"event\":\"scene\""},
    };
    for (auto& c : cases) {
        std::string output;
        EXPECT_EQ(runBinary(c.args, c.script, &output), c.status) << c.args << "\n" << output;
        EXPECT_NE(output.find(c.mentions), std::string::npos) << c.args << "\n" << output;
    }
}

// SDL's display probing leaves allocations in the system's libraries (D-Bus,
// the offscreen driver's GL) that the leak checker of a sanitizer build
// blames on nobody; these runs are about the status and the message.
constexpr const char* kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0 ";

TEST(RunnerBinaryTest, NoDisplayEndsAtOnceWithOneLineAndStatusFour) {
    struct Case {
        const char* name;
        const char* environment;
    } cases[] = {
        {"nothing set", "-u DISPLAY -u WAYLAND_DISPLAY"},
        {"a stale X display", "-u WAYLAND_DISPLAY DISPLAY=:4719"},
        {"a Wayland display nobody serves", "-u DISPLAY WAYLAND_DISPLAY=firecrew-none-0"},
    };
    for (const Case& c : cases) {
        std::string output;
        auto started = std::chrono::steady_clock::now();
        // env takes its -u options ahead of NAME=VALUE pairs, so the leak-check setting comes
        // last. SDL_VIDEODRIVER is removed because a driver named there would be used in place of
        // a display.
        int status =
            runBinary(std::string("--max-seconds 30"), "", &output,
                      std::string("env -u SDL_VIDEODRIVER ") + c.environment + " " + kNoLeakCheck);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ(status, kExitNoDisplay) << c.name << "\n" << output;
        // --max-seconds is 30, so an end within two seconds means the program gave up early and
        // did not run to its limit.
        EXPECT_LT(seconds, 2.0) << c.name;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << c.name << "\n" << output;
        EXPECT_NE(output.find("no display"), std::string::npos) << c.name << "\n" << output;
        EXPECT_NE(output.find("--headless"), std::string::npos) << c.name << "\n" << output;
    }
    // Asked for by name, the offscreen driver is used as before.
    std::string output;
    EXPECT_EQ(runBinary("--max-seconds 0.2", "", &output,
                        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
                        "SDL_AUDIODRIVER=dummy " +
                            std::string(kNoLeakCheck)),
              kExitOk)
        << output;
}
#endif

}  // namespace
}  // namespace firecrew

namespace firecrew {
namespace {

TEST_F(RunnerTest, FrameStatsNameEverySceneAndTheChangeBetweenThem) {
    fs::path stats = dir / "stats.jsonl";
    ASSERT_EQ(run("tap 250 320\nwait 1\n", {"--frame-stats", stats.string()}), kExitOk)
        << err.str();
    std::ifstream in(stats);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Two scenes and the change between them make three lines; the scenes come first. The test
    // stops here on any other count, as the indexes below need all three.
    ASSERT_EQ(lines.size(), 3u) << out.str();
    EXPECT_EQ(lines[0].rfind("{\"scene\":\"HomeLayer\",\"frames\":", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("{\"scene\":\"NextLayer\",", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("{\"change\":\"HomeLayer -> NextLayer\",", 0), 0u) << lines[2];
    for (const std::string& l : lines)
        for (const char* key : {"\"medianMs\":", "\"p95Ms\":", "\"maxMs\":"})
            EXPECT_NE(l.find(key), std::string::npos) << l;

    EXPECT_EQ(run("wait 0.1\n", {"--frame-stats", (dir / "no" / "such" / "stats").string()}),
              kExitExpectationFailed);
    EXPECT_NE(err.str().find("frame stats"), std::string::npos) << err.str();
}

TEST(FrameStatsTest, ChangesLastThroughTheFadeAndThreeFramesMore) {
    FrameStats stats;
    // add() takes seconds and report() gives milliseconds.
    const double ms = 0.001;
    for (int i = 0; i < 4; ++i) stats.add("A", false, 2 * ms);
    stats.add("B", true, 40 * ms);  // the frame that built B
    for (int i = 0; i < 5; ++i) stats.add("B", true, 3 * ms);
    stats.add("B", false, 5 * ms);
    stats.add("B", false, 6 * ms);
    stats.add("B", false, 7 * ms);
    stats.add("B", false, 90 * ms);  // well after the change
    // B has 1 + 5 + 4 = 10 frames; sorted they are five of 3, then 5, 6, 7, 40, 90. The median is
    // the lower middle one, 3, not an average, and the 95th percentile is the tenth, 90. The
    // change counts the six flagged frames and the next three, so 90 stays out and its worst is
    // 40.
    const std::string r = stats.report();
    EXPECT_NE(
        r.find("{\"scene\":\"A\",\"frames\":4,\"medianMs\":2.00,\"p95Ms\":2.00,\"maxMs\":2.00}"),
        std::string::npos)
        << r;
    EXPECT_NE(
        r.find("{\"scene\":\"B\",\"frames\":10,\"medianMs\":3.00,\"p95Ms\":90.00,\"maxMs\":90.00}"),
        std::string::npos)
        << r;
    EXPECT_NE(r.find("{\"change\":\"A -> "
                     "B\",\"frames\":9,\"medianMs\":3.00,\"p95Ms\":40.00,\"maxMs\":40.00}"),
              std::string::npos)
        << r;
    // A scene name with quotes stays valid JSON.
    FrameStats odd;
    // A negative duration is reported as 0.00.
    odd.add("say \"hi\"", false, -1);
    EXPECT_NE(odd.report().find("\"say \\\"hi\\\"\",\"frames\":1,\"medianMs\":0.00"),
              std::string::npos)
        << odd.report();
}

}  // namespace
}  // namespace firecrew

namespace firecrew {
namespace {

TEST(FrameStatsTest, FillIsReportedAsMedianAndWorstOfEachBlend) {
    FrameStats stats;
    for (double blended : {0.5, 0.25, 2.0, 0.75, 1.0})
        stats.add("A", false, 0.001, engine::FillTally{1.0, blended, blended / 4});
    // Sorted, blended is 0.25, 0.5, 0.75, 1, 2: median 0.75, worst 2. Additive is a quarter of it,
    // so 0.1875 prints as 0.19. The total of a frame is 1 + 1.25 times blended, giving 1.9375 and
    // 3.5.
    const std::string r = stats.report();
    EXPECT_NE(r.find("\"fill\":{\"opaque\":[1.00,1.00],\"blended\":[0.75,2.00],"
                     "\"additive\":[0.19,0.50],\"total\":[1.94,3.50]}"),
              std::string::npos)
        << r;
}

TEST_F(RunnerTest, HeadlessFrameStatsCountTheFillOfAWindowOfTheFrameSize) {
    // The test game draws nothing of its own, and the fade's black veil is
    // folded into what is under it, as a window does: nothing to fill.
    fs::path stats = dir / "stats.jsonl";
    ASSERT_EQ(run("tap 250 320\nwait 1\n", {"--frame-stats", stats.string()}), kExitOk)
        << err.str();
    std::ifstream in(stats);
    std::string home, next;
    std::getline(in, home);
    std::getline(in, next);
    EXPECT_NE(home.find("\"fill\":{\"opaque\":[0.00,0.00]"), std::string::npos) << home;
    EXPECT_NE(next.find("\"total\":[0.00,0.00]"), std::string::npos) << next;
}

}  // namespace
}  // namespace firecrew

namespace firecrew {
namespace {

// Quitting while a photo is being written (here held back, so it is surely
// unfinished when the script quits): the runner finishes it on its way out,
// so the whole file is there and no temporary one is left beside it.
TEST_F(RunnerTest, QuittingWhileAPictureIsWrittenLeavesItWhole) {
    engine::setSaveDelivery(engine::SaveDelivery::WhenDone);
    engine::holdSaves(true);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(picture, nullptr);
    const fs::path photo = dir / "photo.jpg";
    engine::SaveTicket ticket = engine::saveInBackground(picture, {photo.string()});
    // The surface is freed while the save is still held back, so the save may not rely on it after
    // saveInBackground() returns.
    SDL_FreeSurface(picture);
    EXPECT_EQ(run("wait 0.1\nquit\n"), 0);
    engine::setSaveDelivery(engine::SaveDelivery::AtFirstCheck);
    EXPECT_EQ(engine::checkSave(ticket), engine::SaveOutcome::Saved);
    EXPECT_FALSE(engine::isCutShortPicture(photo.string()));
    std::vector<std::string> names;
    // The config folder is not a regular file and is left out; a temporary file beside the photo
    // would appear as a second name.
    for (const auto& f : fs::directory_iterator(dir))
        if (f.is_regular_file()) names.push_back(f.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"photo.jpg"});
}

}  // namespace
}  // namespace firecrew
