// Runs the show: the scene on stage, scene changes (direct or through a
// colour fade), the main clock, and the frame: input, time, drawing, and the
// autorelease pool.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/core/screen.h"

namespace engine {

class ActionManager;
class Accelerometer;
class Canvas;
class FadeTransition;
class InputQueue;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;
class Node;

class Director {
  public:
    static Director& shared();

    // The first scene; enters it and finishes its entrance at once. With a
    // scene already running it behaves like replaceScene.
    void runWithScene(Scene* scene);
    // Swaps scenes at once: the old one exits and is released, the new one
    // enters. A fade in progress is finished first.
    void replaceScene(Scene* scene);
    // Fades through a colour: the incoming scene enters at the start (both are
    // on stage during the fade), the outgoing one exits at the end. From the
    // start the outgoing scene is still: its actions and timers are stopped,
    // fingers are cancelled and its handlers get no new touch. Replacing
    // again during a fade finishes the pending one first. fadeSeconds <= 0
    // swaps at once.
    void replaceScene(Scene* scene, float fadeSeconds, Color3 through);
    // The newest scene: during a fade, the incoming one.
    Scene* runningScene() const;
    // The scene leaving during a fade, else nullptr.
    Scene* outgoingScene() const;
    bool isFading() const;
    // Whether the node belongs to the scene fading out.
    bool isLeaving(const Node* node) const;

    // Time stops (scheduler, actions, fades); input still arrives.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Whether the platform should call step() and drawFrame() at all.
    void stopLoop() { looping_ = false; }
    void startLoop() { looping_ = true; }
    bool isLooping() const { return looping_; }

    // Leaves the stage: every scene exits and is released; hasEnded() tells
    // the platform to quit.
    void end();
    bool hasEnded() const { return ended_; }

    // One frame of dt seconds: deliver queued input, tick the main scheduler
    // (which ticks the action manager), advance a fade, drain the autorelease
    // pool. Negative or non-finite dt counts as 0.
    void step(float dt);
    // The running scene (both during a fade) and the fade's colour overlay;
    // the screen's bars over the rest of the frame when it has them.
    void drawFrame(Canvas& canvas);

    Scheduler* scheduler() const;
    ActionManager* actionManager() const;
    TouchDispatcher* touchDispatcher() const;
    KeypadDispatcher* keypadDispatcher() const;
    Accelerometer* accelerometer() const;
    InputQueue* inputQueue() const;
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    // The one way the frame size changes once the game runs (a window
    // resized, fullscreen toggled, a phone turned, a page resized, a script's
    // `resize`): the screen takes the new size, fingers down are cancelled,
    // the application adapts its design resolution, and every scene on stage
    // is placed again (Node::relayoutForScreen). An unusable size or the same
    // size changes nothing. Returns whether the frame changed.
    bool changeFrameSize(Size pixels);
    Size visibleSize() const { return screen_.visibleSize(); }
    // The world rectangle from (0, 0) that the design resolution spans: the
    // default size of layers and scenes. It covers the visible area, which on
    // a screen of another shape is cropped from it on one axis.
    Size winSize() const { return screen_.designResolution(); }
    Vec2 visibleOrigin() const { return screen_.visibleOrigin(); }
    // Total stepped time while not paused, in seconds.
    double time() const { return time_; }
    long frameCount() const { return frames_; }

    // Called at the end of a frame in which a scene left the stage, once the
    // autorelease pool has let go of it, with the frame (frameCount()) in
    // which that scene change began: the moment to drop what only the old
    // scene used. One handler; it survives reset().
    void setSceneLeftHandler(std::function<void(long changeBegan)> handler) {
        sceneLeft_ = std::move(handler);
    }

    // Tears everything down to a fresh director (scenes, clock, dispatchers,
    // pool, screen). For tests.
    void reset();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

  private:
    Director();
    ~Director();
    void setUp();
    void tearDown();
    void finishFade();
    bool beginReplace(Scene* scene);
    void enterScene(Scene* scene);
    void announce(Scene* scene);
    void drawBars(Canvas& canvas) const;

    struct Services;
    std::unique_ptr<Services> services_;
    Screen screen_;
    Scene* running_ = nullptr;  // retained
    std::unique_ptr<FadeTransition> fade_;
    bool paused_ = false;
    bool looping_ = true;
    bool ended_ = false;
    double time_ = 0;
    long frames_ = 0;
    bool sceneHasLeft_ = false;
    long changeBegan_ = 0;
    std::function<void(long)> sceneLeft_;
};

}  // namespace engine
