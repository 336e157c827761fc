/*
 * Exercises the modal dialog together with the game layer beneath it: opening by the back key, the
 * delayed pause, the answers, the swallowing of touches, and how a layer follows pause notices and
 * leaves the stage. A back press travels through KeypadDispatchCenter to the layer, which opens
 * the dialog; the dialog later sends the pause, and an answer or its removal balances it.
 * GameManager holds the shared state, a pause count and a flag that a dialog is showing, and both
 * must return to rest once the dialog is gone. Many checks depend on simulated time: the pause is
 * still due 0.2 s after opening and has gone out by 0.5 s.
 */
#include <gtest/gtest.h>

#include "Classes/app/GameManager.h"
#include "Classes/app/KeypadDispatchCenter.h"
#include "Classes/frame/Dialog.h"
#include "Classes/frame/ExtensionLayer.h"
#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/notification_center.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/widgets/menu.h"
#include "tests/game/frame/frame_fixture.h"

namespace {

using frametest::notices;
using frametest::PlainLayer;

// The two answer buttons are told apart by picture, so these queries work whatever text a dialog
// puts on them.
const char* const kNo = "MenuItemImage[file=UI/dialog_btn_neg.png]";
const char* const kYes = "MenuItemImage[file=UI/dialog_btn_pos.png]";

class DialogTest : public ::testing::Test {
  protected:
    DialogTest() : stage({1920, 1080}) {
        stage.setUpLayout();
        // The layer is run without a launch, so without this call h().back() would not reach
        // KeypadDispatchCenter.
        frametest::routeBackKey();
        h().run(PlainLayer::scene(&layer));
    }
    engine::TestHarness& h() { return stage.harness(); }
    // Null when no dialog is on the stage. panel() dereferences the result, so a test must be sure
    // of the dialog before asking for its panel.
    Dialog* dialog() { return static_cast<Dialog*>(h().find("Dialog")); }
    // The pop-in and the shrink scale this first child, not the dialog itself, so the animation
    // checks read its scale.
    engine::Node* panel() { return dialog()->children().at(0); }
    // Nothing clears the log here, so the list covers the whole test, earlier dialogs included.
    std::vector<std::string> pauseNotices() {
        return notices(h(), {"Notify_Pause", "Notify_Resume", "PauseGame", "ResumeGame"});
    }

    gametest::GameStage stage;
    PlainLayer* layer = nullptr;
};

TEST_F(DialogTest, BackKeyShowsTheStartOverDialogThatPopsIn) {
    h().back();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->parent(), layer);
    EXPECT_EQ(dialog()->zOrder(), 9999);
    EXPECT_TRUE(h().find("Label[text=\"Are you sure you want to start over?\"]"));
    EXPECT_TRUE(h().find("Label[text=YES]"));
    EXPECT_TRUE(h().find("Label[text=NO]"));
    // Read before time moves on: the panel starts small and has reached full size after 0.3 s.
    EXPECT_LT(panel()->scaleX(), 0.2f);
    h().advance(0.3);
    EXPECT_FLOAT_EQ(panel()->scaleX(), 1.0f);
    EXPECT_TRUE(GameManager::getInstance()->getDialogIsShowing());
}

TEST_F(DialogTest, BackKeyWhileADialogIsOpenChangesNothing) {
    h().back();
    h().advance(0.5);
    h().back();
    h().advance(0.5);
    EXPECT_EQ(h().findAll("Dialog").size(), 1u);
    // While one dialog is showing, create() itself refuses a second and returns null, so callers
    // must check the result before using it.
    EXPECT_EQ(Dialog::create({650, 400}, nullptr, 2), nullptr);
}

// "NO" after the pause went out: the dialog shrinks, goes 0.1 s later, and
// the resume balances the pause.
TEST_F(DialogTest, NoAfterThePauseShrinksClosesAndResumes) {
    h().back();
    h().advance(0.5);
    ASSERT_TRUE(h().tapNode(kNo));
    // No time passes between the tap and this check: the resume goes out with the press, not when
    // the dialog disappears.
    EXPECT_EQ(pauseNotices(), (std::vector<std::string>{"Notify_Pause", "PauseGame",
                                                        "Notify_Resume", "ResumeGame"}));
    h().advance(0.15);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_NEAR(panel()->scaleX(), 0.0f, 1e-3);
    // The shrink has finished but the dialog is still on the stage, and the layer has not been
    // told yet. It hears the answer between 0.15 s and 0.25 s after the press.
    EXPECT_TRUE(layer->answers.empty());
    h().advance(0.1);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(layer->answers, std::vector<std::string>{"no"});
    EXPECT_EQ(GameManager::getInstance()->getPauseCount(), 0);
    EXPECT_FALSE(GameManager::getInstance()->getDialogIsShowing());
}

