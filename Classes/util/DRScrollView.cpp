/*
 * Adds tap and drag detection to the engine's scroll view by following one finger at a time.
 * touchBegan() stores the finger's id and start point, touchMoved() raises a flag once the finger
 * is far enough from that start, and touchEnded() picks the drag or tap report by the flag. Moves
 * and releases reach the engine's view first, even those of a finger no longer followed.
 */
#include "Classes/util/DRScrollView.h"

#include <cmath>

using namespace engine;

DRScrollView* DRScrollView::create(Size viewSize) {
    auto* view = new DRScrollView();
    if (!view->initWithSize(viewSize)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool DRScrollView::initWithSize(Size viewSize) {
    if (!initWithViewSize(viewSize, nullptr)) return false;
    m_fVerticalRatioTop = 0.1f;
    m_fVerticalRatioBottom = 0.1f;
    // Setting up clears the delegate, so setScrollDelegate() has to come after this call.
    m_pDelegate = nullptr;
    m_bTouchMoved = false;
    m_fVerticalMoveThreshold = 5.0f;
    m_fHorizontalMoveThreshold = 5.0f;
    m_tTouchStart = {0, 0};
    updateInset();
    return true;
}

void DRScrollView::setContentSize(Size size) {
    if (!container()) return;
    ScrollView::setContentSize(size);
}

void DRScrollView::updateInset() {
    if (!container()) return;
    Size view = viewSize();
    // With a 400 x 300 view and ratios of 0.1, the limits widen by 80 points sideways and 30
    // vertically. The bottom ratio goes with the maximum offset, because content pushed up
    // uncovers space below it.
    auto across = static_cast<float>(0.2 * static_cast<double>(view.width));
    maxInset_ = maxContainerOffset() + Vec2{across, view.height * m_fVerticalRatioBottom};
    minInset_ = minContainerOffset() - Vec2{across, view.height * m_fVerticalRatioTop};
}

bool DRScrollView::_isCurrentTouch(const Touch* touch) const {
    return touch && touch->id() == m_iTouchId;
}

bool DRScrollView::touchBegan(Touch* touch) {
    // Every touch starts clean: a new finger takes over from any earlier one.
    m_bTouchMoved = false;
    setTouchMoved(false);
    trackedTouches().clear();
    m_iTouchId = -1;
    if (!touch) return false;

    bool accepted = ScrollView::touchBegan(touch);
    m_tTouchStart = touch->location();
    if (!accepted) return false;
    m_iTouchId = touch->id();
    if (m_pDelegate) m_pDelegate->onScrollViewTouchBegan(touch->location());
    return true;
}

void DRScrollView::touchMoved(Touch* touch) {
    ScrollView::touchMoved(touch);
    // A finger that another one took over from no longer counts.
    if (!_isCurrentTouch(touch)) return;
    Vec2 at = touch->location();
    switch (direction()) {
        case ScrollDirection::Horizontal:
            // Measured from the start point, not from the last move: from x = 100, 104 is still a
            // tap and 105 is a drag. Moving back does not lower the flag.
            if (std::fabs(at.x - m_tTouchStart.x) >= m_fHorizontalMoveThreshold)
                m_bTouchMoved = true;
            break;
        case ScrollDirection::Vertical:
            if (std::fabs(at.y - m_tTouchStart.y) >= m_fVerticalMoveThreshold) m_bTouchMoved = true;
            break;
        default:
            break;
    }
    if (m_bTouchMoved && m_pDelegate) m_pDelegate->onScrollViewDragged();
}

void DRScrollView::touchEnded(Touch* touch) {
    ScrollView::touchEnded(touch);
    if (!_isCurrentTouch(touch)) return;
    // Cleared before the delegate is called, so a second end for the same finger reports nothing.
    m_iTouchId = -1;
    if (!m_pDelegate) return;
    if (m_bTouchMoved)
        m_pDelegate->onScrollViewDragEnded();
    else
        m_pDelegate->onScrollViewTapped(touch->location());
}
