#include "engine/nodes/node.h"

#include <cmath>
#include <numbers>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/core/director.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Walks over a snapshot of a child list, so that callbacks may add, remove or
// reorder children meanwhile. Every walk shares one buffer, stacked: a nested
// walk pushes above the outer one and pops before it resumes. The buffer keeps
// its capacity, so a steady frame does not allocate. Snapshot entries are
// retained, so a child removed and released mid-walk stays valid until the
// walk ends; callers check it still belongs to the parent.
std::vector<Node*>& walkBuffer() {
    static std::vector<Node*> buffer;
    return buffer;
}

class ChildWalk {
  public:
    explicit ChildWalk(const RefVector<Node>& children) : base_(walkBuffer().size()) {
        auto& buffer = walkBuffer();
        for (Node* child : children) {
            child->retain();
            buffer.push_back(child);
        }
        count_ = buffer.size() - base_;
    }
    ~ChildWalk() {
        auto& buffer = walkBuffer();
        // Pop before releasing: a destructor run by the release may walk too.
        while (buffer.size() > base_) {
            Node* child = buffer.back();
            buffer.pop_back();
            child->release();
        }
    }
    ChildWalk(const ChildWalk&) = delete;
    ChildWalk& operator=(const ChildWalk&) = delete;

    std::size_t size() const { return count_; }
    Node* operator[](std::size_t i) const { return walkBuffer()[base_ + i]; }

  private:
    std::size_t base_;
    std::size_t count_;
};

}  // namespace

// The draw walk runs every frame over every node, and draws practically never
// change the tree, so it reads the child list in place rather than copying and
// retaining it. Should a draw change the list of a node whose children are
// being walked, that walk first takes the copy it would otherwise have taken
// at its start (the list is still unchanged at that moment): retained, so
// nothing the walk still uses can be freed, and in the order it began with.
// Walks are stacked by nesting; a node counts the walks over its children so
// that changing a list no walk is reading costs one test.
struct Node::DrawWalk {
    explicit DrawWalk(Node* node) : parent(node), outer(top) {
        top = this;
        ++parent->drawWalks_;
    }
    ~DrawWalk() {
        top = outer;
        --parent->drawWalks_;
        if (!snapped) return;
        // Off the stack before releasing: a destructor run by the release may
        // change the tree or draw.
        std::vector<Node*> held;
        held.swap(snapshot);
        for (Node* child : held) child->release();
    }
    DrawWalk(const DrawWalk&) = delete;
    DrawWalk& operator=(const DrawWalk&) = delete;

    Node* child(std::size_t i) const { return snapped ? snapshot[i] : parent->children_[i]; }

    Node* parent;
    DrawWalk* outer;
    std::vector<Node*> snapshot;
    bool snapped = false;

    static inline DrawWalk* top = nullptr;
};

