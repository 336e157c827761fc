#include "app/runner/runner.h"

#include <gtest/gtest.h>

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
#include "engine/nodes/layer.h"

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
Seen* g_seen = nullptr;

class Button : public engine::Node {
public:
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
        b->setAnchor({0, 0});
        // A random spot a seeded run repeats.
        b->setPosition(200 + static_cast<float>(lrand48() % 1), 300);
        addChild(b, 0, 5);
        star_ = Button::make();
        star_->setPosition(static_cast<float>(lrand48() % 1000), static_cast<float>(lrand48() % 700));
        addChild(star_, 1, 9);
        return true;
    }
    void enter() override {
        Layer::enter();
        engine::Director::shared().keypadDispatcher()->addHandler(this);
    }
    void exit() override {
        engine::Director::shared().keypadDispatcher()->removeHandler(this);
        Layer::exit();
    }
    void backKeyPressed() override { engine::Director::shared().end(); }
    bool touchBegan(engine::Touch* t) override {
        g_seen->touches.push_back("began " + point(t->location()));
        return true;
    }
    void touchMoved(engine::Touch* t) override { g_seen->touches.push_back("moved " + point(t->location())); }
    void touchEnded(engine::Touch* t) override;
    void accelerated(const engine::Acceleration& a) override { g_seen->tilts.push_back(a.x); }
    const char* className() const override { return "HomeLayer"; }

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

