#include "Classes/menus/HomeScene.h"

#include "Classes/Component/SharedActions.h"
#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/GameController.h"
#include "Classes/app/PrivacyPolicyAdapter.h"
#include "Classes/app/STSystemFunction.h"
#include "Classes/app/SoundUtil.h"
#include "Classes/frame/Dialog.h"
#include "Classes/frame/LayerFactory.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/sprite.h"
#include "engine/nodes/layer.h"
#include "engine/widgets/menu.h"

using namespace engine;

namespace {

// Set on the buttons in init() and read back by the switch in onBtnClicked().
enum HomeButtonTag { kTagPlay = 10, kTagSound = 11, kTagMoreGames = 12, kTagPrivacy = 15 };

const char* soundImage(bool on) {
    return on ? "Content/HomePage/sound_on.png" : "Content/HomePage/sound_off.png";
}

}  // namespace

Scene* HomeScene::scene() {
    return sceneWithLayer(create());
}

HomeScene* HomeScene::create() {
    return initOrRelease("HomeScene::create", new HomeScene());
}

bool HomeScene::init() {
    if (!initWithBgFileName("Content/HomePage/startpage.jpg")) return false;

    m_pSoundButton = NodeHelper::menuItemSprite(soundImage(SoundUtil::getInstance()->m_bSoundOn));
    m_pMoreGamesButton = NodeHelper::menuItemSprite("Content/HomePage/moregames.png");
    m_pPlayButton = NodeHelper::menuItemSprite("Content/HomePage/play.png");
    m_pPrivacyButton = NodeHelper::menuItemSprite("Content/HomePage/privacy.png");
    if (!m_pSoundButton || !m_pMoreGamesButton || !m_pPlayButton || !m_pPrivacyButton) {
        logWarning("HomeScene::init: a button picture is missing");
        return false;
    }

    // All three start in the middle; the small ones move out from there.
    MenuItemImage* items[] = {m_pPlayButton, m_pSoundButton, m_pMoreGamesButton};
    int tags[] = {kTagPlay, kTagSound, kTagMoreGames};
    for (int i = 0; i < 3; ++i) {
        items[i]->setCallback(this, &HomeScene::onMenuButtonClicked);
        items[i]->setTag(tags[i]);
        ScreenLayout::place(items[i], 512, 384, Pin::Left);
    }
    m_pSoundButton->setVisible(false);
    m_pMoreGamesButton->setVisible(false);
    m_pPlayButton->setScale(30, 0);

    m_pMainMenu = Menu::create();
    m_pMainMenu->addChild(m_pPlayButton, 100);
    m_pMainMenu->addChild(m_pSoundButton);
    m_pMainMenu->addChild(m_pMoreGamesButton);
    m_pMainMenu->setEnabled(false);
    ScreenLayout::place(m_pMainMenu, 0, 0, Pin::Bottom);
    addChild(m_pMainMenu);

    m_pPrivacyButton->setCallback(this, &HomeScene::onMenuButtonClicked);
    m_pPrivacyButton->setTag(kTagPrivacy);
    ScreenLayout::place(m_pPrivacyButton, ScreenLayout::getRealDesignSize().width - 150, 740,
                        Pin::Left);
    Menu* privacyMenu = Menu::create({m_pPrivacyButton});
    privacyMenu->setPosition(0, 0);
    addChild(privacyMenu);
    m_pPrivacyButton->setVisible(false);

    m_iAnimationCount = 0;
    m_bPlayPressed = false;
    return true;
}

void HomeScene::enter() {
    GameLayerBase::enter();
    AdvertiseAdapter::hideBannerAd();
}

void HomeScene::exit() {
    GameLayerBase::exit();
}

void HomeScene::enterTransitionFinished() {
    GameLayerBase::enterTransitionFinished();
    _startPlayAnimation();
}

void HomeScene::_startPlayAnimation() {
    // Play pops at 0.2 s, wobbles and ends at 0.83 s, when the small buttons
    // appear; more games lands last, at 2.0 s, and only then can anything be
    // pressed.
    m_pPlayButton->runAction(Sequence::create({
        Delay::create(0.2f),
        ScaleTo::create(0.05f, 1.0f),
        SharedActions::getJellyAction(),
        CallFunction::create(this, &HomeScene::_animationCallback),
    }));

    m_fSoundTripX = _soundButtonTrip().x;
    m_fMoreGamesTripX = _moreGamesButtonTrip().x;
    m_pSoundButton->runAction(
        Sequence::create({Delay::create(0.4f), SharedActions::getJellyAction()}));
    m_pSoundButton->runAction(Sequence::create({
        Delay::create(0.8f),
        EaseBounceOut::create(MoveBy::create(1.5f, [] { return _soundButtonTrip(); })),
    }));

    m_pMoreGamesButton->runAction(
        Sequence::create({Delay::create(0.6f), SharedActions::getJellyAction()}));
    m_pMoreGamesButton->runAction(Sequence::create({
        Delay::create(0.8f),
        EaseBounceOut::create(MoveBy::create(1.2f, [] { return _moreGamesButtonTrip(); })),
        CallFunction::create(this, &HomeScene::_animationCallback),
    }));
}