void Node::snapshotForDrawWalks() {
    for (DrawWalk* walk = DrawWalk::top; walk; walk = walk->outer) {
        if (walk->parent != this || walk->snapped) continue;
        walk->snapshot.assign(children_.begin(), children_.end());
        for (Node* child : walk->snapshot) child->retain();
        walk->snapped = true;
    }
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::Node() {
    Director& director = Director::shared();
    scheduler_ = director.scheduler();
    actionManager_ = director.actionManager();
    laidOutFor_ = screenChanges();
    laidOutWinSize_ = director.winSize();
}

Node::~Node() {
    for (Node* child : children_) child->parent_ = nullptr;
    // The scheduler does not retain its targets; never leave it a dangling one.
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
}

// ---- Children --------------------------------------------------------------

void Node::insertChild(Node* child, int z) {
    std::size_t i = children_.size();
    while (i > 0 && children_[i - 1]->z_ > z) --i;
    child->z_ = z;
    childrenWillChange();
    children_.insert(i, child);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        reportMisuse("Node::addChild: null child (parent %s)", className());
        return;
    }
    if (child->parent_) {
        reportMisuse("Node::addChild: %s already has a parent (%s)", child->className(),
                     child->parent_->className());
        return;
    }
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            reportMisuse("Node::addChild: %s cannot be added under itself", child->className());
            return;
        }
    }
    if (tag != kNoTag) child->tag_ = tag;
    insertChild(child, z);
    child->parent_ = this;
    child->updateDisplayedOpacity(opacityForChildren());
    child->updateDisplayedColor(colorForChildren());
    if (onStage_ && !child->onStage_) {
        child->enter();
        // The enter may already have taken the child away again.
        if (child->parent_ == this && child->onStage_) child->enterTransitionFinished();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    child->retain();
    if (child->onStage_) {
        child->exitTransitionStarted();
        child->exit();
    }
    if (cleanup) child->cleanup();
    // exit() or cleanup() may have removed the child already.
    if (child->parent_ == this) {
        child->parent_ = nullptr;
        childrenWillChange();
        children_.erase(child);
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3{});
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) {
        reportMisuse("Node::removeChild: %s is not a child of %s",
                     child ? child->className() : "null", className());
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = childByTag(tag);
    if (!child) {
        logWarning("Node::removeChildByTag: no child with tag %d in %s", tag, className());
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    if (children_.empty()) return;
    ChildWalk walk(children_);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        if (walk[i]->parent_ == this) detachChild(walk[i], cleanup);
    }
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) {
        reportMisuse("Node::reorderChild: %s is not a child of %s",
                     child ? child->className() : "null", className());
        return;
    }
    child->retain();
    childrenWillChange();
    children_.erase(child);
    insertChild(child, z);
    child->release();
}

Node* Node::childByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

// ---- Geometry --------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchor(Vec2 a) {
    anchor_ = a;
    transformDirty_ = true;
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
    transformDirty_ = true;
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

void Node::setAnchorIgnoredForPosition(bool ignored) {
    anchorIgnored_ = ignored;
    transformDirty_ = true;
}

void Node::updateTransform() const {
    // y points up, so turning clockwise on screen is a negative mathematical
    // angle: (1, 0) at 90 degrees goes to (0, -1).
    float radians = rotation_ * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(radians);
    float sn = std::sin(radians);
    if (rotation_ == 0) {
        cs = 1;
        sn = 0;
    }
    Vec2 ap = anchorInPoints();
    Vec2 origin = anchorIgnored_ ? position_ + ap : position_;
    Affine t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    t.tx = origin.x - (t.a * ap.x + t.c * ap.y);
    t.ty = origin.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
}

Affine Node::worldTransform() const {
    Affine t = parentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->parentTransform());
    return t;
}

Rect Node::boundingBox() const {
    return parentTransform().apply(Rect{Vec2{}, contentSize_});
}

Vec2 Node::toWorldSpace(Vec2 nodePoint) const {
    return worldTransform().apply(nodePoint);
}

Vec2 Node::toNodeSpace(Vec2 worldPoint) const {
    return worldTransform().inverse().apply(worldPoint);
}

Vec2 Node::toWorldSpaceAnchored(Vec2 nodePoint) const {
    return toWorldSpace(nodePoint + anchorInPoints());
}

Vec2 Node::toNodeSpaceAnchored(Vec2 worldPoint) const {
    return toNodeSpace(worldPoint) - anchorInPoints();
}

// ---- Opacity and colour ----------------------------------------------------

