#include "Classes/dressup/CategoryLayer.h"

#include "Classes/frame/LayerFactory.h"
#include "engine/actions/actions.h"
#include "engine/core/log.h"
#include "engine/media/sprite.h"

using namespace engine;

namespace {

struct CategoryInfo {
    const char* folder;
    int count;
    int columns;
    float cellWidth;
    float cellHeight;
    float marginHorizontal;
    float marginVertical;
    Vec2 offset;
};

// Measured so that each category's thumbnails fill the frame's width.
constexpr CategoryInfo kCategories[CategoryLayer::kCategoryCount] = {
    {"Content/Dress/Hat/", 10, 3, 221, 204, 10, 14, {0, 0}},
    {"Content/Dress/Extras/", 21, 4, 111, 121, 42, 22, {50, 0}},
    {"Content/Dress/Person/", 3, 2, 270, 250, 60, 52, {40, 0}},
    {"Content/Dress/glasses/", 14, 2, 277, 93, 42, 22, {40, 0}},
};

// How far the panel overshoots to the left on its way in and out.
constexpr float kOvershoot = 80;

}  // namespace

CategoryLayer* CategoryLayer::create(int category) {
    const int index = category - kFirstCategory;
    if (index < 0 || index >= kCategoryCount) {
        logWarning("CategoryLayer::create: no category %d", category);
        return nullptr;
    }
    return initOrRelease("CategoryLayer::create", new CategoryLayer(index));
}

bool CategoryLayer::init() {
    if (!SelectBaseLayer::init()) return false;
    setOpacity(0);
    return true;
}

std::string CategoryLayer::itemFile(int category, int index) {
    const int c = category - kFirstCategory;
    if (c < 0 || c >= kCategoryCount) return {};
    return std::string(kCategories[c].folder) + std::to_string(index) + ".png";
}

Node* CategoryLayer::_cellAtIndex(int index) {
    Node* cell = Node::create();
    cell->setPosition(0, 0);
    // A missing thumbnail leaves an empty cell; the others still work.
    if (Sprite* thumb = Sprite::create(itemFile(getCategory(), index))) {
        thumb->setPosition(0, 0);
        cell->addChild(thumb);
    }
    return cell;
}

int CategoryLayer::_getCount() {
    return kCategories[m_iCategory].count;
}
int CategoryLayer::_getCol() {
    return kCategories[m_iCategory].columns;
}
float CategoryLayer::_getCellWidth() {
    return kCategories[m_iCategory].cellWidth;
}
float CategoryLayer::_getCellHeight() {
    return kCategories[m_iCategory].cellHeight;
}
float CategoryLayer::_getMarginVertical() {
    return kCategories[m_iCategory].marginVertical;
}
float CategoryLayer::_getMarginHorizontal() {
    return kCategories[m_iCategory].marginHorizontal;
}

int CategoryLayer::_getItemXByIndex(int index) {
    return static_cast<int>(float(_baseItemX(index)) + kCategories[m_iCategory].offset.x);
}

int CategoryLayer::_getItemYByIndex(int index) {
    return static_cast<int>(float(_baseItemY(index)) + kCategories[m_iCategory].offset.y);
}

void CategoryLayer::_itemSelected(int index, Vec2 point) {
    // While the panel slides away it still takes every touch, so a tap on a
    // thumbnail then is a choice like the first. The panel is on its way out
    // before the delegate hears of it, so the delegate can tell a late choice
    // from one made in the picker it has open.
    dismiss();
    if (m_pDelegate)
        m_pDelegate->onCategoryItemSelected(getCategory(), itemFile(getCategory(), index), point);
}

void CategoryLayer::showInNode(Node* node, int zOrder) {
    if (!node || parent()) return;
    node->addChild(this, zOrder);
    const float W = contentSize().width;
    setPosition(W, 0);
    runAction(Sequence::create({
        EaseSineOut::create(MoveBy::create(0.5f, Vec2{-W - kOvershoot, 0})),
        EaseExponentialOut::create(MoveBy::create(0.75f, Vec2{kOvershoot, 0})),
    }));
}

void CategoryLayer::dismiss() {
    if (m_bDismissing) return;
    m_bDismissing = true;
    // Dismissed on its way in: leave from where it is now.
    stopAllActions();
    const float W = contentSize().width;
    runAction(Sequence::create({
        EaseSineOut::create(MoveBy::create(0.2f, Vec2{-kOvershoot, 0})),
        EaseSineIn::create(MoveBy::create(0.5f, Vec2{W + kOvershoot, 0})),
        RemoveSelf::create(true),
    }));
}
