// A window onto a larger container: the container is dragged with one
// finger, keeps sliding after release, springs back inside its limits and is
// clipped to the view rectangle.
#pragma once

#include <vector>

#include "engine/core/touch.h"
#include "engine/nodes/layer.h"

namespace engine {

class ScrollView;

enum class ScrollDirection { None, Horizontal, Vertical, Both };

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    // The container moved (dragging, sliding or animating).
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
};

// Touch enabled at kScrollViewTouchPriority WITHOUT swallowing, so buttons
// inside the container get the same touch afterwards. The view's own content
// size is its view size; the container's size is set by setContentSize().
// Offsets are the container's position: 0 shows its lower-left corner at the
// view's lower-left, negative values scroll towards its far end.
constexpr int kScrollViewTouchPriority = -128;

class ScrollView : public Layer {
  public:
    // A null container gets an empty node made for it.
    static ScrollView* create(Size viewSize, Node* container = nullptr);
    using Layer::init;
    bool init() override;
    virtual bool initWithViewSize(Size viewSize, Node* container = nullptr);

    Size viewSize() const { return viewSize_; }
    void setViewSize(Size size);
    Node* container() const { return container_; }
    // Replaces the container (anchor (0, 0), at offset 0). Null is ignored.
    void setContainer(Node* container);
    // The container's size; then updateInset().
    void setContentSize(Size size) override;
    Size containerSize() const;

    ScrollDirection direction() const { return direction_; }
    void setDirection(ScrollDirection direction) { direction_ = direction; }
    bool isBounceable() const { return bounceable_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isClippingToBounds() const { return clipping_; }
    void setClippingToBounds(bool clipping) { clipping_ = clipping; }
    ScrollViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    Vec2 contentOffset() const;
    // Animated: eases there over kBounceSeconds. Not clamped, so a caller
    // may park the container anywhere; a drag or relocation brings it back.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    // The limits a released container settles within.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // How far past those limits a finger may pull the container.
    Vec2 minInset() const { return minInset_; }
    Vec2 maxInset() const { return maxInset_; }
    // Recomputes the insets from the offsets; 0.2 of the view size each way.
    virtual void updateInset();

    // Turning touches off forgets the fingers being tracked (the dispatcher
    // stops telling this view about them) and lets the content settle.
    void setTouchEnabled(bool enabled);

    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    // Sliding after a release or animating to an offset.
    bool isScrolling() const { return decelerating_ || animating_; }
    // The view rectangle, in world points, holds the point.
    bool viewRectContains(Vec2 world) const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    void update(float dt) override;
    void visit(Canvas& canvas, const Affine& parentWorld) override;
    void exit() override;
    const char* className() const override { return "ScrollView"; }

    static constexpr float kBounceSeconds = 0.15f;
    // Per 1/60 s: how much sliding speed is kept, and the speed (points per
    // 1/60 s) below which it stops.
    static constexpr float kDecelerationRate = 0.95f;
    static constexpr float kStopSpeed = 1.0f;

  protected:
    // Reachable from subclasses that refine the touch handling. The touches
    // being tracked (at most two; only a single finger drags).
    std::vector<Touch*>& trackedTouches() { return touches_; }
    void setTouchMoved(bool moved) { touchMoved_ = moved; }
    // Brings the container back inside the offsets.
    void relocateContainer(bool animated);

    std::vector<Touch*> touches_;
    bool touchMoved_ = false;
    Vec2 minInset_;
    Vec2 maxInset_;

  private:
    Rect viewRectInWorld() const;
    Vec2 clampTo(Vec2 offset, Vec2 lo, Vec2 hi) const;
    void placeContainer(Vec2 offset);
    void startUpdates();
    void stopUpdatesIfIdle();

    Size viewSize_;
    Node* container_ = nullptr;  // a child
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool clipping_ = true;
    ScrollViewDelegate* delegate_ = nullptr;

    bool dragging_ = false;
    Vec2 touchPoint_;      // last finger point, in the view's space
    Vec2 scrollDistance_;  // last drag step, points per 1/60 s
    bool decelerating_ = false;
    bool animating_ = false;
    Vec2 animFrom_;
    Vec2 animTo_;
    float animTime_ = 0;
    float animDuration_ = 0;
    bool updating_ = false;
};

}  // namespace engine
