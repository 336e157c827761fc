// The pickers' scroll view: the engine's scroll view that also tells a tap
// from a drag (a few points of movement along the scroll direction), reports
// the touch's phases to a delegate and lets the caller choose how far the
// content may be pulled past its top and bottom.
#pragma once

#include "engine/widgets/scroll_view.h"

class DRScrollViewDelegate {
  public:
    virtual ~DRScrollViewDelegate() = default;
    // A touch was taken; world point.
    virtual void onScrollViewTouchBegan(engine::Vec2 /*point*/) {}
    // The touch is a drag and moved again.
    virtual void onScrollViewDragged() {}
    // A touch ended without becoming a drag (a tap); world point of release.
    virtual void onScrollViewTapped(engine::Vec2 /*point*/) {}
    // A drag ended.
    virtual void onScrollViewDragEnded() {}
};

class DRScrollView : public engine::ScrollView {
  public:
    static DRScrollView* create(engine::Size viewSize);
    // Fails when the engine's scroll view cannot be set up.
    bool initWithSize(engine::Size viewSize);

    void setScrollDelegate(DRScrollViewDelegate* delegate) { m_pDelegate = delegate; }
    // Shares of the view height; they apply from the next updateInset().
    void setVerticalRatioTop(float ratio) { m_fVerticalRatioTop = ratio; }
    void setVerticalRatioBottom(float ratio) { m_fVerticalRatioBottom = ratio; }
    // Set once the current (or last) touch moved past the threshold; stays
    // set after the release until the next touch, so a button released at
    // the end of a drag can ignore the release.
    bool getTouchMoved() const { return m_bTouchMoved; }

    void setContentSize(engine::Size size) override;
    void updateInset() override;

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;

    const char* className() const override { return "DRScrollView"; }

  private:
    DRScrollView() = default;

    bool _isCurrentTouch(const engine::Touch* touch) const;

    float m_fVerticalRatioTop = 0.1f;
    float m_fVerticalRatioBottom = 0.1f;
    DRScrollViewDelegate* m_pDelegate = nullptr;
    bool m_bTouchMoved = false;
    float m_fVerticalMoveThreshold = 5.0f;    // points
    float m_fHorizontalMoveThreshold = 5.0f;  // points
    engine::Vec2 m_tTouchStart;               // world
    int m_iTouchId = -1;                      // the finger the view follows; -1 none
};