void HomeLayer::touchEnded(engine::Touch* t) {
    g_seen->touches.push_back("ended " + point(t->location()));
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
    bool didFinishLaunching() override {
        g_seen->seedAtLaunch = engine::Application::seedOverride();
        engine::Application::seedRandom();
        g_seen->configDir = engine::UserDefaults::shared().directory();
        if (!launches_) return false;
        engine::Director& d = engine::Director::shared();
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

    // Runs `script` headless and returns the exit status; events land in
    // `events`, failures in `err`.
    int run(const std::string& script, std::vector<std::string> extra = {}, bool launches = true) {
        std::vector<std::string> args = {"--headless", "--script", "-", "--events", "-",
                                         "--config-dir", (dir / "config").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        ParsedOptions parsed = parseOptions(args);
        EXPECT_EQ(parsed.error, "");
        std::istringstream in(script);
        out.str("");
        err.str("");
        factoryCalls = 0;
        Runner runner(parsed.options,
                      [&, launches] {
                          ++factoryCalls;
                          return std::make_unique<TestApp>(launches);
                      },
                      RunnerStreams{&in, &out, &err});
        int status = runner.run();
        endTime = runner.time();
        return status;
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
    EXPECT_EQ(run("expect-scene HomeLayer\nexpect Button#5\ntap 250 320\nwait 0.1\nexpect-scene NextLayer\n"),
              kExitOk)
        << err.str();
    auto lines = eventLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), R"({"t":0,"event":"scene","name":"HomeLayer"})");
    // The tap's up lands on the second frame; the new scene is announced then.
    EXPECT_TRUE(hasEvent(R"({"t":0.0333333,"event":"log","line":"tapped play"})")) << out.str();
    EXPECT_TRUE(hasEvent(R"({"t":0.0333333,"event":"notification","name":"Notify_Pause"})"));
    EXPECT_TRUE(hasEvent(R"({"t":0.0333333,"event":"scene","name":"NextLayer"})"));
    EXPECT_EQ(err.str(), "");
}

TEST_F(RunnerTest, FailedExpectationsExitOneWithTheLineAndWhatWasFound) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 0.1\nexpect Sprite\n", "line 2: expect Sprite: no visible node matches; visible: Scene, HomeLayer, Button#5"},
        {"expect-not Button#5\n", "line 1: expect-not Button#5: found Button#5[file=UI/play.png]"},
        {"# comment\nexpect-scene GarageLayer\n", "line 2: expect-scene GarageLayer: the scene is HomeLayer"},
        {"tap-node [file=UI/none.png]\n", "line 1: tap-node [file=UI/none.png]: no visible node matches"},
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

TEST_F(RunnerTest, QuitEndsTheRunAtOnce) {
    EXPECT_EQ(run("wait 0.5\nquit\nexpect Sprite\n"), kExitOk);
    EXPECT_NEAR(endTime, 0.5, 1e-9);
}

TEST_F(RunnerTest, MaxSecondsCutsTheScriptShort) {
    EXPECT_EQ(run("wait 10\nexpect Sprite\n", {"--max-seconds", "1.5"}), kExitOk) << err.str();
    EXPECT_NEAR(endTime, 1.5, 1e-9);
}

TEST_F(RunnerTest, WithoutAScriptTheGameRunsForMaxSeconds) {
    ParsedOptions parsed = parseOptions({"--headless", "--max-seconds", "2", "--config-dir", dir.string()});
    Runner runner(parsed.options, [] { return std::make_unique<TestApp>(); }, RunnerStreams{nullptr, &out, &err});
    EXPECT_EQ(runner.run(), kExitOk);
    EXPECT_NEAR(runner.time(), 2.0, 1e-9);
}

TEST_F(RunnerTest, HeadlessWithNeitherScriptNorTimeLimitIsRefused) {
    ParsedOptions parsed = parseOptions({"--headless"});
    Runner runner(parsed.options, [] { return std::make_unique<TestApp>(); }, RunnerStreams{nullptr, &out, &err});
    EXPECT_EQ(runner.run(), kExitScriptError);
    EXPECT_NE(err.str().find("--max-seconds"), std::string::npos);
}

TEST_F(RunnerTest, GameThatEndsItselfStopsTheRun) {
    EXPECT_EQ(run("back\nexpect Sprite\n"), kExitOk) << err.str();
}

TEST_F(RunnerTest, GameThatCannotLaunchExitsThree) {
    EXPECT_EQ(run("wait 1\n", {}, false), kExitCannotStart);
    EXPECT_NE(err.str().find("did not start"), std::string::npos);
}

TEST_F(RunnerTest, TouchCommandsArriveAsWorldPoints) {
    ASSERT_EQ(run("down 10 20\nmove 15 25\nup 15 25\ndrag 0 0 30 60 0.05\ntap-node #5\n"), kExitOk) << err.str();
    EXPECT_EQ(seen.touches,
              (std::vector<std::string>{"began 10,20", "moved 15,25", "ended 15,25", "began 0,0", "moved 10,20",
                                        "moved 20,40", "moved 30,60", "ended 30,60", "began 250,320",
                                        "ended 250,320"}));
}

TEST_F(RunnerTest, TiltStaysAndAppEventsReachTheApplication) {
    ASSERT_EQ(run("tilt 0.5 0\nframes 2\nbackground\nforeground\n"), kExitOk) << err.str();
    ASSERT_GE(seen.tilts.size(), 3u);
    EXPECT_EQ(seen.tilts[0], 0.5);
    EXPECT_EQ(seen.tilts.back(), 0.5);
    EXPECT_EQ(seen.app, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(RunnerTest, SeedAndConfigDirReachTheGame) {
    ASSERT_EQ(run("frames 1\n", {"--seed", "1234"}), kExitOk);
    EXPECT_EQ(seen.seedAtLaunch, 1234);
    EXPECT_EQ(seen.configDir, (dir / "config").string());
    EXPECT_FALSE(engine::Application::seedOverride()) << "the override ends with the run";
}

TEST_F(RunnerTest, SameSeedAndScriptGiveTheSameDump) {
    fs::path a = dir / "a.json", b = dir / "b.json", c = dir / "c.json";
    ASSERT_EQ(run("tap 250 320\nwait 0.2\ndump " + a.string() + "\n", {"--seed", "7"}), kExitOk) << err.str();
    ASSERT_EQ(run("tap 250 320\nwait 0.2\ndump " + b.string() + "\n", {"--seed", "7"}), kExitOk) << err.str();
    ASSERT_EQ(run("tap 250 320\nwait 0.2\ndump " + c.string() + "\n", {"--seed", "8"}), kExitOk) << err.str();
    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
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
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_EQ(run("screenshot " + (dir / "missing" / "deeper" / "x.png").string() + "\n"), kExitExpectationFailed);
    EXPECT_NE(err.str().find("line 1: screenshot"), std::string::npos) << err.str();
}

TEST_F(RunnerTest, DumpThatCannotBeWrittenFails) {
    EXPECT_EQ(run("dump " + (dir / "no" / "such" / "dir.json").string() + "\n"), kExitExpectationFailed);
}

TEST_F(RunnerTest, UnwritableEventsFileIsRefused) {
    ParsedOptions parsed = parseOptions({"--headless", "--max-seconds", "1", "--events",
                                         (dir / "no" / "such" / "events.jsonl").string()});
    Runner runner(parsed.options, [] { return std::make_unique<TestApp>(); }, RunnerStreams{nullptr, &out, &err});
    EXPECT_EQ(runner.run(), kExitScriptError);
    EXPECT_NE(err.str().find("events"), std::string::npos);
}

TEST_F(RunnerTest, HelpPrintsTheOptions) {
    ParsedOptions parsed = parseOptions({"--help"});
    Runner runner(parsed.options, nullptr, RunnerStreams{nullptr, &out, &err});
    EXPECT_EQ(runner.run(), kExitOk);
    for (const char* option : {"--headless", "--frame-size", "--fullscreen", "--seed", "--resources", "--config-dir",
                               "--storage", "--script", "--events", "--max-seconds", "--help"}) {
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
    }
}

#ifdef FIRECREW_BINARY
// The real program, end to end: a script on standard input and the status.
int runBinary(const std::string& args, const std::string& script, std::string* output = nullptr) {
    char pattern[] = "/tmp/firecrew-bin-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::ofstream(dir + "/script.txt") << script;
    std::string command = std::string(FIRECREW_BINARY) + " " + args + " --config-dir " + dir + " < " + dir +
                          "/script.txt > " + dir + "/out.txt 2>&1";
    int raw = std::system(command.c_str());
    if (output) {
        std::ifstream in(dir + "/out.txt");
        *output = std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(dir);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RunnerBinaryTest, ExitStatusesOfTheProgram) {
    std::string output;
    EXPECT_EQ(runBinary("--headless --script - --events -", "wait 0.5\nexpect Scene\n", &output), 0) << output;
    EXPECT_NE(output.find("\"event\":\"scene\""), std::string::npos) << output;
    EXPECT_EQ(runBinary("--headless --script -", "expect NoSuchNode\n"), 1);
    EXPECT_EQ(runBinary("--headless --script -", "wait soon\n", &output), 2);
    EXPECT_NE(output.find(":1: \"soon\" is not a number"), std::string::npos) << output;
    EXPECT_EQ(runBinary("--bogus", ""), 2);
}
#endif

}  // namespace
}  // namespace firecrew