void Node::setOpacity(uint8_t o) {
    opacity_ = o;
    updateDisplayedOpacity(parent_ ? parent_->opacityForChildren() : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    if (!cascadesOpacity_) return;
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadesOpacity(bool on) {
    cascadesOpacity_ = on;
    uint8_t pass = opacityForChildren();
    for (Node* child : children_) child->updateDisplayedOpacity(pass);
}

void Node::setColor(Color3 c) {
    color_ = c;
    updateDisplayedColor(parent_ ? parent_->colorForChildren() : Color3{});
}

void Node::updateDisplayedColor(Color3 parentColor) {
    displayedColor_ = {static_cast<uint8_t>(color_.r * parentColor.r / 255),
                       static_cast<uint8_t>(color_.g * parentColor.g / 255),
                       static_cast<uint8_t>(color_.b * parentColor.b / 255)};
    if (!cascadesColor_) return;
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadesColor(bool on) {
    cascadesColor_ = on;
    Color3 pass = colorForChildren();
    for (Node* child : children_) child->updateDisplayedColor(pass);
}

// ---- Screen changes --------------------------------------------------------

unsigned& Node::screenChanges() {
    static unsigned count = 0;
    return count;
}

unsigned Node::screenChangeCount() {
    return screenChanges();
}

void Node::countScreenChange() {
    ++screenChanges();
}

void Node::setScreenRule(std::unique_ptr<ScreenRule> rule) {
    screenRule_ = std::move(rule);
    if (screenRule_) screenRule_->placedFor_ = screenChanges();
}

void Node::placeForScreen() {
    Replacement change;
    if (screenRule_) {
        screenRule_->placedFor_ = screenChanges();
        const Vec2 before = position_;
        const float scaleX = scaleX_;
        const float scaleY = scaleY_;
        screenRule_->apply(*this);
        // A move under way to a fixed point ends as far from the new place
        // as it would have from the old one.
        const Vec2 moved{position_.x - before.x, position_.y - before.y};
        if ((moved.x != 0 || moved.y != 0) && actionManager_.get())
            actionManager_->shiftActions(this, moved);
        change.scaleX = scaleX != 0 ? scaleX_ / scaleX : screenRule_->scaleFactor();
        change.scaleY = scaleY != 0 ? scaleY_ / scaleY : screenRule_->scaleFactor();
    }
    // A zoom under way ends at the new placement's scale, a move aimed by
    // the layout where the new shape wants it.
    if (actionManager_.get()) actionManager_->screenChanged(this, change);
}

void Node::relayoutForScreen(Size oldWinSize) {
    // Kept alive through its own rule and hook, which may take it off its parent.
    RefPtr<Node> self(this);
    laidOutFor_ = screenChanges();
    laidOutWinSize_ = Director::shared().winSize();
    fitToWinSize(oldWinSize, laidOutWinSize_);
    placeForScreen();
    if (!children_.empty()) {
        ChildWalk walk(children_);
        for (std::size_t i = 0; i < walk.size(); ++i) {
            Node* child = walk[i];
            if (child->parent_ == this) child->relayoutForScreen(oldWinSize);
        }
    }
    screenChanged();
}

// ---- Stage life ------------------------------------------------------------

void Node::enter() {
    // Off stage through a screen change (a piece kept for later, a scene
    // built before the turn): laid out for the screen as it is now, as the
    // nodes on stage were. Fitted and placed before the children, whose
    // rules may read this node's place; its own hook once they are.
    const bool missedAChange = laidOutFor_ != screenChanges();
    // Kept alive through its hook, which may take it off its parent.
    RefPtr<Node> self(missedAChange ? this : nullptr);
    if (missedAChange) {
        const Size oldWinSize = laidOutWinSize_;
        laidOutFor_ = screenChanges();
        laidOutWinSize_ = Director::shared().winSize();
        fitToWinSize(oldWinSize, laidOutWinSize_);
    }
    if (screenRule_ && screenRule_->placedFor_ != screenChanges()) placeForScreen();
    // On stage before the children enter, so that a child added during a
    // child's enter is entered by addChild itself.
    onStage_ = true;
    if (!children_.empty()) {
        ChildWalk walk(children_);
        for (std::size_t i = 0; i < walk.size(); ++i) {
            Node* child = walk[i];
            if (child->parent_ == this && !child->onStage_ && onStage_) child->enter();
        }
    }
    if (missedAChange && onStage_) screenChanged();
    if (onStage_) resumeTimersAndActions();
}

void Node::enterTransitionFinished() {
    entranceFinished_ = true;
    if (children_.empty()) return;
    ChildWalk walk(children_);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        Node* child = walk[i];
        // A child added on stage has finished its entrance already.
        if (child->parent_ == this && child->onStage_ && !child->entranceFinished_)
            child->enterTransitionFinished();
    }
}

void Node::exitTransitionStarted() {
    if (children_.empty()) return;
    ChildWalk walk(children_);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        Node* child = walk[i];
        if (child->parent_ == this && child->onStage_) child->exitTransitionStarted();
    }
}

void Node::exit() {
    pauseTimersAndActions();
    onStage_ = false;
    entranceFinished_ = false;
    if (children_.empty()) return;
    ChildWalk walk(children_);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        Node* child = walk[i];
        if (child->parent_ == this && child->onStage_) child->exit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    forEachOwnChild(&Node::cleanup);
}

void Node::stopSubtree() {
    stopAllActions();
    unscheduleAll();
    forEachOwnChild(&Node::stopSubtree);
}

void Node::forEachOwnChild(void (Node::*step)()) {
    if (children_.empty()) return;
    // A step may take children away: only those still ours are stepped.
    ChildWalk walk(children_);
    for (std::size_t i = 0; i < walk.size(); ++i) {
        Node* child = walk[i];
        if (child->parent_ == this) (child->*step)();
    }
}

// ---- Actions ---------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        reportMisuse("Node::runAction: null action on %s", className());
        return nullptr;
    }
    if (!actionManager_) {
        logWarning("Node::runAction: %s has no action manager", className());
        return action;
    }
    actionManager_->addAction(action, this, !onStage_);
    return action;
}

