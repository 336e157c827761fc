// The scene graph's element: a transform, children in z order, a stage life,
// actions and timers. Everything on screen is a Node.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/canvas.h"
#include "engine/core/geometry.h"
#include "engine/core/ref.h"
#include "engine/core/scheduler.h"

namespace engine {

class Action;
class ActionManager;
struct AnimationFrame;

constexpr int kNoTag = -1;

class Node;

// How a node was placed for the screen's shape, kept so that it can be placed
// again when the shape changes (a window resized, a phone turned). The game
// writes the rules; the engine only knows when to apply them.
class ScreenRule {
  public:
    virtual ~ScreenRule() = default;
    // Places `node` again for the screen as it is now. Parents are placed
    // before their children.
    virtual void apply(Node& node) = 0;
    // The factor the last apply() multiplied the node's scale by, for a rule
    // that scales: read when the node's scale was 0 (a picture about to zoom
    // in), where it cannot be told from the node.
    virtual float scaleFactor() const { return 1.0f; }

  private:
    friend class Node;
    unsigned placedFor_ = 0;  // the screen change it was last applied for
};

class Node : public Ref {
  public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- Children ----------------------------------------------------------
    // A null child, a child that already has a parent, or the node itself is
    // reported as misuse and ignored.
    virtual void addChild(Node* child, int z = 0, int tag = kNoTag);
    // cleanup stops the child's (and its subtree's) actions and timers.
    // Removing a node that is not a child is reported as misuse.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    // A reordered child goes after the children already at that z.
    void reorderChild(Node* child, int z);
    // The first child with the tag, in visit order; nullptr when none.
    Node* childByTag(int tag) const;
    // In visit order: z, then order of arrival.
    const RefVector<Node>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* parent() const { return parent_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int zOrder() const { return z_; }

    // ---- Geometry ----------------------------------------------------------
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    // 0..1 of the content size; default (0, 0) for a Node.
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a);
    Vec2 anchorInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The uniform scale; scaleX when the two differ.
    float scale() const { return scaleX_; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    // Degrees; positive turns clockwise on screen.
    float rotation() const { return rotation_; }
    void setRotation(float degrees);
    bool visible() const { return visible_; }
    virtual void setVisible(bool v) { visible_ = v; }

    // 0..255. With cascading on, a node passes its displayed opacity (and
    // colour) on to its children.
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o);
    uint8_t displayedOpacity() const { return displayedOpacity_; }
    bool cascadesOpacity() const { return cascadesOpacity_; }
    void setCascadesOpacity(bool on);
    Color3 color() const { return color_; }
    virtual void setColor(Color3 c);
    Color3 displayedColor() const { return displayedColor_; }
    bool cascadesColor() const { return cascadesColor_; }
    void setCascadesColor(bool on);

    void* userData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

    // Layout marks, read only by layout checks (drawing and touches ignore
    // them). MustBeSeen: the node tells the player something (a fire, a
    // person, the board) and has to fit on screen. RunsOffEdge: a touchable
    // picture drawn to continue past the screen's edge (a hose coming in from
    // below); enough of it for a finger has to be on screen.
    enum class LayoutMark : uint8_t { None, MustBeSeen, RunsOffEdge };
    LayoutMark layoutMark() const { return layoutMark_; }
    void setLayoutMark(LayoutMark mark) { layoutMark_ = mark; }
    bool mustBeSeen() const { return layoutMark_ == LayoutMark::MustBeSeen; }
    void setMustBeSeen() { layoutMark_ = LayoutMark::MustBeSeen; }

    // When on, position places the node's lower-left corner rather than its
    // anchor (rotation and scale still turn about the anchor).
    bool anchorIgnoredForPosition() const { return anchorIgnored_; }
    void setAnchorIgnoredForPosition(bool ignored);

    // The content rectangle in the parent's space (axis-aligned box).
    Rect boundingBox() const;
    // Node space to parent space.
    const Affine& parentTransform() const {
        if (transformDirty_) updateTransform();
        return transform_;
    }
    // Node space to world space (through every ancestor).
    Affine worldTransform() const;
    Vec2 toWorldSpace(Vec2 nodePoint) const;
    Vec2 toNodeSpace(Vec2 worldPoint) const;
    // The same, with node points measured from the anchor.
    Vec2 toWorldSpaceAnchored(Vec2 nodePoint) const;
    Vec2 toNodeSpaceAnchored(Vec2 worldPoint) const;

    // ---- Screen changes ----------------------------------------------------
    // The node's placement rule (null clears it); the node owns it. The rule
    // is taken as applied for the screen as it is now.
    void setScreenRule(std::unique_ptr<ScreenRule> rule);
    ScreenRule* screenRule() const { return screenRule_.get(); }
    // The director calls this on each scene on stage when the frame size has
    // changed: every node of the subtree is placed again by its rule, parents
    // first, and then told through screenChanged(). A node off stage meanwhile
    // (a scene built just before the change, a piece kept for later) catches
    // up when it next enters, in the same order: fitted, placed by its rule,
    // its children entered, then its hook. `oldWinSize` is the win size the
    // subtree was laid out for.
    void relayoutForScreen(Size oldWinSize);
    // The node's own layout rule, run once its subtree has been placed again
    // (a scene's custom rule: a size that depends on the shape, a drag range).
    virtual void screenChanged() {}
    // The count of screen changes so far; rules applied before the latest are
    // stale.
    static unsigned screenChangeCount();
    // Counts a screen change: called by the director once per change, before
    // the scenes are placed again.
    static void countScreenChange();

