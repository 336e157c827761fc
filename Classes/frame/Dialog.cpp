/*
 * Builds the message box, raises the shared "dialog showing" state while it is on stage, and turns
 * one button press into one answer. create() stores the settings and init() builds the panel from
 * them; enter() then schedules the pause notice, and exit() settles whatever is still pending. A
 * press goes through _onClick(), which ends the pause first, reports a positive answer at once and
 * then shrinks the panel. A negative answer is reported only after that, from _dismiss().
 */
#include "Classes/frame/Dialog.h"

#include "Classes/app/GameManager.h"
#include "Classes/frame/TouchPriorities.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/notification_center.h"
#include "engine/media/label.h"
#include "engine/media/nine_slice_sprite.h"
#include "engine/widgets/menu.h"

using namespace engine;

namespace {

const char* const kFont = "fonts/Swis721 BlkRnd BT.ttf";
constexpr Color3 kTextColor{255, 255, 218};

void postNotice(const char* name) {
    NotificationCenter::shared().post(name);
    engine::logDebug("PostNotify:%s", name);
}

// A button of `file` with its centred caption; the caption is returned too.
MenuItemImage* makeButton(const std::string& file, int data, Label** caption) {
    MenuItemImage* item = MenuItemImage::createFromFiles(file, file);
    if (!item) {
        // Keep the dialog answerable without its picture.
        item = MenuItemImage::create(Node::create());
        if (item) item->setContentSize({180, 80});
    }
    // The number itself is stored in the pointer, which is never followed; _onClick() compares it
    // to tell the buttons apart.
    item->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(data)));
    item->setAnchor({0.5f, 0.5f});
    Size size = item->contentSize();
    Label* label = Label::create("", kFont, 30, size, HAlign::Center, VAlign::Center);
    label->setPosition(NodeHelper::getNodeCenterLocal(item));
    label->setColor(kTextColor);
    item->addChild(label, 1);
    *caption = label;
    return item;
}

}  // namespace

// Returns null once a dialog is on stage, since enter() is what raises the flag, so callers must
// check the result. A button count other than 1 becomes 2. Size and count are set before init(),
// which reads both.
Dialog* Dialog::create(Size size, void* data, int buttonCount) {
    if (GameManager::getInstance()->getDialogIsShowing()) return nullptr;
    auto* dialog = new Dialog();
    dialog->autorelease();
    dialog->m_iButtonCount = buttonCount == 1 ? 1 : 2;
    dialog->m_tSize = size;
    dialog->m_pData = data;
    if (!dialog->init()) return nullptr;
    return dialog;
}

bool Dialog::init() {
    if (!ExtensionLayer::init(Color4{0, 0, 0, 150})) return false;
    const float w = m_tSize.width;
    const float h = m_tSize.height;

    m_pPanel = ColorLayer::create(Color4{100, 0, 0, 0}, w, h);
    // With the anchor honoured, the panel is placed by its centre and grows from its middle.
    m_pPanel->setAnchorIgnoredForPosition(false);
    m_pPanel->setAnchor({0.5f, 0.5f});
    ScreenLayout::place(m_pPanel, 512, 384);
    m_pPanel->setScale(0.1f);
    addChild(m_pPanel);

    // The middle 50 by 50 of the 150 by 150 picture stretches, so the 50-wide corners keep their
    // shape at any panel size.
    Node* bg = NineSliceSprite::create("UI/dialog_bg.png", Rect{{0, 0}, {150, 150}},
                                       Rect{{50, 50}, {50, 50}});
    if (!bg) bg = Node::create();  // logged by the engine; the dialog still works
    bg->setContentSize({w, h});
    bg->setAnchor({0.5f, 0.5f});
    bg->setPosition(NodeHelper::getNodeCenterLocal(m_pPanel));
    m_pPanel->addChild(bg);

    m_pTitleLabel = Label::create("", kFont, 40);
    m_pTitleLabel->setPosition(w * 0.5f, h * 0.9f);
    bg->addChild(m_pTitleLabel);

    m_pContentLabel = Label::create("", kFont, 30, Size{w * 0.8f, h * 0.8f}, HAlign::Center);
    m_pContentLabel->setAnchor({0.5f, 1.0f});
    m_pContentLabel->setColor(kTextColor);
    bg->addChild(m_pContentLabel);

    MenuItemImage* positive = makeButton("UI/dialog_btn_pos.png", kPositiveData, &m_pPositiveLabel);
    positive->setCallback(this, &Dialog::_onClick);
    std::vector<MenuItem*> items{positive};
    if (m_iButtonCount == 2) {
        MenuItemImage* negative =
            makeButton("UI/dialog_btn_neg.png", kNegativeData, &m_pNegativeLabel);
        negative->setCallback(this, &Dialog::_onClick);
        items.push_back(negative);
    }
    Menu* menu = Menu::create(items);
    menu->alignItemsHorizontally(50);
    menu->setPosition(w * 0.5f, h * 0.2f);
    menu->setTouchPriority(TouchPriorities::kDialogButtons);
    bg->addChild(menu);
    // The base layer forwards touches to this menu, and _onClick() ignores presses while it is
    // unset.
    setMenu(menu);

    m_pPanel->runAction(ScaleTo::create(0.3f, 1.0f));
    refreshPosition();
    return true;
}