// An answer before the pause cancels it: no notice at all, then or later.
TEST_F(DialogTest, AnswerBeforeThePauseSendsNoNotices) {
    h().back();
    // 0.2 s falls after the dialog opens but before its pause is due; the 1.0 s further down runs
    // well past that moment, so a pause that was merely late would show up.
    h().advance(0.2);
    ASSERT_TRUE(h().tapNode(kNo));
    h().advance(1.0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(pauseNotices().empty());
    EXPECT_EQ(GameManager::getInstance()->getPauseCount(), 0);
    // The next dialog still pauses and resumes the game.
    h().back();
    h().advance(0.5);
    ASSERT_TRUE(h().tapNode(kNo));
    // A pause cancelled earlier must not leave the count at -1 or block the next pause; the count
    // is 0 again and the last notice is a resume.
    EXPECT_EQ(GameManager::getInstance()->getPauseCount(), 0);
    EXPECT_EQ(pauseNotices().back(), "ResumeGame");
}

TEST_F(DialogTest, DialogTakenAwayUnansweredLeavesTheGameRunning) {
    h().back();
    h().advance(0.5);
    EXPECT_EQ(GameManager::getInstance()->getPauseCount(), 1);
    // Removal without an answer must release the pause too. Otherwise the count would stay at 1
    // with no dialog left to lower it.
    dialog()->removeFromParent();
    h().frames(1);
    EXPECT_EQ(GameManager::getInstance()->getPauseCount(), 0);
    EXPECT_FALSE(GameManager::getInstance()->getDialogIsShowing());

    // Taken away before its pause: the pause never comes.
    h().back();
    h().advance(0.1);
    dialog()->removeFromParent();
    h().advance(1.0);
    EXPECT_EQ(GameManager::getInstance()->getPauseCount(), 0);
}

TEST_F(DialogTest, SecondPressIsIgnored) {
    h().back();
    h().advance(0.5);
    engine::Node* no = h().find(kNo);
    engine::Node* yes = h().find(kYes);
    ASSERT_TRUE(no && yes);
    // Both places are noted before the first tap, because the panel shrinks after it and the
    // buttons move along.
    engine::Vec2 noAt = h().centreOf(no), yesAt = h().centreOf(yes);
    h().tap(noAt);
    // The other answer counts as a second press as well: "yes" after "no" changes nothing, and
    // only one resume goes out.
    h().tap(yesAt);
    h().tap(noAt);
    h().advance(0.5);
    EXPECT_EQ(layer->answers, std::vector<std::string>{"no"});
    EXPECT_EQ(h().countEvents("notification", "name", "Notify_Resume"), 1);
    EXPECT_EQ(GameManager::getInstance()->getPauseCount(), 0);
}

TEST_F(DialogTest, YesGoesHomeAndAsksForAnInterstitial) {
    h().back();
    h().advance(0.5);
    ASSERT_TRUE(h().tapNode(kYes));
    h().advance(0.3);
    // PlainLayer records only negative answers, so an empty list shows that YES did not also run
    // the NO path.
    EXPECT_TRUE(layer->answers.empty());
    auto asks = h().events("host");
    bool interstitial = false;
    // Both fields have to match within one event, so the events are walked by hand instead of
    // being counted by a single field.
    for (const auto& e : asks)
        if (e.text("call") == "requestInterstitialAds" && e.field("type")->number() == 1)
            interstitial = true;
    EXPECT_TRUE(interstitial);
    h().advance(1.0);
    EXPECT_EQ(h().sceneName(), "HomeScene");
}

TEST_F(DialogTest, OneButtonDialogShowsOnlyThePositiveButtonCentred) {
    Dialog* one = Dialog::create({650, 400}, nullptr, 1);
    ASSERT_NE(one, nullptr);
    one->setPositiveButtonText("OK");
    one->setContentText("Hello");
    layer->addChild(one, 9999);
    h().advance(0.3);
    EXPECT_EQ(h().find(kNo), nullptr);
    engine::Node* ok = h().find(kYes);
    ASSERT_NE(ok, nullptr);
    // With only one button the positive one moves to the middle of the panel, lined up with the
    // panel's own centre.
    EXPECT_NEAR(h().centreOf(ok).x, h().centreOf(one->children().at(0)).x, 0.01);
    EXPECT_TRUE(h().find("Label[text=OK]"));
}

TEST_F(DialogTest, MessageSitsUnderTheTitle) {
    Dialog* d = Dialog::create({650, 400}, nullptr, 2);
    ASSERT_NE(d, nullptr);
    d->setContentText("Message");
    layer->addChild(d, 9999);
    h().frames(1);
    auto* content = static_cast<engine::Label*>(h().find("Label[text=Message]"));
    ASSERT_NE(content, nullptr);
    // 0.8 of the panel height is 320. An empty title takes no room, so the message sits right
    // there.
    EXPECT_FLOAT_EQ(content->position().y, 400 * 0.8f);  // empty title
    d->setTitleText("Title");
    auto* title = static_cast<engine::Label*>(h().find("Label[text=Title]"));
    ASSERT_NE(title, nullptr);
    // Setting the title after the message still moves the message, down by the height of the title
    // label. Its x stays at 325, half of the panel width 650.
    EXPECT_FLOAT_EQ(content->position().y, 400 * 0.8f - title->contentSize().height);
    EXPECT_FLOAT_EQ(content->position().x, 325);
}

// Game buttons under the overlay get nothing while a dialog is up.
TEST_F(DialogTest, TouchesBelowTheOverlayAreSwallowed) {
    int presses = 0;
    auto* item = engine::MenuItemImage::create(engine::Sprite::create("UI/home.png"));
    item->setCallback([&](engine::Ref*) { ++presses; });
    item->setPosition(100, 100);
    layer->addChild(engine::Menu::create({item}), 5);
    h().frames(1);
    // This first tap proves that the item can be hit at all; without it, an unchanged count under
    // the dialog would prove nothing.
    h().tap(h().centreOf(item));
    EXPECT_EQ(presses, 1);

    h().back();
    h().advance(0.5);
    h().tap(h().centreOf(item));
    EXPECT_EQ(presses, 1);
}

// An overlay whose menu only hears what the overlay passes on.
class ForwardingOverlay : public ExtensionLayer {
  public:
    static ForwardingOverlay* create(engine::Menu* menu) {
        auto* o = new ForwardingOverlay();
        o->init();
        o->autorelease();
        o->addChild(menu);
        // Being a child only puts the menu on the stage; setMenu() is what names it as the one to
        // receive the overlay's touches.
        o->setMenu(menu);
        return o;
    }
};

TEST_F(DialogTest, TouchWhileAnotherIsDownIsNotPassedToTheMenu) {
    int presses = 0;
    auto* item = engine::MenuItemImage::create(engine::Sprite::create("UI/home.png"));
    item->setCallback([&](engine::Ref*) { ++presses; });
    item->setPosition(300, 300);
    engine::Menu* menu = engine::Menu::create({item});
    // The menu must not listen for itself, or the second finger could reach it directly and the
    // press would not show what the overlay passes on.
    menu->setTouchEnabled(false);
    layer->addChild(ForwardingOverlay::create(menu), 100);
    h().frames(1);
    engine::Vec2 on = h().centreOf(item);

    h().down(900, 900, 1);  // off the item: the overlay holds it
    // Finger 2 goes down and up on the item while finger 1 is still held, so its whole press is
    // dropped. Once finger 1 is up, the tap below gets through, which shows that the overlay does
    // not stay locked.
    h().down(on.x, on.y, 2);
    h().up(on.x, on.y, 2);
    h().up(900, 900, 1);
    EXPECT_EQ(presses, 0);

    h().tap(on);
    EXPECT_EQ(presses, 1);
}

TEST_F(DialogTest, BackgroundCoversTheWideScreen) {
    // The visible width 1365.333 over the design width 1024 gives 1.3333. The centre lies at 512 +
    // 170.667 = 682.667, half of the visible width.
    EXPECT_NEAR(layer->background()->scaleX(), 1.3333f, 1e-3);
    EXPECT_NEAR(layer->background()->position().x, 512 + 170.667f, 1e-2);
    EXPECT_NEAR(layer->background()->position().y, 384 + 128, 1e-2);
}

TEST_F(DialogTest, MissingBackgroundStillGivesALayer) {
    PlainLayer* broken = PlainLayer::create("UI/no_such_picture.png");
    // A missing picture is logged but is not a failed build: the layer still has a background
    // node, so code that uses it needs no null check.
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(broken->background(), nullptr);
    EXPECT_TRUE(h().logContains("UI/no_such_picture.png"));
}

// Pause stops the layer's and the background's own clocks, not other
// children's; resume starts them again.
TEST_F(DialogTest, PauseAndResumeReachTheLayerAndItsBackgroundOnly) {
    auto* other = engine::Node::create();
    layer->addChild(other);
    for (engine::Node* n : {static_cast<engine::Node*>(layer),
                            static_cast<engine::Node*>(layer->background()), other})
        n->runAction(engine::MoveBy::create(1.0f, {100, 0}));
    engine::Vec2 start[3] = {layer->position(), layer->background()->position(), other->position()};

    engine::NotificationCenter::shared().post("Notify_Pause");
    h().advance(0.5);
    EXPECT_EQ(layer->position().x, start[0].x);
    EXPECT_EQ(layer->background()->position().x, start[1].x);
    // The unrelated child carries the same one-second move and has to keep going, which shows that
    // the clock runs and that only the two paused nodes stand still.
    EXPECT_GT(other->position().x, start[2].x);

    engine::NotificationCenter::shared().post("Notify_Resume");
    h().advance(0.5);
    EXPECT_GT(layer->position().x, start[0].x);
    EXPECT_GT(layer->background()->position().x, start[1].x);
}

TEST_F(DialogTest, LayerLeavingTheStageUnregisters) {
    int before = KeypadDispatchCenter::getInstance()->getDelegateCount();
    // The extra reference keeps the layer alive after its removal. It shows that leaving the stage
    // unregisters the layer, not its destruction, and keeps the pointer valid for the observer
    // check below.
    engine::RefPtr<PlainLayer> keep(layer);
    layer->removeFromParent();
    h().frames(1);
    EXPECT_EQ(KeypadDispatchCenter::getInstance()->getDelegateCount(), before - 1);
    EXPECT_FALSE(engine::NotificationCenter::shared().hasObserver(layer, "PauseGame"));
}

}  // namespace
