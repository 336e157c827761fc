// A headless stage for tests: a fresh director at a chosen frame size, a
// virtual clock stepped in whole frames, input pushed through the same queue
// the platforms use, node lookup by selector and the captured log and events.
//
//   TestHarness h;                       // 1024 x 768, design 1024 x 768
//   h.run(MyLayer::scene());
//   h.tap(512, 384);
//   h.advance(1.0);
//   EXPECT_TRUE(h.find("Sprite[file=UI/star.png]"));
//
// One harness at a time; its destructor tears the director down, drops every
// notification observer and deletes its settings folder.
#pragma once

#include <string>
#include <vector>

#include "engine/core/accelerometer.h"
#include "engine/core/event_stream.h"
#include "engine/core/geometry.h"
#include "engine/core/screen.h"

namespace engine {

class Application;
class Director;
class Node;
class Scene;

struct HarnessOptions {
    Size frameSize{1024, 768};         // pixels
    Size designResolution{1024, 768};  // points
    ResolutionPolicy policy = ResolutionPolicy::NoBorder;
    double step = 1.0 / 60;  // seconds per frame
    // Keep log lines off stderr (they are still captured).
    bool quietLog = true;
    // Settings folder; empty: a fresh temporary one, deleted afterwards.
    std::string configDir;
    // Resource root for pictures and sounds; empty: leave it as it is.
    std::string resourceDir;
};

class TestHarness {
  public:
    TestHarness();
    explicit TestHarness(HarnessOptions options);
    ~TestHarness();
    TestHarness(const TestHarness&) = delete;
    TestHarness& operator=(const TestHarness&) = delete;

    Director& director();
    const HarnessOptions& options() const { return options_; }

    // Starts `scene` (runWithScene) and steps one frame so it is on stage.
    void run(Scene* scene);
    // Calls the application's didFinishLaunching, then steps one frame.
    // Returns what it returned.
    bool launch(Application& app);

    // ---- Input: world points; each call steps one frame so the input is
    // delivered before it returns.
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void cancel(int id = 0);
    // Down, one frame, up, one frame.
    void tap(float x, float y, int id = 0);
    void tap(Vec2 p, int id = 0) { tap(p.x, p.y, id); }
    // Down at `from`, even moves over `seconds` (at least one), up at `to`.
    void drag(Vec2 from, Vec2 to, double seconds, int id = 0);
    // Taps the centre of the first visible match; false (and a log line)
    // when nothing matches.
    bool tapNode(const std::string& selector);
    void back();
    void menu();
    // The accelerometer reading from now on, in g.
    void tilt(double ax, double ay, double az = 0);
    // What the platform says gives the tilt (one frame).
    void tiltSource(TiltSource source);
    void background();
    void foreground();

    // ---- Time
    // Steps whole frames covering `seconds` (rounded up; 0 steps nothing).
    void advance(double seconds);
    void frames(int n);
    // Game time stepped by this harness, in seconds.
    double time() const { return time_; }
    long frameCount() const { return frames_; }

    // ---- Looking
    // First visible match, or null. A malformed selector logs and finds
    // nothing.
    Node* find(const std::string& selector) const;
    std::vector<Node*> findAll(const std::string& selector) const;
    // Also counts nodes that are hidden or transparent.
    std::vector<Node*> findAllIncludingHidden(const std::string& selector) const;
    // The centre of the node's world bounding box.
    static Vec2 centreOf(const Node* node);
    // The running scene's name (the class of its main layer).
    std::string sceneName() const;
    // The whole stage as JSON (what the runner's dump writes).
    std::string dump() const;

    // ---- Log and events since the harness started
    bool logContains(const std::string& text) const;
    const std::vector<std::string>& logLines() const { return log_; }
    // Each event has the game time as its first field, "t".
    const std::vector<Event>& events() const { return events_; }
    std::vector<Event> events(const std::string& kind) const;
    // Events of `kind` whose field `field` is the string `value`.
    int countEvents(const std::string& kind, const std::string& field,
                    const std::string& value) const;
    void clearLogAndEvents();

  private:
    void setUp();
    void stepFrame();

    HarnessOptions options_;
    std::string ownedConfigDir_;
    double time_ = 0;
    long frames_ = 0;
    int logListener_ = 0;
    int eventListener_ = 0;
    std::vector<std::string> log_;
    std::vector<Event> events_;
};

}  // namespace engine