// From the middle, where both start, to their places by the screen's left
// and right edges.
Vec2 HomeScene::_soundButtonTrip() {
    return Vec2{159 - 512 - ScreenLayout::getDesignOffset().x, 100 - 384};
}

Vec2 HomeScene::_moreGamesButtonTrip() {
    return Vec2{ScreenLayout::getDesignOffset().x + 865 - 512, 100 - 384};
}

void HomeScene::screenChanged() {
    GameLayerBase::screenChanged();
    // Their rules keep the middle they start from; the trips sideways depend
    // on the shape, so a button on its way (or landed) is put as far along
    // its new trip as it was along the old one.
    const float middle = ScreenLayout::placedPosition(512, 384, Pin::Left, false).x;
    auto retrace = [middle](MenuItemImage* button, float oldTrip, float newTrip) {
        if (oldTrip == 0) return;
        const float done = (button->position().x - middle) / oldTrip;
        button->setPosition(middle + done * newTrip, button->position().y);
    };
    retrace(m_pSoundButton, m_fSoundTripX, _soundButtonTrip().x);
    retrace(m_pMoreGamesButton, m_fMoreGamesTripX, _moreGamesButtonTrip().x);
    m_fSoundTripX = _soundButtonTrip().x;
    m_fMoreGamesTripX = _moreGamesButtonTrip().x;
}

void HomeScene::_animationCallback(Node* /*node*/) {
    if (m_iAnimationCount == 0) {
        m_pSoundButton->setVisible(true);
        // Without a page to open, the button stays hidden; it still moves to
        // its place and times the menu's start, so the others keep theirs.
        m_pMoreGamesButton->setVisible(AdvertiseAdapter::hasMoreGames());
        m_iAnimationCount = 1;
    } else if (!m_bPlayPressed) {
        m_pMainMenu->setEnabled(true);
    }
}

void HomeScene::onMenuButtonClicked(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item) return;
    SoundUtil::getInstance()->playEffect(kMusicButton);
    item->runAction(SharedActions::getJellyAction());

    switch (item->tag()) {
        case kTagPlay:
            // The home scene stays on stage during the fade; further presses
            // would queue a second alarm scene.
            m_bPlayPressed = true;
            m_pMainMenu->setEnabled(false);
            AdvertiseAdapter::showInterstitial(1);
            GameController::getInstance()->enterGameSelectScene();
            break;
        case kTagSound:
            switchSoundOn();
            break;
        case kTagMoreGames:
            AdvertiseAdapter::showMore();
            break;
        case kTagPrivacy:
            PrivacyPolicyAdapter::showPrivacyPolicy();
            break;
        default:
            break;
    }
}

void HomeScene::switchSoundOn() {
    const bool on = SoundUtil::getInstance()->changeMusic();
    const char* file = soundImage(on);
    Sprite* normal = Sprite::create(file);
    Sprite* pressed = Sprite::create(file);
    if (!normal || !pressed) return;  // Sprite::create logged the file
    pressed->setColor(Color3{166, 166, 166});
    m_pSoundButton->setNormalImage(normal);
    m_pSoundButton->setSelectedImage(pressed);
    // The disabled look would otherwise keep showing the old state.
    if (Sprite* disabled = Sprite::create(file)) {
        disabled->setColor(Color3{166, 166, 166});
        m_pSoundButton->setDisabledImage(disabled);
    }
}

void HomeScene::onBackKeyPressed() {
    Dialog* dialog = Dialog::create(Size{650, 400}, nullptr, 2);
    if (!dialog) return;
    dialog->setContentText("Are you sure you want to quit the game?");
    dialog->setPositiveButtonText("Yes");
    dialog->setNegativeButtonText("Cancel");
    dialog->setCallback(this);
    addChild(dialog, 9999);
}

// The session is closed before the director is told to end.
void HomeScene::onPositiveClick(void* /*data*/) {
    STSystemFunction().endSession();
    Director::shared().end();
}

// Cancel needs no work here, and the empty override keeps the base's handling out.
void HomeScene::onNegativeClick(void* /*data*/) {}
