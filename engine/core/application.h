// The game's application object: the engine calls it at launch and when the
// app goes to the background and comes back.
#pragma once

#include <optional>

namespace engine {

class Application {
  public:
    // The newest application becomes the shared one; its destructor clears it.
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application, or null before one is made.
    static Application* shared();

    // Builds the first scene. False means the game cannot start.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    // The frame size has just changed (Director::changeFrameSize); the
    // scenes on stage are placed again right after this returns, so this is
    // where the design resolution follows the new shape.
    virtual void didChangeFrameSize() {}

    // A seed the launcher wants in place of the clock (the runner's --seed),
    // so that a script replays the same play-through.
    static void setSeedOverride(std::optional<long> seed);
    static std::optional<long> seedOverride();
    // Seeds srand48: with the override when there is one, else with the
    // clock. Returns the seed used. The game calls this instead of seeding
    // from the clock itself.
    static long seedRandom();
};

}  // namespace engine