void Node::stopAction(Action* action) {
    if (actionManager_ && action) actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (actionManager_) actionManager_->removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    if (actionManager_) actionManager_->removeAllActions(this);
}

Action* Node::actionByTag(int tag) const {
    return actionManager_ ? actionManager_->actionByTag(tag, const_cast<Node*>(this)) : nullptr;
}

int Node::runningActionCount() const {
    return actionManager_
               ? static_cast<int>(actionManager_->runningActionCount(const_cast<Node*>(this)))
               : 0;
}

void Node::setActionManager(ActionManager* manager) {
    actionManager_ = manager;
}

// ---- Timers ----------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    if (!scheduler_) return;
    scheduler_->scheduleUpdate(this, priority, !onStage_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (scheduler_) scheduler_->unscheduleUpdate(this);
}

void Node::scheduleTimer(TimerKey key, TimerCallback fn, float interval, unsigned repeat,
                         float delay) {
    if (!scheduler_) return;
    scheduler_->schedule(this, key, std::move(fn), interval, repeat, delay, !onStage_);
}

void Node::unscheduleTimer(TimerKey key) {
    if (scheduler_) scheduler_->unschedule(this, key);
}

void Node::unscheduleAll() {
    if (scheduler_) scheduler_->unscheduleAllForTarget(this);
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == scheduler_.get()) return;
    if (scheduler_ && scheduler)
        scheduler_->moveTarget(this, *scheduler);
    else if (scheduler_)
        scheduler_->unscheduleAllForTarget(this);
    scheduler_ = scheduler;
}

void Node::pauseTimersAndActions() {
    if (scheduler_) scheduler_->pauseTarget(this);
    if (actionManager_) actionManager_->pauseTarget(this);
}

void Node::resumeTimersAndActions() {
    if (scheduler_) scheduler_->resumeTarget(this);
    if (actionManager_) actionManager_->resumeTarget(this);
}

// ---- Drawing ---------------------------------------------------------------

void Node::visit(Canvas& canvas, const Affine& parentWorld) {
    if (!visible_) return;
    // Fully faded: nothing of this node shows, and when it passes its opacity
    // on, nothing of its subtree either.
    const bool shows = displayedOpacity_ > 0;
    if (!shows && cascadesOpacity_) return;
    const Affine world = parentTransform().concat(parentWorld);
    DrawContext ctx{canvas, world, displayedOpacity_, displayedColor_};
    if (children_.empty()) {
        if (shows) draw(ctx);
        return;
    }
    DrawWalk walk(this);
    const std::size_t n = children_.size();
    std::size_t i = 0;
    for (; i < n; ++i) {
        Node* child = walk.child(i);
        if (child->z_ >= 0) break;
        if (child->parent_ == this) child->visit(canvas, world);
    }
    if (shows) draw(ctx);
    for (; i < n; ++i) {
        Node* child = walk.child(i);
        if (child->parent_ == this) child->visit(canvas, world);
    }
}

}  // namespace engine
