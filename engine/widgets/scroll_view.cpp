/*
 * Scrolls a container node behind a fixed view by moving the container's position, which is the
 * content offset. Touches drag it directly; on release, update lets it slide on and slow down, or
 * eases it back when it lies outside its bounds. Two ranges apply: the resting range from
 * minContainerOffset to maxContainerOffset, and a wider one kept in minInset_ and maxInset_ for
 * pulling past the ends. Per-frame updates run while animating_ or decelerating_ is set, so code
 * that sets either flag must also call startUpdates.
 */
#include "engine/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

ScrollView* ScrollView::create(Size viewSize, Node* container) {
    ScrollView* v = new ScrollView();
    if (!v->initWithViewSize(viewSize, container)) {
        v->release();
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool ScrollView::init() {
    return initWithViewSize(Size{200, 200}, nullptr);
}

bool ScrollView::initWithViewSize(Size viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) container = Node::create();
    if (!container) return false;
    setPosition(0, 0);
    setTouchPriority(kScrollViewTouchPriority);
    // Touches are not swallowed, so a button inside the view can receive the same touch.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    setContainer(container);
    setViewSize(viewSize);
    return true;
}

void ScrollView::setViewSize(Size size) {
    // Negated comparisons also refuse NaN, which would otherwise spread into the offset limits.
    if (!(size.width >= 0) || !(size.height >= 0)) {
        logWarning("ScrollView::setViewSize: refusing %g x %g", size.width, size.height);
        return;
    }
    viewSize_ = size;
    // Names Node explicitly because this class's own setContentSize resizes the container, not the
    // view.
    Node::setContentSize(size);
    updateInset();
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container->parent()) {
        reportMisuse("ScrollView::setContainer: the container already has a parent");
        return;
    }
    // Removes every child, not just the old container, so anything else added straight to the view
    // goes too.
    removeAllChildren(true);
    container_ = container;
    // The offset arithmetic takes the container's position to be its lower left corner, which
    // needs anchor (0, 0) in force.
    container->setAnchorIgnoredForPosition(false);
    container->setAnchor({0, 0});
    container->setPosition(0, 0);
    addChild(container);
    updateInset();
}

void ScrollView::setContentSize(Size size) {
    if (!container_) return;
    container_->setContentSize(size);
    updateInset();
}

Size ScrollView::containerSize() const {
    return container_ ? container_->contentSize() : Size{};
}

Vec2 ScrollView::contentOffset() const {
    return container_ ? container_->position() : Vec2{};
}

// The offset at which the content's left and bottom edges rest in the view. For a view 100 high
// and content 60 high, y is 40 here and also in minContainerOffset, so short content has a single
// resting place.
Vec2 ScrollView::maxContainerOffset() const {
    Vec2 hi{0, 0};
    // Content lower than the view rests against the view's top edge.
    if (container_) {
        float spareY = viewSize_.height - container_->contentSize().height * container_->scaleY();
        if (spareY > 0) hi.y = spareY;
    }
    return hi;
}

// The offset that shows the content's right and top ends. A view 100 high with content 300 high
// gives y = -200, so y rests anywhere from -200 to 0.
Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return {};
    Vec2 lo{viewSize_.width - container_->contentSize().width * container_->scaleX(),
            viewSize_.height - container_->contentSize().height * container_->scaleY()};
    // Content narrower than the view rests against its left edge.
    if (lo.x > 0) lo.x = 0;
    return lo;
}

// Widens the resting range by a fifth of the view on each side: with a view 100 high and y from
// -200 to 0, a drag may reach -220 to 20. The result is stored, so it must be worked out again
// whenever the view or content size changes.
void ScrollView::updateInset() {
    if (!container_) return;
    maxInset_ = maxContainerOffset() + Vec2{viewSize_.width * 0.2f, viewSize_.height * 0.2f};
    minInset_ = minContainerOffset() - Vec2{viewSize_.width * 0.2f, viewSize_.height * 0.2f};
}

