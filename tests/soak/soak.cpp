// The soak: a seeded monkey plays the whole game closed-loop, looking at the
// stage before every move as a child would look at the screen. It aims at
// what can be touched, drags pieces toward what they are for, presses back,
// answers dialogs either way, tilts, and leaves for the background and comes
// back. All of it goes through the input queue, like any other input.
//
// It fails on a crash or sanitizer report (the process dies), on a frame
// that does not advance, and on a child stuck on one screen: a scene that
// outlasts the longest legitimate stay and then does not let the child start
// over either. It prints the scenes and sub-games each run reached.
//
//   soak                                  # the fixed set the suite runs
//   soak --shape 1920x1080 --seeds 1-200 --seconds 600
//   soak --start-over-from notice         # the monkey's own check: starting
//                                         # over from under a dialog
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/app/GameController.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/harness/test_harness.h"
#include "engine/nodes/node.h"
#include "host/desktop/desktop_host.h"
#include "host/host_services.h"
#include "tests/game/game_test.h"

namespace fs = std::filesystem;
using engine::Node;
using engine::Size;
using engine::TestHarness;
using engine::Vec2;

namespace {

// Longer than anything a scene makes a child wait or play through, the car
// rescue with its three sub-games included, at the monkey's clumsy pace.
constexpr double kLongestStay = 240;
// After that the monkey asks to start over, answering whatever dialog is up
// and asking again until the scene changes; it must change within this.
constexpr double kStartOverGrace = 10;
constexpr double kLongestSplash = 10;
constexpr int kFramesPerMove = 12;  // a move every 0.2 s

struct Options {
    std::vector<Size> shapes;
    std::vector<long> seeds;
    double seconds = 300;
    bool verbose = false;
    bool requireCoverage = false;
    std::string resources;  // empty: the built resources
    std::string trace;      // log lines holding this are printed as they come
    // The start-over check: the stay after which the monkey starts over, a
    // monkey that only ever starts over, and where it starts from.
    double longestStay = kLongestStay;
    bool idle = false;
    std::string startAt;  // empty, or one of kStartPlaces
};

// Where the start-over check begins: on the dress-up's finish page with the
// photo's notice still popping in, with it standing there, and with the
// home button's question up.
const char* const kStartPlaces[] = {"notice-popping-in", "notice", "question"};

// What the suite runs: every seed at every shape. Together these seeds reach
// everything below at each of the three shapes.
Options defaults() {
    Options o;
    o.shapes = {{1024, 768}, {1920, 1080}, {1280, 1024}};
    o.seeds = {4, 5, 12};
    o.seconds = 360;
    return o;
}

// Every scene, the car rescue's three sub-games, the plane's steering wheel,
// the dress-up picker (opened, and an item picked) and the photo.
const char* const kMustReach[] = {
    "LoadingScene",   "HomeScene",       "GameSelectLayer", "VehicleSelectLayer",
    "DriveCarLayer",  "DrivePlaneLayer", "CarRescueLayer",  "PlaneRescueLayer",
    "DressUpLayer",   "AddGasLayer",     "HydrantLayer",    "PutDownFireLayer",
    "steering wheel", "CategoryLayer",   "picked",          "photo",
};

bool parseSize(const std::string& s, Size* out) {
    int w = 0, h = 0;
    char x = 0;
    std::istringstream in(s);
    if (!(in >> w >> x >> h) || x != 'x' || w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    *out = Size{static_cast<float>(w), static_cast<float>(h)};
    return true;
}

bool parseSeeds(const std::string& s, std::vector<long>* out) {
    std::istringstream in(s);
    std::string part;
    out->clear();
    while (std::getline(in, part, ',')) {
        const auto dash = part.find('-');
        char* end = nullptr;
        const long a = std::strtol(part.c_str(), &end, 10);
        if (end == part.c_str()) return false;
        const long b =
            dash == std::string::npos ? a : std::strtol(part.c_str() + dash + 1, nullptr, 10);
        if (b < a || b - a > 100000) return false;
        for (long k = a; k <= b; ++k) out->push_back(k);
    }
    return !out->empty();
}

// ---- Looking at the stage -------------------------------------------------

std::string fileOf(const Node* node) {
    return node->imageFile();
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

struct Coverage {
    std::set<std::string> reached;
    void note(const std::string& what) { reached.insert(what); }
};

// Sub-games and pieces worth reporting, seen on stage.
void noteWhatIsShown(const TestHarness& h, Coverage& coverage) {
    static const char* const kSubGames[] = {"AddGasLayer", "HydrantLayer", "PutDownFireLayer",
                                            "CategoryLayer"};
    for (const char* name : kSubGames)
        if (!h.findAllIncludingHidden(name).empty()) coverage.note(name);
}

// ---- The monkey ------------------------------------------------------------

class Monkey {
  public:
    Monkey(TestHarness& h, long seed, Coverage& coverage, bool idle = false)
        : h_(h), random_(static_cast<unsigned>(seed)), coverage_(coverage), idle_(idle) {}

    void move() {
        if (idle_) return;
        if (answerDialog()) return;
        const double r = uniform();
        if (r < 0.004) {
            h_.back();
        } else if (r < 0.006) {
            // The bar's home button: rarely, or no mission would be finished.
            if (Node* home = h_.find("MenuItemImage[file=UI/home.png]"))
                h_.tap(TestHarness::centreOf(home));
        } else if (r < 0.01) {
            h_.background();
            h_.advance(0.5);
            h_.foreground();
        } else if (r < 0.09) {
            h_.tilt(uniform() * 1.2 - 0.6, uniform() * 1.2 - 0.6);
        } else if (r < 0.12) {
            const engine::Rect area{h_.director().visibleOrigin(), h_.director().visibleSize()};
            h_.tap(area.origin.x + uniform() * area.size.width,
                   area.origin.y + uniform() * area.size.height);
        } else {
            touchSomething();
        }
    }

    // One try at starting over, made every move until the scene changes:
    // "yes" to the start-over question, "OK" to a notice, "no" to any other
    // question, and back when no dialog is up. So whatever was on the
    // screen, a run that stays stuck is a game that did not let the child
    // go.
    void startOver() {
        auto yes = h_.findAll("MenuItemImage[file=UI/dialog_btn_pos.png]");
        auto no = h_.findAll("MenuItemImage[file=UI/dialog_btn_neg.png]");
        if (yes.empty()) {
            h_.back();
            return;
        }
        const bool question = h_.find("Label[text=\"Are you sure you want to start over?\"]");
        h_.tap(TestHarness::centreOf(question || no.empty() ? yes.front() : no.front()));
    }

  private:
    double uniform() { return std::uniform_real_distribution<double>(0, 1)(random_); }
    template <class T>
    T* pick(const std::vector<T*>& v) {
        return v.empty() ? nullptr
                         : v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(random_)];
    }

    bool answerDialog() {
        auto yes = h_.findAll("MenuItemImage[file=UI/dialog_btn_pos.png]");
        if (yes.empty()) return false;
        auto no = h_.findAll("MenuItemImage[file=UI/dialog_btn_neg.png]");
        // Mostly "no", so that missions get played to their end; sometimes
        // "yes", so that starting over (and quitting) is played too.
        const bool sayYes = no.empty() || uniform() < 0.15;
        h_.tap(TestHarness::centreOf(sayYes ? yes.front() : no.front()));
        return true;
    }

    std::vector<Node*> people() {
        std::vector<Node*> out;
        for (Node* n : h_.findAll("Sprite"))
            if (startsWith(fileOf(n), "Content/FinishPage/Rescue/")) out.push_back(n);
        return out;
    }

    // Round and round the centre, as a finger turns a wheel.
    void turn(Node* wheel) {
        const Vec2 c = TestHarness::centreOf(wheel);
        const float r = std::max(20.0f, wheel->boundingBox().size.width * 0.35f);
        const float dir = uniform() < 0.5 ? 1.0f : -1.0f;
        h_.down(c.x + r, c.y);
        for (int i = 1; i <= 24; ++i) {
            const float a = dir * static_cast<float>(i) * 0.3f;
            h_.move(c.x + r * std::cos(a), c.y + r * std::sin(a));
        }
        h_.up(c.x + r * std::cos(dir * 7.2f), c.y + r * std::sin(dir * 7.2f));
    }

    void touchSomething() {
        struct Kind {
            const char* selector;
            int weight;
        };
        static const Kind kKinds[] = {
            {"ControlButton", 4},  {"MenuItemImage", 2}, {"MenuItemSprite", 2},
            {"MenuItemToggle", 8}, {"Cushion", 12},      {"FireTruck", 8},
            {"Ladder", 3},         {"GasBar", 12},       {"WaterPipe", 12},
            {"WaterBar", 12},      {"WaterGun", 16},     {"WheelSprite", 8},
            {"MovableItem", 3},    {"DRScrollView", 1},  {"Sprite", 1},
        };
        std::vector<std::pair<Node*, const char*>> choices;
        std::vector<int> weights;
        for (const Kind& k : kKinds) {
            auto found = h_.findAll(k.selector);
            std::erase_if(found, [](Node* n) {
                const std::string f = fileOf(n);
                return f == "UI/home.png" || f == "UI/MG.png";
            });
            if (found.empty()) continue;
            choices.emplace_back(pick(found), k.selector);
            weights.push_back(k.weight);
        }
        if (choices.empty()) return;
        std::discrete_distribution<size_t> which(weights.begin(), weights.end());
        const auto [node, kind] = choices[which(random_)];
        const std::string k = kind;
        const Vec2 at = TestHarness::centreOf(node);
        if (k == "Cushion" || k == "FireTruck") {
            // Along the ground, under someone who needs it: the cushion under
            // the lowest (the jumpers), the ladder truck under the highest
            // (the windows).
            std::vector<Node*> waiting = people();
            std::sort(waiting.begin(), waiting.end(), [](Node* a, Node* b) {
                return TestHarness::centreOf(a).y < TestHarness::centreOf(b).y;
            });
            if (waiting.empty() || uniform() < 0.15) {
                h_.tap(at);
                return;
            }
            Node* person = k == "Cushion" ? waiting.front() : waiting.back();
            if (k == "Cushion") {
                h_.drag(at, Vec2{TestHarness::centreOf(person).x, at.y}, 0.6);
                return;
            }
            // The truck is held by its body, under the ladder that sits at
            // one end of it; the ladder is what must come under the person.
            Node* ladder = h_.find("Ladder");
            const float dx =
                TestHarness::centreOf(person).x - (ladder ? TestHarness::centreOf(ladder).x : at.x);
            const Vec2 from{at.x, node->toWorldSpace(Vec2{}).y + 20};
            h_.drag(from, from + Vec2{dx, 0}, 0.6);
        } else if (k == "GasBar") {
            // Down the pump's whole stroke, however large it is shown; past
            // the end the handle just stays at the bottom.
            const float stroke =
                150 * node->toWorldSpace(Vec2{0, 1}).distance(node->toWorldSpace(Vec2{})) * 1.2f;
            h_.drag(at, at + Vec2{0, -stroke}, 0.5);
        } else if (k == "WaterPipe") {
            // Pulled towards the hydrant; the hose follows at half the pace.
            h_.drag(at, at + Vec2{-450, 0}, 1.0);
        } else if (k == "WaterBar") {
            // The valve turns with a swipe across it.
            h_.drag(at, at + Vec2{300, 0}, 0.4);
        } else if (k == "WheelSprite") {
            coverage_.note("steering wheel");
            turn(node);
        } else if (k == "WaterGun") {
            Node* fire = pick(h_.findAll("Fire"));
            if (!fire) return h_.tap(at);
            // Hold the spray on the fire for a while.
            const Vec2 to = TestHarness::centreOf(fire);
            h_.down(at.x, at.y);
            for (int i = 1; i <= 10; ++i)
                h_.move(at.x + (to.x - at.x) * i / 10, at.y + (to.y - at.y) * i / 10);
            for (int i = 0; i < 90; ++i) h_.move(to.x + (i % 2), to.y);
            h_.up(to.x, to.y);
        } else if (k == "MovableItem") {
            const Vec2 mid =
                h_.director().visibleOrigin() + Vec2{h_.director().visibleSize().width / 2,
                                                     h_.director().visibleSize().height * 0.6f};
            h_.drag(at, mid, 0.5);
        } else if (k == "DRScrollView") {
            const float w = node->boundingBox().size.width;
            const float dir = uniform() < 0.5 ? 1.0f : -1.0f;
            h_.drag(at + Vec2{dir * w * 0.3f, 0}, at - Vec2{dir * w * 0.3f, 0}, 0.4);
        } else {
            h_.tap(at);
        }
    }

    TestHarness& h_;
    std::mt19937 random_;
    Coverage& coverage_;
    bool idle_ = false;  // only ever starts over
};

// Plays from launch to the dress-up's finish page and leaves the screen as
// `place` says (kStartPlaces). False when a step cannot be taken.
bool goTo(TestHarness& h, const std::string& place) {
    GameController::getInstance()->enterDressScene();
    h.advance(4);
    auto tapWhenShown = [&](const char* selector) {
        for (int i = 0; i < 300 && !h.find(selector); ++i) h.frames(1);
        return h.tapNode(selector);
    };
    if (!tapWhenShown("MenuItemImage[file=UI/right.png]")) return false;
    h.advance(3);
    if (place == "question") return tapWhenShown("MenuItemImage[file=UI/home.png]");
    if (!tapWhenShown("MenuItemImage[file=UI/photo.png]")) return false;
    h.frames(place == "notice" ? 40 : 2);
    return h.find("Dialog") != nullptr;
}

// ---- A run -----------------------------------------------------------------

struct RunResult {
    bool ok = true;
    std::string why;
    double gameSeconds = 0;
    int launches = 0;
};

std::string currentScene(const TestHarness& h) {
    return h.sceneName();
}

RunResult runOne(Size shape, long seed, const Options& options, Coverage& coverage) {
    const double seconds = options.seconds;
    const bool verbose = options.verbose;
    const std::string& trace = options.trace;
    RunResult result;
    const fs::path scratch =
        fs::temp_directory_path() /
        ("firecrew-soak-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
    fs::create_directories(scratch / "storage");
    engine::Application::setSeedOverride(seed);
    double played = 0;
    while (played < seconds && result.ok) {
        gametest::GameStage stage(shape, (scratch / "config").string(), options.resources);
        host::setHostServices(std::make_unique<host::DesktopHost>(
            host::DesktopHostOptions{(scratch / "storage").string()}));
        TestHarness& h = stage.harness();
        ++result.launches;
        if (!stage.launch()) {
            result.ok = false;
            result.why = "the game did not launch";
            break;
        }
        Monkey monkey(h, seed * 7919 + result.launches, coverage, options.idle);
        if (!options.startAt.empty() && result.launches == 1 && !goTo(h, options.startAt)) {
            result.ok = false;
            result.why = "could not reach the start: " + options.startAt;
            break;
        }
        std::string scene = currentScene(h);
        double sceneSince = h.time();
        bool startingOver = false;
        size_t seenEvents = 0;
        size_t seenLines = 0;
        while (played + h.time() < seconds) {
            const long before = h.director().frameCount();
            if (startingOver)
                monkey.startOver();
            else
                monkey.move();
            h.frames(kFramesPerMove);
            if (h.director().frameCount() <= before) {
                result.ok = false;
                result.why = "no frame progress in " + scene;
                break;
            }
            if (h.director().hasEnded()) break;  // quit from the home dialog: launch again
            const auto& events = h.events();
            for (; seenEvents < events.size(); ++seenEvents) {
                const engine::Event& e = events[seenEvents];
                if (e.kind == "scene") coverage.note(e.text("name"));
            }
            if (!trace.empty()) {
                for (; seenLines < h.logLines().size(); ++seenLines)
                    if (h.logLines()[seenLines].find(trace) != std::string::npos)
                        std::printf("  %7.1f s | %s\n", played + h.time(),
                                    h.logLines()[seenLines].c_str());
            }
            if (h.logContains("AlumnAdapter::saveToAlumn")) coverage.note("photo");
            if (h.logContains("onCategoryItemDidSelect")) coverage.note("picked");
            noteWhatIsShown(h, coverage);
            const std::string now = currentScene(h);
            if (now != scene) {
                if (verbose) std::printf("  %7.1f s %s\n", played + h.time(), now.c_str());
                scene = now;
                sceneSince = h.time();
                startingOver = false;
                if (!options.startAt.empty() && scene == "HomeScene") {
                    result.gameSeconds = played + h.time();
                    std::error_code ec;
                    fs::remove_all(scratch, ec);
                    engine::Application::setSeedOverride(std::nullopt);
                    return result;  // the check is done: the child got out
                }
                continue;
            }
            const double stay = h.time() - sceneSince;
            // The splash and home lead on by themselves or with one tap, which
            // the monkey gives them all the time: a long stay there is stuck.
            const double patience = scene == "LoadingScene" ? kLongestSplash : options.longestStay;
            if (stay > patience && (scene == "LoadingScene" || scene == "HomeScene")) {
                char why[160];
                std::snprintf(why, sizeof why, "stuck in %s for %.0f s", scene.c_str(), stay);
                result.ok = false;
                result.why = why;
                break;
            }
            if (stay > options.longestStay && !startingOver) {
                startingOver = true;
            } else if (stay > options.longestStay + kStartOverGrace) {
                char why[160];
                std::snprintf(why, sizeof why,
                              "stuck in %s for %.0f s; starting over did not leave it",
                              scene.c_str(), stay);
                result.ok = false;
                result.why = why;
                break;
            }
        }
        played += h.time();
    }
    result.gameSeconds = played;
    std::error_code ec;
    fs::remove_all(scratch, ec);
    engine::Application::setSeedOverride(std::nullopt);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Options options = defaults();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--shape") {
            Size s;
            if (!parseSize(v, &s)) return std::fprintf(stderr, "soak: bad --shape %s\n", v), 2;
            options.shapes = {s};
            ++i;
        } else if (a == "--seeds") {
            if (!parseSeeds(v, &options.seeds))
                return std::fprintf(stderr, "soak: bad --seeds %s\n", v), 2;
            ++i;
        } else if (a == "--seconds") {
            char* end = nullptr;
            options.seconds = std::strtod(v, &end);
            if (end == v || !std::isfinite(options.seconds) || options.seconds <= 0 ||
                options.seconds > 1e6)
                return std::fprintf(stderr, "soak: bad --seconds %s\n", v), 2;
            ++i;
        } else if (a == "--trace") {
            options.trace = v;
            options.verbose = true;
            ++i;
        } else if (a == "--resources") {
            options.resources = v;
            ++i;
        } else if (a == "--start-over-from") {
            bool known = false;
            for (const char* place : kStartPlaces) known = known || place == std::string(v);
            if (!known) return std::fprintf(stderr, "soak: bad --start-over-from %s\n", v), 2;
            // Straight there, starting over at once, nothing else done.
            options.startAt = v;
            options.idle = true;
            options.longestStay = 0;
            ++i;
        } else if (a == "--require-coverage") {
            options.requireCoverage = true;
        } else if (a == "--verbose") {
            options.verbose = true;
        } else {
            std::fprintf(
                stderr,
                "usage: soak [--shape WxH] [--seeds A-B,C] [--seconds S] [--require-coverage]\n"
                "            [--resources DIR] [--verbose] [--trace TEXT]\n"
                "            [--start-over-from notice-popping-in|notice|question]\n"
                "  defaults: shapes 1024x768 1920x1080 1280x1024, seeds 4 5 12, 360 s each\n");
            return 2;
        }
    }
    Coverage all;
    int failures = 0;
    double gameSeconds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (Size shape : options.shapes) {
        for (long seed : options.seeds) {
            Coverage coverage;
            const RunResult r = runOne(shape, seed, options, coverage);
            gameSeconds += r.gameSeconds;
            std::string reached;
            for (const std::string& s : coverage.reached) {
                reached += (reached.empty() ? "" : " ") + s;
                all.note(s);
            }
            std::printf("%s %gx%g seed %ld: %.0f s, %d launch(es); reached: %s%s%s\n",
                        r.ok ? "ok  " : "FAIL", shape.width, shape.height, seed, r.gameSeconds,
                        r.launches, reached.c_str(), r.ok ? "" : "\n      ", r.why.c_str());
            std::fflush(stdout);
            if (!r.ok) ++failures;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string reached;
    for (const std::string& s : all.reached) reached += (reached.empty() ? "" : " ") + s;
    std::printf(
        "soak: %d failure(s); %.0f game seconds in %.1f s (%.0f game-s per s); reached: %s\n",
        failures, gameSeconds, wall, wall > 0 ? gameSeconds / wall : 0, reached.c_str());
    if (options.requireCoverage) {
        for (const char* what : kMustReach) {
            if (all.reached.count(what)) continue;
            std::printf("soak: never reached %s\n", what);
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