void Dialog::setTitleText(const std::string& text) {
    m_pTitleLabel->setString(text);
    refreshPosition();
}

void Dialog::setContentText(const std::string& text) {
    m_pContentLabel->setString(text);
    refreshPosition();
}

void Dialog::setPositiveButtonText(const std::string& text) {
    m_pPositiveLabel->setString(text);
}

void Dialog::setNegativeButtonText(const std::string& text) {
    if (m_pNegativeLabel) m_pNegativeLabel->setString(text);
}

// The message hangs from its top edge, so a taller title pushes it down: with a panel 400 high and
// a title 40 high, its top is at 320 - 40 = 280. Hence both text setters that can change this call
// it.
void Dialog::refreshPosition() {
    m_pContentLabel->setPosition(m_tSize.width * 0.5f,
                                 m_tSize.height * 0.8f - m_pTitleLabel->contentSize().height);
}

Dialog* Dialog::s_pShowing = nullptr;

bool Dialog::isNoticeShowing() {
    return s_pShowing && s_pShowing->m_iButtonCount == 1;
}

void Dialog::enter() {
    ExtensionLayer::enter();
    s_pShowing = this;
    GameManager::getInstance()->setDialogShowing(true);
    // Slightly longer than the panel's 0.3 s growth.
    scheduleOnce(&Dialog::_postNotify, 0.35f);
}

void Dialog::exit() {
    if (s_pShowing == this) s_pShowing = nullptr;
    GameManager::getInstance()->setDialogShowing(false);
    // Gone already when the dialog's scene began to fade out.
    if (isScheduled(&Dialog::_postNotify)) unschedule(&Dialog::_postNotify);
    // Taken away unanswered (its scene left, say): the game must not stay
    // paused behind a dialog nobody can see.
    if (m_bPausePosted) {
        m_bPausePosted = false;
        postNotice("Notify_Resume");
    }
    ExtensionLayer::exit();
}

void Dialog::_postNotify(float) {
    // Set before posting, so that if an observer takes the dialog away during the notice, exit()
    // still sends the resume.
    m_bPausePosted = true;
    postNotice("Notify_Pause");
}

void Dialog::_onClick(Ref* sender) {
    if (!m_pMenu || !m_pMenu->isEnabled()) return;
    // Blocks a second press while the panel shrinks, so one dialog gives one answer.
    m_pMenu->setEnabled(false);

    auto* item = dynamic_cast<Node*>(sender);
    bool negative =
        item && item->userData() == reinterpret_cast<void*>(static_cast<intptr_t>(kNegativeData));

    if (m_bPausePosted) {
        // Cleared before posting, so exit() doesn't send a second resume. The resume also precedes
        // the callback.
        m_bPausePosted = false;
        postNotice("Notify_Resume");
    } else if (isScheduled(&Dialog::_postNotify)) {
        unschedule(&Dialog::_postNotify);
    }

    // The callback may take the whole scene (and this dialog) away.
    RefPtr<Dialog> keep(this);
    if (!negative && m_pCallback) {
        // A "yes" counts the moment it is pressed: the change it asks for
        // (start over, say) must win over one the scene had already set going
        // and that would otherwise fire while the panel shrinks.
        m_pCallback->onPositiveClick(m_pData);
        if (!isOnStage() || Director::shared().isLeaving(this)) return;
    }
    // The positive answer has already been reported, so close() only removes the dialog, while
    // _dismiss() still has to tell the callback. Either runs 0.15 + 0.1 = 0.25 s after this point.
    FiniteTimeAction* answer = negative ? CallFunction::create(this, &Dialog::_dismiss)
                                        : CallFunction::create(this, &Dialog::close);
    m_pPanel->runAction(
        Sequence::create({Spawn::create({FadeOut::create(0.15f), ScaleTo::create(0.15f, 0)}),
                          Delay::create(0.1f), answer}));
}

void Dialog::_dismiss() {
    // Leaving the stage first lowers the showing flag, so the callback can open another dialog.
    removeFromParent(true);
    if (m_pCallback) m_pCallback->onNegativeClick(m_pData);
}

void Dialog::close() {
    removeFromParent(true);
}