    // ---- Stage life --------------------------------------------------------
    // Overrides call the base first: the base enters the children, so code
    // after the call runs once the subtree is on stage. The engine calls
    // these; game code does not.
    virtual void enter();
    virtual void enterTransitionFinished();
    virtual void exitTransitionStarted();
    virtual void exit();
    virtual void cleanup();
    // Stops every action and timer of this node and its subtree at once,
    // without the cleanup hook: a scene fading out stays as it stood.
    void stopSubtree();
    bool isOnStage() const { return onStage_; }

    // ---- Actions -----------------------------------------------------------
    // A null action is reported as misuse. Returns the action.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* actionByTag(int tag) const;
    int runningActionCount() const;
    // The manager that steps this node's actions (the director's by default).
    // Changing it moves nothing: running actions stay where they are.
    void setActionManager(ActionManager* manager);
    ActionManager* actionManager() const { return actionManager_.get(); }

    // ---- Timers ------------------------------------------------------------
    // Calls the virtual update(dt) every tick, lower priority first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    template <class T>
    void schedule(void (T::*method)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        scheduleTimer(
            TimerKey::of(method), [self, method](float dt) { (self->*method)(dt); }, interval,
            repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        schedule(method, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unscheduleTimer(TimerKey::of(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return scheduler_ && scheduler_->isScheduled(this, TimerKey::of(method));
    }
    // Any callable under a key of the caller's choosing.
    void scheduleTimer(TimerKey key, TimerCallback fn, float interval, unsigned repeat,
                       float delay);
    void unscheduleTimer(TimerKey key);
    // Updates and timers of this node (not its children).
    void unscheduleAll();
    // The clock that drives this node's update and timers (the director's by
    // default). Changing it moves the node's existing timers and update over.
    void setScheduler(Scheduler* scheduler);
    Scheduler* scheduler() const { return scheduler_.get(); }
    // This node only, not its children.
    void pauseTimersAndActions();
    void resumeTimersAndActions();

    // ---- Drawing -----------------------------------------------------------
    // Draws the subtree: children with z < 0, then draw(), then the rest. A
    // node at displayed opacity 0 skips its draw() (and its subtree when it
    // cascades opacity). An
    // invisible node skips its subtree.
    virtual void visit(Canvas& canvas, const Affine& parentWorld);
    virtual void draw(DrawContext& /*ctx*/) {}

    // Frame animation hands each frame here; sprites show it.
    virtual void showFrame(const AnimationFrame& /*frame*/) {}
    // An animation about to play has each of its frames resolved here once:
    // a sprite looks a frame known only by its file up, so the animation
    // holds its pictures while it plays and they all start loading when it
    // starts, not when each is first shown. A plain node keeps the frame.
    virtual AnimationFrame prepareFrame(const AnimationFrame& frame) const;
    // The frame shown now, for an animation that puts it back at its end; a
    // plain node has none (defined with the animations).
    virtual AnimationFrame currentFrame() const;

    // ---- Introspection (the runner's tree dumps) ---------------------------
    virtual const char* className() const { return "Node"; }
    virtual std::string imageFile() const { return {}; }
    virtual std::string text() const { return {}; }

  protected:
    void markTransformDirty() { transformDirty_ = true; }
    void updateDisplayedOpacity(uint8_t parentOpacity);
    void updateDisplayedColor(Color3 parentColor);
    // Fits the node itself to a new win size before its rule applies: a
    // layer or scene as big as the old win size takes the new one.
    virtual void fitToWinSize(Size /*oldWinSize*/, Size /*newWinSize*/) {}

  private:
    static unsigned& screenChanges();
    // Applies the node's rule (when it has one) for the screen as it is now,
    // and tells its running actions how it was placed again.
    void placeForScreen();
    // Runs `step` on each child, over a copy of the list, skipping any that
    // an earlier step took away.
    void forEachOwnChild(void (Node::*step)());
    struct DrawWalk;

    void updateTransform() const;
    // Every change to children_ goes through here first, so that draw walks
    // over this node's children can keep the list they started with.
    void childrenWillChange() {
        if (drawWalks_ > 0) snapshotForDrawWalks();
    }
    void snapshotForDrawWalks();
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    uint8_t opacityForChildren() const { return cascadesOpacity_ ? displayedOpacity_ : 255; }
    Color3 colorForChildren() const { return cascadesColor_ ? displayedColor_ : Color3{}; }

    Node* parent_ = nullptr;
    RefVector<Node> children_;
    int tag_ = kNoTag;
    int z_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool anchorIgnored_ = false;
    LayoutMark layoutMark_ = LayoutMark::None;
    mutable bool transformDirty_ = true;
    mutable Affine transform_;

    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    bool cascadesOpacity_ = false;
    bool cascadesColor_ = false;
    Color3 color_{};
    Color3 displayedColor_{};
    void* userData_ = nullptr;

    bool onStage_ = false;
    bool entranceFinished_ = false;
    // Draw walks over children_ in progress (nested walks count each).
    int drawWalks_ = 0;
    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    std::unique_ptr<ScreenRule> screenRule_;
    // The screen change the node was last laid out for (made, placed again
    // on stage, or caught up on entering), and the win size it had then.
    unsigned laidOutFor_ = 0;
    Size laidOutWinSize_{};
};

}  // namespace engine