Vec2 ScrollView::clampTo(Vec2 p, Vec2 lo, Vec2 hi) const {
    // std::clamp is undefined when its low bound exceeds the high one, so each pair is put in
    // order first.
    return {std::clamp(p.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
            std::clamp(p.y, std::min(lo.y, hi.y), std::max(lo.y, hi.y))};
}

void ScrollView::placeContainer(Vec2 offset) {
    if (!container_) return;
    // Moved before the delegate is told, so the delegate reads the new offset.
    container_->setPosition(offset);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

// The offset is taken as given, without clamping; relocateContainer is what brings content back
// into range.
void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kBounceSeconds);
        return;
    }
    animating_ = false;
    placeContainer(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    if (!container_) return;
    // Catches zero, negative and NaN durations, since update divides by the duration.
    if (!(seconds > 0)) {
        setContentOffset(offset, false);
        return;
    }
    animating_ = true;
    // Starts from where the content is now, so replacing a running animation causes no jump.
    animFrom_ = contentOffset();
    animTo_ = offset;
    animTime_ = 0;
    animDuration_ = seconds;
    startUpdates();
}

void ScrollView::relocateContainer(bool animated) {
    Vec2 now = contentOffset();
    Vec2 target = clampTo(now, minContainerOffset(), maxContainerOffset());
    // Already within the resting range: no animation starts and the delegate hears nothing.
    if (target == now) return;
    setContentOffset(target, animated);
}

Rect ScrollView::viewRectInWorld() const {
    return worldTransform().apply(Rect{{0, 0}, viewSize_});
}

bool ScrollView::viewRectContains(Vec2 world) const {
    return viewRectInWorld().contains(world);
}

void ScrollView::startUpdates() {
    if (updating_) return;
    updating_ = true;
    scheduleUpdate();
}

// Updates go on while either kind of movement is left, so callers clear their flag before calling
// this.
void ScrollView::stopUpdatesIfIdle() {
    if (!updating_ || decelerating_ || animating_) return;
    updating_ = false;
    unscheduleUpdate();
}

bool ScrollView::touchBegan(Touch* touch) {
    if (!touch || !container_) return false;
    for (const Node* n = this; n; n = n->parent())
        if (!n->visible()) return false;
    // A third finger is refused, and so is a second one once the first has begun to drag.
    if (touches_.size() >= 2 || touchMoved_ || !viewRectContains(touch->location())) return false;
    if (std::find(touches_.begin(), touches_.end(), touch) != touches_.end()) return false;
    touches_.push_back(touch);
    if (touches_.size() == 1) {
        touchPoint_ = toNodeSpace(touch->location());
        touchMoved_ = false;
        dragging_ = true;
        // A finger stops the slide; an animation to an offset is dropped too.
        decelerating_ = false;
        animating_ = false;
        stopUpdatesIfIdle();
        scrollDistance_ = {};
    } else {
        // Two fingers do not drag.
        dragging_ = false;
    }
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!touch || std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) return;
    if (touches_.size() != 1 || !dragging_ || !container_) return;
    touchMoved_ = true;
    // Measured in the view's space and not the container's, which moves under the finger and would
    // distort the step.
    Vec2 point = toNodeSpace(touch->location());
    Vec2 step = point - touchPoint_;
    // Stored even when the finger is outside the view, so coming back in does not add up the
    // distance travelled outside into one jump.
    touchPoint_ = point;
    if (!viewRectContains(touch->location())) return;
    switch (direction_) {
        case ScrollDirection::Horizontal:
            step.y = 0;
            break;
        case ScrollDirection::Vertical:
            step.x = 0;
            break;
        case ScrollDirection::None:
            step = {};
            break;
        case ScrollDirection::Both:
            break;
    }
    Vec2 wanted = contentOffset() + step;
    Vec2 lo = bounceable_ ? minInset_ : minContainerOffset();
    Vec2 hi = bounceable_ ? maxInset_ : maxContainerOffset();
    Vec2 allowed = clampTo(wanted, lo, hi);
    // Keeps the distance really moved, which becomes the speed of the slide after release. At y =
    // 15 with a limit of 20, a step of 10 wants 25 and is held to 20, leaving 10 - 5 = 5.
    scrollDistance_ = step - (wanted - allowed);
    animating_ = false;
    placeContainer(allowed);
}

