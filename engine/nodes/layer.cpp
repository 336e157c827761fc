/*
 * Keeps a layer's touch and accelerometer registrations in step with its time on stage. The
 * setters record what is wanted and act at once only on stage; enter() and exit() do the rest. A
 * flag for each service makes repeated registering or unregistering harmless. Layers and scenes
 * start at the win size and follow it when it changes.
 */
#include "engine/nodes/layer.h"

#include "engine/core/accelerometer.h"
#include "engine/core/director.h"
#include "engine/core/touch_dispatcher.h"

namespace engine {

// ---- Layer -----------------------------------------------------------------

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

Layer::Layer() = default;

Layer::~Layer() {
    // exit() unregisters; this only guards a layer destroyed without leaving
    // the stage properly.
    unregisterTouch();
    unregisterAccelerometer();
}

bool Layer::init() {
    setAnchor({0.5f, 0.5f});
    // The position then places the lower left corner of an unscaled layer, while scaling and
    // turning still go about the centre: 480 wide at x 0 and scale 2, it spans -240 to 720.
    setAnchorIgnoredForPosition(true);
    setContentSize(Director::shared().winSize());
    return true;
}

namespace {
// The match is exact on both sides: with a win size going from 480x320 to 568x320, a 480x320 node
// grows and a 480x100 strip stays.
void fitFullScreen(Node& node, Size oldWinSize, Size newWinSize) {
    const Size size = node.contentSize();
    if (size.width == oldWinSize.width && size.height == oldWinSize.height)
        node.setContentSize(newWinSize);
}
}  // namespace

void Layer::fitToWinSize(Size oldWinSize, Size newWinSize) {
    fitFullScreen(*this, oldWinSize, newWinSize);
}

void Layer::registerTouch() {
    if (touchRegistered_) return;
    if (TouchDispatcher* d = Director::shared().touchDispatcher()) {
        d->addHandler(this, touchPriority_, swallowsTouches_);
        // Set only once a dispatcher has taken the layer, so a call made without one can be
        // repeated later.
        touchRegistered_ = true;
    }
}

void Layer::unregisterTouch() {
    if (!touchRegistered_) return;
    touchRegistered_ = false;
    if (TouchDispatcher* d = Director::shared().touchDispatcher()) d->removeHandler(this);
}

void Layer::registerAccelerometer() {
    if (accelerometerRegistered_) return;
    if (Accelerometer* a = Director::shared().accelerometer()) {
        a->addHandler(this);
        accelerometerRegistered_ = true;
    }
}

void Layer::unregisterAccelerometer() {
    if (!accelerometerRegistered_) return;
    accelerometerRegistered_ = false;
    if (Accelerometer* a = Director::shared().accelerometer()) a->removeHandler(this);
}

void Layer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    // Off stage the wish is only stored; enter() acts on it.
    if (!isOnStage()) return;
    if (enabled)
        registerTouch();
    else
        unregisterTouch();
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    // The dispatcher is told the priority only on registering, so a registered layer leaves and
    // joins again.
    if (touchRegistered_) {
        unregisterTouch();
        registerTouch();
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == swallowsTouches_) return;
    swallowsTouches_ = swallows;
    if (touchRegistered_) {
        unregisterTouch();
        registerTouch();
    }
}

void Layer::setAccelerometerEnabled(bool enabled) {
    accelerometerEnabled_ = enabled;
    if (!isOnStage()) return;
    if (enabled)
        registerAccelerometer();
    else
        unregisterAccelerometer();
}

void Layer::enter() {
    // Entering the children, or the screen hooks, may take this layer off stage again; it must not
    // register after that.
    Node::enter();
    // After the children: a child layer registered before this one.
    if (!isOnStage()) return;
    // If a child's enter already enabled touches here, the flag makes this a no-op.
    if (touchEnabled_) registerTouch();
    if (accelerometerEnabled_) registerAccelerometer();
}

void Layer::exit() {
    // The enabled flags stay as they are, so the next enter() registers again.
    unregisterTouch();
    unregisterAccelerometer();
    Node::exit();
}

// ---- ColorLayer ------------------------------------------------------------

ColorLayer* ColorLayer::create(Color4 color) {
    return createAutoreleased<ColorLayer>(color);
}

ColorLayer* ColorLayer::create(Color4 color, float width, float height) {
    return createAutoreleased<ColorLayer>(color, width, height);
}

bool ColorLayer::init() {
    // With opacity 0, Node::visit() skips drawing until the opacity is raised.
    return init(Color4{0, 0, 0, 0});
}

bool ColorLayer::init(Color4 color) {
    Size size = Director::shared().winSize();
    return init(color, size.width, size.height);
}

bool ColorLayer::init(Color4 color, float width, float height) {
    if (!Layer::init()) return false;
    // Replaces the win size set by Layer::init().
    setContentSize({width, height});
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

void ColorLayer::draw(DrawContext& ctx) {
    // Alpha is 255 because ctx already carries the displayed opacity.
    Color4 c{ctx.color.r, ctx.color.g, ctx.color.b, 255};
    fillRect(ctx, Rect{Vec2{}, contentSize()}, c, blend_);
}

// ---- Scene -----------------------------------------------------------------

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setAnchor({0.5f, 0.5f});
    setAnchorIgnoredForPosition(true);
    setContentSize(Director::shared().winSize());
    return true;
}

void Scene::fitToWinSize(Size oldWinSize, Size newWinSize) {
    fitFullScreen(*this, oldWinSize, newWinSize);
}

}  // namespace engine
