#include "engine/core/director.h"

#include <climits>
#include <cmath>

#include "engine/actions/action_manager.h"
#include "engine/core/accelerometer.h"
#include "engine/core/application.h"
#include "engine/core/event_stream.h"
#include "engine/core/input_queue.h"
#include "engine/core/keypad_dispatcher.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/nodes/fade_transition.h"
#include "engine/nodes/layer.h"

namespace engine {

struct Director::Services {
    RefPtr<Scheduler> scheduler;
    RefPtr<ActionManager> actionManager;
    TouchDispatcher touches;
    KeypadDispatcher keypad;
    Accelerometer accelerometer;
    InputQueue input;
};

Director& Director::shared() {
    static Director director;
    return director;
}

Director::Director() {
    setUp();
}

// At exit the autorelease pool still holds whatever the last frame (or the
// last reset) made; release it while the director's services are alive, so
// the objects' destructors can still reach them and nothing is left behind.
Director::~Director() {
    tearDown();
    if (services_) {
        services_->actionManager->removeAllActions();
        services_->scheduler->unscheduleAll();
    }
    AutoreleasePool::shared().drain();
    services_.reset();
    AutoreleasePool::shared().drain();
}

void Director::setUp() {
    services_ = std::make_unique<Services>();
    services_->scheduler = Scheduler::create();
    services_->actionManager = ActionManager::create();
    ActionManager* actions = services_->actionManager.get();
    // Actions step before any game update of the same frame.
    services_->scheduler->scheduleUpdate(actions, INT_MIN, false,
                                         [actions](float dt) { actions->tick(dt); });
    // The fading-out scene is only a picture: its pieces are asked about no
    // new touch, or a tap on it could start what its own ending would have.
    services_->touches.setGate(
        [this](TouchHandler* handler) { return !isLeaving(dynamic_cast<const Node*>(handler)); });
    // Where bars frame the picture there is nothing to touch.
    services_->touches.setPlaceFilter([this](Vec2 p) {
        if (!screen_.hasBars()) return true;
        const Rect shown = screen_.visibleRect();
        const float slack = 0.5f;  // points: an edge pixel's centre may round outside
        return p.x >= shown.minX() - slack && p.x <= shown.maxX() + slack &&
               p.y >= shown.minY() - slack && p.y <= shown.maxY() + slack;
    });
}

bool Director::isLeaving(const Node* node) const {
    const Scene* leaving = outgoingScene();
    if (!leaving) return false;
    while (node && node != leaving) node = node->parent();
    return node == leaving;
}

Scheduler* Director::scheduler() const {
    return services_->scheduler.get();
}
ActionManager* Director::actionManager() const {
    return services_->actionManager.get();
}
TouchDispatcher* Director::touchDispatcher() const {
    return &services_->touches;
}
KeypadDispatcher* Director::keypadDispatcher() const {
    return &services_->keypad;
}
Accelerometer* Director::accelerometer() const {
    return &services_->accelerometer;
}
InputQueue* Director::inputQueue() const {
    return &services_->input;
}

bool Director::changeFrameSize(Size pixels) {
    const Size oldFrame = screen_.frameSize();
    const Size oldWin = winSize();
    screen_.setFrameSize(pixels);
    const Size frame = screen_.frameSize();
    if (frame.width == oldFrame.width && frame.height == oldFrame.height) return false;
    log("Director: frame size %g x %g", frame.width, frame.height);
    // A finger down across the change would go on in another world's points.
    services_->touches.cancelAllTouches();
    if (Application* app = Application::shared()) app->didChangeFrameSize();
    Node::countScreenChange();
    // The outgoing scene too: it still shows during a fade.
    RefPtr<Scene> outgoing(outgoingScene());
    if (running_) running_->relayoutForScreen(oldWin);
    if (outgoing) outgoing->relayoutForScreen(oldWin);
    return true;
}

Scene* Director::runningScene() const {
    return running_;
}

Scene* Director::outgoingScene() const {
    return fade_ ? fade_->outgoing() : nullptr;
}

bool Director::isFading() const {
    return fade_ != nullptr;
}

void Director::announce(Scene* scene) {
    const auto& children = scene->children();
    const char* name = children.empty() ? scene->className() : children[0]->className();
    EventStream::shared().emit("scene", {{"name", name}});
}

void Director::enterScene(Scene* scene) {
    announce(scene);
    scene->enter();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        reportMisuse("Director::runWithScene: null scene");
        return;
    }
    if (running_) {
        logWarning("Director::runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    enterScene(scene);
    if (running_ == scene && scene->isOnStage()) scene->enterTransitionFinished();
}

// The checks both replacements share. False when the call was refused or
// there was nothing to replace (the scene then simply runs).
bool Director::beginReplace(Scene* scene) {
    if (!scene) {
        reportMisuse("Director::replaceScene: null scene");
        return false;
    }
    if (fade_) finishFade();
    if (scene == running_) {
        reportMisuse("Director::replaceScene: the scene is already running");
        return false;
    }
    if (!running_) {
        runWithScene(scene);
        return false;
    }
    return true;
}

void Director::replaceScene(Scene* scene) {
    if (!beginReplace(scene)) return;
    changeBegan_ = frames_;
    Scene* old = running_;
    scene->retain();
    running_ = scene;
    old->exitTransitionStarted();
    old->exit();
    old->cleanup();
    enterScene(scene);
    if (running_ == scene && scene->isOnStage()) scene->enterTransitionFinished();
    // Released last, so nothing above ran on a deleted scene.
    old->release();
    sceneHasLeft_ = true;
}

void Director::replaceScene(Scene* scene, float fadeSeconds, Color3 through) {
    if (!scene) {
        reportMisuse("Director::replaceScene: null scene");
        return;
    }
    if (!std::isfinite(fadeSeconds) || fadeSeconds <= 0) {
        replaceScene(scene);
        return;
    }
    if (!beginReplace(scene)) return;
    changeBegan_ = frames_;
    Scene* old = running_;
    fade_ = std::make_unique<FadeTransition>(old, scene, fadeSeconds, through);
    scene->retain();
    running_ = scene;
    old->release();  // the fade holds it now
    old->exitTransitionStarted();
    // A scene's pending changes die with it: whatever it set going (a delayed
    // change of scene, a vehicle on its way out) must not fire from behind
    // the fade and override the change just asked for. It shows as it stood.
    old->stopSubtree();
    services_->touches.cancelAllTouches();
    // The incoming scene enters now, so its layers are the newest to register
    // for keys and touches during the fade.
    enterScene(scene);
}

void Director::finishFade() {
    if (!fade_) return;
    // Taken out first: a scene change from inside the callbacks below sees no
    // fade pending and does not finish this one twice.
    std::unique_ptr<FadeTransition> fade = std::move(fade_);
    Scene* out = fade->outgoing();
    Scene* in = fade->incoming();
    if (out->isOnStage()) out->exit();
    out->cleanup();
    if (in == running_ && in->isOnStage()) in->enterTransitionFinished();
    sceneHasLeft_ = true;
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::end() {
    tearDown();
    ended_ = true;
}

void Director::step(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    ++frames_;
    Services& s = *services_;
    s.input.deliver(s.touches, s.keypad, s.accelerometer);
    if (!paused_) {
        time_ += dt;
        s.scheduler->tick(dt);
        if (fade_ && fade_->advance(dt)) finishFade();
    }
    AutoreleasePool::shared().drain();
    if (sceneHasLeft_) {
        sceneHasLeft_ = false;
        if (sceneLeft_) sceneLeft_(changeBegan_);
    }
}

void Director::drawFrame(Canvas& canvas) {
    if (fade_) {
        fade_->draw(canvas, screen_.visibleRect());
    } else if (running_) {
        running_->visit(canvas, Affine::identity());
    }
    if (screen_.hasBars()) drawBars(canvas);
}

void Director::drawBars(Canvas& canvas) const {
    // Over whatever the scene drew past the visible area: the world goes on
    // beyond it, the bars hide it.
    const Size frame = screen_.frameSize();
    const Vec2 low = screen_.frameToWorld({0, frame.height});
    const Vec2 high = screen_.frameToWorld({frame.width, 0});
    const Rect shown = screen_.visibleRect();
    const Color3 c = screen_.barColor();
    const Color4 colour{c.r, c.g, c.b, 255};
    DrawContext ctx{canvas, Affine::identity(), 255, {}};
    const float left = shown.minX(), right = shown.maxX();
    const float bottom = shown.minY(), top = shown.maxY();
    fillRect(ctx, Rect{low.x, low.y, left - low.x, high.y - low.y}, colour, BlendMode::None);
    fillRect(ctx, Rect{right, low.y, high.x - right, high.y - low.y}, colour, BlendMode::None);
    fillRect(ctx, Rect{left, low.y, right - left, bottom - low.y}, colour, BlendMode::None);
    fillRect(ctx, Rect{left, top, right - left, high.y - top}, colour, BlendMode::None);
}

void Director::tearDown() {
    if (fade_) {
        std::unique_ptr<FadeTransition> fade = std::move(fade_);
        Scene* out = fade->outgoing();
        if (out->isOnStage()) out->exit();
        out->cleanup();
    }
    if (Scene* scene = running_) {
        running_ = nullptr;
        if (scene->isOnStage()) {
            scene->exitTransitionStarted();
            scene->exit();
        }
        scene->cleanup();
        scene->release();
    }
    AutoreleasePool::shared().drain();
}

void Director::reset() {
    tearDown();
    if (services_) {
        services_->actionManager->removeAllActions();
        services_->scheduler->unscheduleAll();
    }
    AutoreleasePool::shared().drain();
    services_.reset();
    screen_ = Screen{};
    paused_ = false;
    looping_ = true;
    ended_ = false;
    time_ = 0;
    frames_ = 0;
    sceneHasLeft_ = false;
    changeBegan_ = 0;
    setUp();
}

}  // namespace engine