void ScrollView::touchEnded(Touch* touch) {
    auto it = touch ? std::find(touches_.begin(), touches_.end(), touch) : touches_.end();
    if (it == touches_.end()) return;
    // Lifting one of two fingers only forgets it. dragging_ stays off, so the finger that remains
    // cannot scroll until both are up and a new touch begins.
    if (touches_.size() == 1) {
        if (touchMoved_) {
            decelerating_ = true;
            startUpdates();
        } else {
            relocateContainer(true);
        }
    }
    touches_.erase(it);
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
    }
}

void ScrollView::touchCancelled(Touch* touch) {
    auto it = touch ? std::find(touches_.begin(), touches_.end(), touch) : touches_.end();
    if (it == touches_.end()) return;
    touches_.erase(it);
    if (touches_.empty()) {
        dragging_ = false;
        touchMoved_ = false;
        // A drag cut short must not leave the content pulled past its end.
        relocateContainer(true);
    }
}

void ScrollView::setTouchEnabled(bool enabled) {
    if (!enabled && !touches_.empty()) {
        // Touches left in the list would count towards the limit of two and could block new ones
        // after touches are enabled again.
        touches_.clear();
        dragging_ = false;
        touchMoved_ = false;
        relocateContainer(true);
    }
    Layer::setTouchEnabled(enabled);
}

void ScrollView::update(float dt) {
    if (animating_) {
        animTime_ += dt;
        float t = std::min(1.0f, animTime_ / animDuration_);
        // Fast at first and slow at the end: halfway through the time, t = 0.5 gives 0.75 of the
        // way.
        float eased = 1 - (1 - t) * (1 - t);
        placeContainer(animFrom_ + (animTo_ - animFrom_) * eased);
        if (t >= 1) animating_ = false;
    }
    if (decelerating_) {
        if (dragging_) {
            decelerating_ = false;
        } else {
            // scrollDistance_ is points per frame at 60 frames a second. A dt of 1/30 counts as
            // two frames: twice the distance, and the slowdown rate applied twice, so the slide
            // depends little on the frame rate.
            float frames = dt * 60;
            Vec2 lo = bounceable_ ? minInset_ : minContainerOffset();
            Vec2 hi = bounceable_ ? maxInset_ : maxContainerOffset();
            Vec2 wanted = contentOffset() + scrollDistance_ * frames;
            Vec2 allowed = clampTo(wanted, lo, hi);
            // An axis that hits its limit loses its speed while the other one keeps sliding.
            if (allowed.x != wanted.x) scrollDistance_.x = 0;
            if (allowed.y != wanted.y) scrollDistance_.y = 0;
            scrollDistance_ = scrollDistance_ * std::pow(kDecelerationRate, frames);
            placeContainer(allowed);
            Vec2 inside = clampTo(allowed, minContainerOffset(), maxContainerOffset());
            // The slide ends when it is slow enough or has left the resting range. In the latter
            // case relocateContainer starts an animation back, which keeps the updates running
            // past the check below.
            if (scrollDistance_.length() <= kStopSpeed || inside != allowed) {
                decelerating_ = false;
                relocateContainer(true);
            }
        }
    }
    stopUpdatesIfIdle();
}

void ScrollView::visit(Canvas& canvas, const Affine& parentWorld) {
    if (!visible()) return;
    if (!clipping_) {
        Layer::visit(canvas, parentWorld);
        return;
    }
    // Built from the parentWorld passed in, the same transform the children are drawn with. Each
    // pushClip needs its popClip, or the clip would stay on for nodes drawn later.
    canvas.pushClip(parentTransform().concat(parentWorld).apply(Rect{{0, 0}, viewSize_}));
    Layer::visit(canvas, parentWorld);
    canvas.popClip();
}

void ScrollView::exit() {
    // Forgets held fingers, so the view does not come back on stage with a drag half done.
    touches_.clear();
    dragging_ = false;
    touchMoved_ = false;
    Layer::exit();
}

}  // namespace engine
