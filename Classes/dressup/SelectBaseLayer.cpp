/*
 * Builds a scrolling grid inside a frame and turns taps on it into cell choices. init() asks the
 * subclass for count, measures and cells, so whatever those hooks read must be ready before it
 * runs. Layout and hit testing share the same per-index centre functions, so a subclass that
 * shifts cells there moves their tap boxes too. A touch clears the scrolled flag, a drag sets it,
 * and a tap is looked up only while it is still clear.
 */
#include "Classes/dressup/SelectBaseLayer.h"

#include "Classes/frame/TouchPriorities.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/core/log.h"
#include "engine/media/nine_slice_sprite.h"

using namespace engine;

namespace {
constexpr Size kFrameSize{722, 579};
constexpr Size kViewSize{722, 510};
// Four default columns take 25 + 4 * 130 + 3 * 10 = 575, which fits within this width.
constexpr float kContentWidth = 590;
}  // namespace

bool SelectBaseLayer::init() {
    if (!ColorLayer::init(Color4{0, 0, 0, 128})) return false;
    setTouchPriority(TouchPriorities::kPickerCover);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    m_pFrame = NineSliceSprite::create("Content/FinishPage/frame.png");
    if (!m_pFrame) return false;
    m_pFrame->setPreferredSize(kFrameSize);
    const Vec2 centre = ScreenLayout::getDesignCenter();
    ScreenLayout::place(m_pFrame, centre.x + 50, centre.y);
    addChild(m_pFrame);

    m_pScrollView = DRScrollView::create(kViewSize);
    if (!m_pScrollView) return false;
    // Inside the frame's lower-left corner, wherever the panel has slid to.
    NineSliceSprite* frame = m_pFrame;
    addChild(m_pScrollView);
    ScreenLayout::follow(m_pScrollView, [frame](Node& view) {
        return view.parent()->toNodeSpace(frame->toWorldSpace(Vec2{0, 35}));
    });
    m_pScrollView->setDirection(ScrollDirection::Vertical);
    m_pScrollView->setScrollDelegate(this);

    const int rows = _getRow();
    const float contentHeight = rows * _getCellHeight() + (rows - 1) * _getMarginVertical();
    m_pScrollView->setContentSize(Size{kContentWidth, contentHeight});
    // The first row shows at the top.
    m_pScrollView->setContentOffset(Vec2{0, kViewSize.height - contentHeight});

    Node* content = m_pScrollView->container();
    for (int i = 0; i < _getCount(); ++i) {
        Node* cell = _cellAtIndex(i);
        // A null cell leaves its slot empty; later cells keep their places.
        if (!cell) continue;
        cell->setPosition(float(_getItemXByIndex(i)), float(_getItemYByIndex(i)));
        content->addChild(cell);
    }
    return true;
}

int SelectBaseLayer::_getRow() {
    const int cols = _getCol();
    if (cols <= 0) return 0;
    // Rounds up so a part-filled last row counts: 9 items in 4 columns give 12 / 4 = 3.
    return (_getCount() + cols - 1) / cols;
}

int SelectBaseLayer::_baseItemX(int index) {
    const int col = index % _getCol();
    const double w = _getCellWidth();
    return static_cast<int>(w * 0.5 + 25 + col * (w + _getMarginHorizontal()));
}

int SelectBaseLayer::_baseItemY(int index) {
    const int row = index / _getCol();
    const double h = _getCellHeight();
    // Content y grows upwards, so row 0 gets the largest y: with two default rows, index 0 sits at
    // 215 and index 4 at 65.
    return static_cast<int>((_getRow() - 1 - row) * (h + _getMarginVertical()) + h * 0.5);
}

int SelectBaseLayer::_getItemXByIndex(int index) {
    return _baseItemX(index);
}
int SelectBaseLayer::_getItemYByIndex(int index) {
    return _baseItemY(index);
}

void SelectBaseLayer::onScrollViewTouchBegan(Vec2 /*point*/) {
    m_bScrolled = false;
}

void SelectBaseLayer::onScrollViewDragged() {
    m_bScrolled = true;
}

void SelectBaseLayer::onScrollViewTapped(Vec2 point) {
    if (m_bScrolled || !m_pScrollView || !m_pScrollView->container()) return;
    // A release beside the view, where the grid is clipped away, picks nothing
    // the child could see.
    if (!m_pScrollView->viewRectContains(point)) return;
    // Converting into the container's space accounts for the current scroll offset.
    const Vec2 local = m_pScrollView->container()->toNodeSpace(point);
    const int px = static_cast<int>(local.x);
    const int py = static_cast<int>(local.y);
    const float w = _getCellWidth();
    const float h = _getCellHeight();
    for (int i = 0; i < _getCount(); ++i) {
        const float x = float(_getItemXByIndex(i));
        const float y = float(_getItemYByIndex(i));
        // By default cell 0 spans x 25 to 155 and cell 1 starts at 165, so a tap at 160 picks
        // nothing.
        if (static_cast<int>(x - w / 2) <= px && px <= static_cast<int>(x + w / 2) &&
            static_cast<int>(y - h / 2) <= py && py <= static_cast<int>(y + h / 2)) {
            _itemSelected(i, point);
            return;
        }
    }
}

bool SelectBaseLayer::touchBegan(Touch* /*touch*/) {
    return true;
}
