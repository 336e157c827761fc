// The firecrew runner: starts the game in a window or headless, plays a
// script against it, writes what happens as JSON lines, and exits with a
// status a test or CI job can read.
#pragma once

#include <fstream>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/frame_stats.h"
#include "app/runner/options.h"
#include "app/runner/script.h"

namespace engine {
class Application;
class Director;
class Platform;
}  // namespace engine

namespace firecrew {

using ApplicationFactory = std::function<std::unique_ptr<engine::Application>()>;

enum ExitStatus {
    kExitOk = 0,                 // the script ended, quit ran, time ran out, the game ended
    kExitExpectationFailed = 1,  // expect..., tap-node or a screenshot/dump that failed
    kExitScriptError = 2,        // bad command line or script
    kExitCannotStart = 3,        // no resources, no window, or the game refused to launch
    kExitNoDisplay = 4,          // no display to show a window on (and no --headless)
};

struct RunnerStreams {
    std::istream* in = nullptr;   // the script when --script -; null: std::cin
    std::ostream* out = nullptr;  // --events - and --help; null: std::cout
    std::ostream* err = nullptr;  // failures; null: std::cerr
};

class Runner {
  public:
    Runner(RunnerOptions options, ApplicationFactory factory, RunnerStreams streams = {});
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Runs to the end and returns an ExitStatus. Tears the stage down before
    // returning, so runs can follow each other in one process.
    int run();

    // run() in pieces, for a loop the runner does not own (a browser page,
    // which calls back once a frame): start() sets up, each advance() runs
    // the next script command, or one frame without a script, and returns
    // false once the run is over; finish() tears down and returns the status.
    int start();
    // start() in its steps, for a page that must give the browser its turn
    // between them (the window's graphics and the game's launch each take a
    // while, and the page's loading picture should keep moving): each call
    // takes the next step and says in *more whether another follows. start()
    // takes them all at once.
    int startStep(bool* more);
    bool advance();
    int finish();
    // With a caller's loop paced by the display: each advance() steps at
    // most one frame of a wait, so a script in a window plays at the
    // display's pace instead of all at once.
    void setOneFramePerAdvance(bool on) { oneFramePerAdvance_ = on; }

    // Game time stepped so far, in seconds (the events' "t").
    double time() const { return time_; }

    // One frame of 1/60 s: platform events, the director's step, drawing.
    // False once the run should stop (time is up, the game ended, the window
    // was closed).
    bool stepFrame();

  private:
    // Takes the platform's pending events: input to the queue, a new frame
    // size to the director. False when the platform asked to quit.
    bool takePlatformEvents();
    // The start's steps, in order; each returns an ExitStatus.
    int setUpRun();      // the script, the events, the seed, the resources, the host
    int openPlatform();  // the window (or the headless platform) and the sound device
    int launchGame();    // the game's own launch, up to its first scene
    // Where this run keeps its settings and photos, for --help.
    std::string foldersText() const;
    // Says why the game cannot start: the line on the error stream, and a
    // message box too when RunnerOptions::refusalBox asks for one.
    int refuse(const std::string& line);
    void tearDown();
    int execute(const Command& command);
    bool stepFrames(long n);
    // Draws the frame once more, counting only how large each picture shows.
    void measureDrawnScales(engine::Director& director);
    int readScript(std::string& text);
    int failure(const Command& command, const std::string& what,
                int status = kExitExpectationFailed);
    // Finger 0 down at `path(0)`, moved through `path(i / steps)` for each
    // frame of `seconds`, up at `path(1)`; stops where it is when the run ends.
    void gesture(const std::function<engine::Vec2(double)>& path, double seconds);
    void writeEvent(const std::string& json);
    // kExitScriptError with a message once an event could not be written.
    int eventsStatus();
    // The world rectangle the frame shows, and whether a touch fits in it.
    engine::Rect frameInWorld() const;
    std::string offscreenProblem(const Command& command, engine::Vec2 point,
                                 const char* what) const;
    int checkTouchesFit();

    RunnerOptions options_;
    ApplicationFactory factory_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    Script script_;
    std::unique_ptr<engine::Platform> platform_;
    std::unique_ptr<engine::Application> app_;
    std::ofstream eventsFile_;
    std::ostream* events_ = nullptr;
    int logListener_ = 0;
    int eventListener_ = 0;
    FrameStats frameStats_;
    std::map<std::string, double> drawnScales_;  // --drawn-scales: picture -> largest
    double time_ = 0;
    double lastClock_ = 0;  // the platform clock at the last hand-played frame
    long frames_ = 0;
    bool stopped_ = false;
    // The player resized the window: its size goes to the settings at the end.
    bool windowSizeToStore_ = false;
    bool eventsFailed_ = false;
    size_t nextCommand_ = 0;
    int status_ = kExitOk;
    bool started_ = false;
    size_t startSteps_ = 0;  // taken so far
    bool oneFramePerAdvance_ = false;
    long waitingFrames_ = 0;  // frames of the current wait still to step
};

// main(): parses the command line, runs, returns the exit status.
// resourceMarker: a file the application cannot start without (see
// RunnerOptions::resourceMarker).
int runMain(int argc, char** argv, ApplicationFactory factory,
            const std::string& resourceMarker = "");

}  // namespace firecrew
