// The last scene of both missions: the child puts hats, glasses, decorations
// and extra characters on the picture, then turns it into a finish page with
// balloons and may save a photo of it.
#pragma once

#include <string>

#include "Classes/Component/MovableItem.h"
#include "Classes/dressup/CategoryLayer.h"
#include "Classes/frame/AlertDelegate.h"
#include "Classes/frame/ButtonsLayer.h"
#include "Classes/frame/GameLayerBase.h"
#include "engine/core/ref.h"

namespace engine {
class Menu;
class MenuItemToggle;
class Node;
class Ref;
class Scene;
}  // namespace engine

class DressUpLayer : public GameLayerBase,
                     public ButtonsDelegate,
                     public AlertDelegate,
                     public CategoryLayerDelegate,
                     public ItemTouchDelegate {
  public:
    // Category numbers, also the category buttons' tags.
    static constexpr int kCategoryHat = 100;
    static constexpr int kCategoryExtras = 101;
    static constexpr int kCategoryPerson = 102;
    static constexpr int kCategoryGlasses = 103;
    // The worn hat and glasses carry their category + 1000; one on its way
    // out carries kLeavingTag.
    static constexpr int kWornHatTag = 1100;
    static constexpr int kWornGlassesTag = 1103;
    static constexpr int kLeavingTag = 555;
    static constexpr int kItemZOrder = 100;

    static engine::Scene* scene();
    // Null when the background cannot be loaded.
    static DressUpLayer* create();

    bool init() override;
    void enterTransitionFinished() override;
    void exit() override;

    // The category buttons' target.
    void onCategorySelected(engine::Ref* sender);

    void onButtonClicked(engine::Node* node) override;
    void onCategoryItemSelected(int category, const std::string& fileName,
                                engine::Vec2 point) override;
    // The touched item comes to the front of its kind.
    void onItemTouchBegan(ItemBase* item, engine::Touch* touch) override;
    void onAlertDismissed(int alertTag, int buttonIndex) override;

    // For tests and the runner.
    engine::Node* getDressNode() const { return m_pDressNode; }
    CategoryLayer* getCategoryLayer() const { return m_pCategoryLayer; }
    const engine::RefVector<MovableItem>& getDressedItems() const { return m_pDressedItems; }
    bool isFinishPage() const { return m_bFinishPage; }
    const char* className() const override { return "DressUpLayer"; }
    // The picture sits on the new shape's bottom; the buttons and the
    // balloons on their way up follow.
    void screenChanged() override;

  private:
    DressUpLayer() = default;

    void _initUI();
    void _seatPicture();
    void _loadData();
    void _startUIAnimation();
    void _itemAnimation(float dt);
    void _callStarBlink(engine::Node* node);
    void _changeBgCallback(engine::Node* node);
    void _createBalloonCallback(engine::Node* node);
    void _setAllowClick(float dt);
    void _checkSelectItem();
    void _showCategoryLayer(int category);
    void _resetAllDress();
    void _createBalloon();
    static float _visibleTop();
    // How far a balloon `height` tall rises under a visible area whose top
    // is at `top`.
    static float _balloonRise(float top, float height);
    void _takePhoto();
    void _showFinishPage();
    void _addMovableItem(int category, const std::string& fileName);
    void _putOn(int category, const std::string& fileName, engine::Vec2 point);

    ButtonsLayer* m_pButtonsLayer = nullptr;  // child, z 4
    engine::RefVector<engine::MenuItemToggle> m_pCategoryButtons;
    engine::RefVector<MovableItem> m_pDressedItems;
    CategoryLayer* m_pCategoryLayer = nullptr;  // child while open; not retained
    engine::Menu* m_pCategoryMenu = nullptr;    // child, z 2
    bool m_bPhotoBusy = false;
    engine::Node* m_pDressNode = nullptr;  // child of m_pBg
    bool m_bFinishPage = false;
    float m_fBalloonTop = 0;  // the visible top the balloons on their way rise to
};
