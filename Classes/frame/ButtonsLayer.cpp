#include "Classes/frame/ButtonsLayer.h"

#include "engine/core/director.h"

#include "Classes/Component/SharedActions.h"
#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/frame/Dialog.h"
#include "Classes/frame/LayerFactory.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/widgets/menu.h"
#include "engine/widgets/menu_item.h"

using namespace engine;

namespace {

constexpr float kBarY = 706;

}  // namespace

ButtonsLayer* ButtonsLayer::create() {
    return initOrRelease("ButtonsLayer::create", new ButtonsLayer());
}

bool ButtonsLayer::init() {
    if (!Layer::init()) return false;
    m_bNextPressed = false;

    auto button = [&](const char* file, int tag) {
        MenuItemImage* item = NodeHelper::menuItemSprite(file);
        if (!item) return item;  // logged; the bar goes on without it
        item->setCallback(this, &ButtonsLayer::_onButtonClicked);
        item->setTag(tag);
        return item;
    };
    m_pHomeItem = button("UI/home.png", kHomeTag);
    m_pMoreGamesItem = button("UI/MG.png", kMoreGamesTag);
    m_pResetItem = button("UI/reset.png", kResetTag);
    m_pPhotoItem = button("UI/photo.png", kPhotoTag);
    m_pNextItem = button("UI/right.png", kNextTag);
    _placeButtons();
    if (m_pResetItem) m_pResetItem->setVisible(false);
    // Hidden, not left out: the buttons after it keep their places.
    if (m_pMoreGamesItem && !AdvertiseAdapter::hasMoreGames()) m_pMoreGamesItem->setVisible(false);
    if (m_pPhotoItem) m_pPhotoItem->setVisible(false);

    Menu* menu =
        Menu::create({m_pHomeItem, m_pMoreGamesItem, m_pNextItem, m_pResetItem, m_pPhotoItem});
    menu->setPosition(0, 0);
    addChild(menu);
    return true;
}

void ButtonsLayer::_placeButtons() {
    // The bar hugs the left and right edges of what the screen shows. The
    // layout helper's left pin measures from world x = 0, which is the edge
    // of the visible area on screens wider than 4:3 (and on 4:3); on taller
    // screens the visible area starts at the design offset, and a pinned
    // button would hang off the edge, so there the distances are taken from
    // the visible area itself.
    const engine::Vec2 visibleOrigin = engine::Director::shared().visibleOrigin();
    const float visibleWidth = engine::Director::shared().visibleSize().width;
    const bool taller = ScreenLayout::getDesignOffset().x > 0 && visibleOrigin.x > 0;
    auto place = [&](MenuItemImage* item, float x, bool fromRight) {
        if (!item) return;
        ScreenLayout::place(item, x, kBarY, Pin::Left);
        if (taller) {
            float distance = fromRight ? ScreenLayout::getRealDesignSize().width - x : x;
            float worldX =
                fromRight ? visibleOrigin.x + visibleWidth - distance : visibleOrigin.x + distance;
            item->setPosition(worldX, item->position().y);
        }
    };
    const float homeX = 62;
    place(m_pHomeItem, homeX, false);
    place(m_pMoreGamesItem, homeX + 100, false);
    place(m_pResetItem, homeX + 200, false);
    place(m_pPhotoItem, homeX + 200, false);
    place(m_pNextItem, ScreenLayout::getRealDesignSize().width - 60, true);
}

void ButtonsLayer::screenChanged() {
    _placeButtons();
}

void ButtonsLayer::setNextHidden() {
    if (m_pNextItem) m_pNextItem->setVisible(false);
}

void ButtonsLayer::setResetVisible(bool visible) {
    if (m_pResetItem) m_pResetItem->setVisible(visible);
}

void ButtonsLayer::setShareVisible() {
    if (m_pPhotoItem) m_pPhotoItem->setVisible(true);
}

void ButtonsLayer::setNextVisible(bool visible, bool pulse) {
    if (!m_pNextItem || m_pNextItem->actionByTag(kPulseTag)) return;
    m_pNextItem->setVisible(visible);
    if (!pulse) return;
    float s = m_pNextItem->scale();
    auto* breath =
        Sequence::create({ScaleTo::create(0.4f, s * 1.1f), ScaleTo::create(0.4f, s * 0.9f)});
    Action* forever = Repeat::create(breath, 4294967294u);
    forever->setTag(kPulseTag);
    m_pNextItem->runAction(forever);
}

void ButtonsLayer::_onButtonClicked(Ref* sender) {
    engine::logDebug("ButtonsLayer::_onBtnClicked");
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) return;
    // The delegate may leave the scene; the bar and the item stay alive
    // until this press is handled.
    RefPtr<ButtonsLayer> keepBar(this);
    RefPtr<Node> keepItem(node);
    node->runAction(SharedActions::getJellyAction());

    switch (node->tag()) {
        case kHomeTag:
            if (Dialog* dialog = Dialog::create({650, 400}, reinterpret_cast<void*>(1), 2)) {
                dialog->setContentText("Are you sure you want to start over?");
                dialog->setPositiveButtonText("YES");
                dialog->setNegativeButtonText("NO");
                dialog->setCallback(this);
                if (Node* parent = this->parent())
                    parent->addChild(dialog, 1000);
                else
                    addChild(dialog, 1000);
            }
            break;
        case kMoreGamesTag:
            AdvertiseAdapter::showMore();
            break;
        case kResetTag:
            SoundUtil::getInstance()->playEffect(kMusicReset);
            break;
        case kNextTag:
            if (m_bNextPressed) return;
            m_bNextPressed = true;
            break;
        default:
            break;
    }
    if (node->tag() != kResetTag) SoundUtil::getInstance()->playEffect(kMusicButton);
    if (m_pDelegate) m_pDelegate->onButtonClicked(node);
}

void ButtonsLayer::onPositiveClick(void*) {
    GameController::getInstance()->enterHomeScene();
    AdvertiseAdapter::showInterstitial(1);
}

void ButtonsLayer::onNegativeClick(void*) {}
