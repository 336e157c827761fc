// The picker panel: a clear full-screen layer that blocks the scene behind
// it, a frame with a vertically scrolling grid of cells, and the mapping of a
// tap (not a drag) to the cell under it. A concrete picker supplies the cells
// and what a choice does, and may change the grid's measures.
#pragma once

#include "Classes/util/DRScrollView.h"
#include "engine/nodes/layer.h"

namespace engine {
class NineSliceSprite;
class Node;
}  // namespace engine

class SelectBaseLayer : public engine::ColorLayer, public DRScrollViewDelegate {
  public:
    bool init() override;

    void onScrollViewTouchBegan(engine::Vec2 point) override;
    void onScrollViewDragged() override;
    // A tap: the first cell whose box (edges included) holds the point, in
    // the grid's content space, is chosen.
    void onScrollViewTapped(engine::Vec2 point) override;

    // Claims every touch, so nothing behind the panel hears it.
    bool touchBegan(engine::Touch* touch) override;

    DRScrollView* getScrollView() const { return m_pScrollView; }
    engine::NineSliceSprite* getFrame() const { return m_pFrame; }
    // Centre of cell `index` in the grid's content space.
    engine::Vec2 getCellCentre(int index) {
        return {float(_getItemXByIndex(index)), float(_getItemYByIndex(index))};
    }
    const char* className() const override { return "SelectBaseLayer"; }

    virtual engine::Node* _cellAtIndex(int index) = 0;
    virtual int _getCount() = 0;
    // `point`: the tap's world point.
    virtual void _itemSelected(int index, engine::Vec2 point) = 0;

    virtual int _getRow();
    virtual int _getCol() { return 4; }
    virtual float _getCellWidth() { return 130; }
    virtual float _getCellHeight() { return 130; }
    virtual float _getMarginVertical() { return 20; }
    virtual float _getMarginHorizontal() { return 10; }
    virtual int _getItemXByIndex(int index);
    virtual int _getItemYByIndex(int index);

  protected:
    SelectBaseLayer() = default;

    // Both without a picker's own offset.
    int _baseItemX(int index);
    int _baseItemY(int index);

    engine::NineSliceSprite* m_pFrame = nullptr;  // child
    DRScrollView* m_pScrollView = nullptr;        // child
    bool m_bScrolled = false;
};
