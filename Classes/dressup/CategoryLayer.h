// The item picker of one dress-up category: that category's thumbnails in the
// panel's grid. It slides in from the right, reports the tapped item's
// picture and slides away again.
#pragma once

#include <string>

#include "Classes/dressup/SelectBaseLayer.h"

class CategoryLayerDelegate {
  public:
    virtual ~CategoryLayerDelegate() = default;
    // `category` 100 to 103; `fileName` the thumbnail's picture; `point` the
    // tap's world point.
    virtual void onCategoryItemSelected(int /*category*/, const std::string& /*fileName*/,
                                        engine::Vec2 /*point*/) {}
};

class CategoryLayer : public SelectBaseLayer {
  public:
    static constexpr int kFirstCategory = 100;
    static constexpr int kCategoryCount = 4;

    // `category` 100 (hats), 101 (extras), 102 (characters) or 103 (glasses);
    // null for any other number or when the panel cannot be built.
    static CategoryLayer* create(int category);
    bool init() override;

    void setDelegate(CategoryLayerDelegate* delegate) { m_pDelegate = delegate; }
    // Adds the panel to `node` at `zOrder` and slides it in from the right
    // edge. Nothing when it is already shown somewhere.
    void showInNode(engine::Node* node, int zOrder = 0);
    // Slides the panel out and removes it. Once dismissed, the panel takes no
    // more choices and a second call does nothing.
    void dismiss();
    bool isDismissing() const { return m_bDismissing; }

    int getCategory() const { return m_iCategory + kFirstCategory; }
    // Picture of item `index` of `category` (100 to 103); "" for a bad number.
    static std::string itemFile(int category, int index);
    const char* className() const override { return "CategoryLayer"; }

    engine::Node* _cellAtIndex(int index) override;
    int _getCount() override;
    void _itemSelected(int index, engine::Vec2 point) override;
    int _getCol() override;
    float _getCellWidth() override;
    float _getCellHeight() override;
    float _getMarginVertical() override;
    float _getMarginHorizontal() override;
    int _getItemXByIndex(int index) override;
    int _getItemYByIndex(int index) override;

  private:
    explicit CategoryLayer(int index) : m_iCategory(index) {}

    int m_iCategory;  // 0 to 3
    CategoryLayerDelegate* m_pDelegate = nullptr;
    bool m_bDismissing = false;
};
