/*
 * Checks how a menu picks the item under a finger, what it leaves for the layers below, and how
 * its items look and line up. The fixture lays two tagged items over a layer that counts the
 * touches reaching it, so a test can tell a press that fired from a touch that was swallowed or
 * passed on. Finger input mostly goes through the harness, and one test calls the menu's touch
 * methods directly. The later tests build their own menus or items for row layout, opacity and
 * colour, missing pictures and toggles, whose state carries over from one press to the next.
 */
#include "engine/widgets/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/harness/test_harness.h"
#include "engine/media/picture_placeholder.h"
#include "engine/nodes/layer.h"
#include "widget_fixture.h"

namespace engine {
namespace {

using testing::fakeSprite;

// Records which item fired.
struct Target : Ref {
    std::vector<int> fired;
    void onItem(Ref* sender) { fired.push_back(static_cast<Node*>(sender)->tag()); }
};

// A touch handler below the menu, to see what the menu lets through.
struct Below : Layer {
    // Stays at 0 while the menu claims the touches, since a claimed touch does not get this far.
    int began = 0;
    bool touchBegan(Touch*) override {
        ++began;
        return true;
    }
};

// Two 100 x 50 items, tags 1 and 2, centred at (200, 200) and (400, 200), in a
// menu at (0, 0) over a catch-all layer.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Scene* scene = Scene::create();
        below_ = new Below();
        below_->init();
        below_->autorelease();
        below_->setTouchPriority(0);
        below_->setTouchEnabled(true);
        scene->addChild(below_);
        a_ = makeItem(1, "UI/a.png");
        b_ = makeItem(2, "UI/b.png");
        a_->setPosition(200, 200);
        b_->setPosition(400, 200);
        menu_ = Menu::create({a_, b_});
        scene->addChild(menu_, 1);
        h_.run(scene);
    }
    // The items share one pressed picture but have their own normal ones, so imageFile() tells
    // whether an item is pressed, and the tag tells which one fired.
    MenuItemImage* makeItem(int tag, const char* file) {
        auto* item =
            MenuItemImage::create(fakeSprite(100, 50, file), fakeSprite(100, 50, "UI/pressed.png"),
                                  target_.get(), &Target::onItem);
        item->setTag(tag);
        return item;
    }

    TestHarness h_;
    // Filled by an initializer so that it is ready before SetUp, where makeItem hands it to the
    // items. The autorelease gives up the reference from new and leaves the one held here.
    RefPtr<Target> target_{[] {
        auto* t = new Target();
        t->autorelease();
        return t;
    }()};
    Below* below_ = nullptr;
    MenuItemImage* a_ = nullptr;
    MenuItemImage* b_ = nullptr;
    Menu* menu_ = nullptr;
};

TEST_F(MenuTest, PressAndReleaseCases) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // down, moves..., up
        std::vector<int> fired;
    };
    // A's picture covers x 150..250 and y 175..225. It is only 50 high, so its touch area grows to
    // 70, y 165..235: 234 hits and 236 misses. The width of 100 is already above 70 and stays as
    // it is. A press has to begin on an item, but the item under the finger at release is the one
    // that fires, so a slide from A to B gives 2 alone.
    const Case cases[] = {
        {"tap on A", {{200, 200}, {200, 200}}, {1}},
        {"edge of A counts", {{150, 175}, {150, 175}}, {1}},
        // A 50-point item is under a fingertip (70 points at this frame) and
        // answers 10 points above and below its picture.
        {"just above A's picture", {{200, 234}, {200, 234}}, {1}},
        {"past A's touch area", {{200, 236}, {200, 236}}, {}},
        {"released off every item", {{200, 200}, {200, 300}, {200, 300}}, {}},
        {"off and back onto A", {{200, 200}, {200, 300}, {210, 205}, {210, 205}}, {1}},
        {"began between items", {{300, 200}, {200, 200}, {200, 200}}, {}},
        {"slid from A onto B", {{200, 200}, {400, 200}, {400, 200}}, {2}},
    };
    for (const Case& c : cases) {
        target_->fired.clear();
        h_.down(c.path.front().x, c.path.front().y);
        for (size_t i = 1; i + 1 < c.path.size(); ++i) h_.move(c.path[i].x, c.path[i].y);
        h_.up(c.path.back().x, c.path.back().y);
        EXPECT_EQ(target_->fired, c.fired) << c.name;
        EXPECT_EQ(menu_->selectedItem(), nullptr) << c.name;
    }
}

TEST_F(MenuTest, BetweenTwoSmallItemsTheNearerPictureIsPressed) {
    // 40-point items 10 apart: their fingertip areas overlap.
    MenuItemImage* c = makeItem(3, "UI/c.png");
    // At scale 0.4 the touch areas are 565..635 for c and 615..685 for d, so they share 615..635.
    // In there the nearer picture wins, not the one on top: 624 is 4 from c's edge at 620 and 6
    // from d's at 630, so c fires, while 626 is the other way round. 575 and 675 lie outside both
    // pictures but within one touch area.
    MenuItemImage* d = makeItem(4, "UI/d.png");
    c->setScale(0.4f);
    d->setScale(0.4f);
    c->setPosition(600, 500);  // 580..620
    d->setPosition(650, 500);  // 630..670, drawn over c
    Menu* small = Menu::create({c, d});
    menu_->parent()->addChild(small, 2);
    const std::pair<float, int> cases[] = {
        {610, 3}, {624, 3}, {626, 4}, {640, 4}, {575, 3}, {675, 4},
    };
    for (auto [x, fired] : cases) {
        target_->fired.clear();
        h_.tap(x, 500);
        EXPECT_EQ(target_->fired, std::vector<int>{fired}) << x;
    }
}

TEST_F(MenuTest, HighlightFollowsTheFinger) {
    h_.down(200, 200);
    EXPECT_TRUE(a_->isSelected());
    EXPECT_EQ(a_->imageFile(), "UI/pressed.png");
    EXPECT_TRUE(a_->selectedImage()->visible());
    EXPECT_FALSE(a_->normalImage()->visible());
    h_.move(200, 400);
    EXPECT_FALSE(a_->isSelected());
    EXPECT_EQ(a_->imageFile(), "UI/a.png");
    h_.move(200, 210);
    EXPECT_TRUE(a_->isSelected());
    h_.up(200, 210);
    EXPECT_FALSE(a_->isSelected());
    EXPECT_EQ(a_->imageFile(), "UI/a.png");
}

TEST_F(MenuTest, ClaimedTouchesAreSwallowedOthersPassOn) {
    h_.tap(200, 200);
    EXPECT_EQ(below_->began, 0);
    h_.tap(600, 600);
    EXPECT_EQ(below_->began, 1);
}

TEST_F(MenuTest, DisabledOrHiddenThingsDoNotClaim) {
    struct Case {
        const char* name;
        void (*apply)(Menu*, MenuItem*);
    };
    // Each row switches off one thing. The lambdas take both menu and item, used or not, to fit
    // one function pointer type.
    const Case cases[] = {
        {"menu disabled", [](Menu* m, MenuItem*) { m->setEnabled(false); }},
        {"menu hidden", [](Menu* m, MenuItem*) { m->setVisible(false); }},
        {"item disabled", [](Menu*, MenuItem* i) { i->setEnabled(false); }},
        {"item hidden", [](Menu*, MenuItem* i) { i->setVisible(false); }},
    };
    for (const Case& c : cases) {
        c.apply(menu_, a_);
        below_->began = 0;
        h_.tap(200, 200);
        EXPECT_TRUE(target_->fired.empty()) << c.name;
        EXPECT_EQ(below_->began, 1) << c.name << ": the touch must reach the layer below";
        // All four switches are restored whichever one the row changed, and the tap proves it, so
        // that no row affects the next.
        menu_->setEnabled(true);
        menu_->setVisible(true);
        a_->setEnabled(true);
        a_->setVisible(true);
        h_.tap(200, 200);
        EXPECT_EQ(target_->fired, std::vector<int>{1}) << c.name << ": restored";
        target_->fired.clear();
    }
}

TEST_F(MenuTest, DisablingDuringAPressDropsIt) {
    h_.down(200, 200);
    // Disabling clears the selection at once, so the later up has no item to fire.
    menu_->setEnabled(false);
    EXPECT_FALSE(a_->isSelected());
    h_.up(200, 200);
    EXPECT_TRUE(target_->fired.empty());
}

TEST_F(MenuTest, TouchesOffDuringAPressDoNotJamTheMenu) {
    h_.down(200, 200);
    menu_->setTouchEnabled(false);
    EXPECT_FALSE(a_->isSelected());
    // This up comes while the menu takes no touches. A menu that still counted the first finger as
    // held would turn away the next tap, as it does with a second finger in OneFingerAtATime.
    h_.up(200, 200);
    menu_->setTouchEnabled(true);
    h_.tap(400, 200);
    EXPECT_EQ(target_->fired, std::vector<int>{2});
}

TEST_F(MenuTest, DisabledItemShowsItsDisabledImage) {
    a_->setDisabledImage(fakeSprite(100, 50, "UI/grey.png"));
    a_->setEnabled(false);
    EXPECT_EQ(a_->imageFile(), "UI/grey.png");
    a_->setEnabled(true);
    EXPECT_EQ(a_->imageFile(), "UI/a.png");
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    Menu* menu = menu_;
    a_->setCallback([menu](Ref*) { menu->removeFromParent(); });
    h_.tap(200, 200);
    h_.frames(2);
    EXPECT_FALSE(Director::shared().touchDispatcher()->hasHandler(menu));
    h_.tap(200, 200);  // nothing left to press; must not crash
    // The menu swallowed the first tap, so only the second one reached the layer.
    EXPECT_EQ(below_->began, 1);
}

TEST_F(MenuTest, ForwardedTouchesWorkWithoutRegistration) {
    // An overlay that swallows everything hands its touches to the menu.
    menu_->setTouchEnabled(false);
    Touch t(7, {400, 200});
    // True means that the menu has claimed the touch; without that the move and end below would
    // prove nothing. The touch stays within B, x 350..450, throughout.
    ASSERT_TRUE(menu_->touchBegan(&t));
    t.moveTo({405, 200});
    menu_->touchMoved(&t);
    menu_->touchEnded(&t);
    EXPECT_EQ(target_->fired, std::vector<int>{2});
}

TEST_F(MenuTest, OneFingerAtATime) {
    h_.down(200, 200, 1);
    // The last argument is the finger's id. The second finger lands on B while the first holds A,
    // and neither its down nor its up may disturb A's press.
    h_.down(400, 200, 2);
    EXPECT_FALSE(b_->isSelected());
    EXPECT_EQ(below_->began, 1);  // the second finger went past the menu
    h_.up(400, 200, 2);
    h_.up(200, 200, 1);
    EXPECT_EQ(target_->fired, std::vector<int>{1});
}

TEST(MenuLayout, AlignHorizontallyCentresTheRowOnTheOrigin) {
    TestHarness h;
    auto* a = MenuItemImage::create(fakeSprite(100, 40));
    auto* b = MenuItemImage::create(fakeSprite(60, 40));
    auto* c = MenuItemImage::create(fakeSprite(40, 40));
    c->setScale(2);  // counts as 80 wide
    Menu* menu = Menu::create({a, b, c});
    menu->alignItemsHorizontally(20);
    // Row width 100 + 20 + 60 + 20 + 80 = 280, from -140 to 140.
    EXPECT_FLOAT_EQ(a->position().x, -90);
    // The row starts at -140, so a's centre is -140 + 50 = -90. Then b starts at -20 and has its
    // centre at 10, and c starts at 60 and has its centre at 100.
    EXPECT_FLOAT_EQ(b->position().x, 10);
    EXPECT_FLOAT_EQ(c->position().x, 100);
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c)})
        EXPECT_FLOAT_EQ(n->position().y, 0);

    // With one item there is no gap to fill, so the padding of 50 must not shift it.
    Menu* single = Menu::create({MenuItemImage::create(fakeSprite(120, 40))});
    single->alignItemsHorizontally(50);
    EXPECT_FLOAT_EQ(single->children()[0]->position().x, 0);
}

TEST(MenuItemLook, OpacityAndColourReachTheShownImage) {
    TestHarness h;
    auto* item = MenuItemImage::create(fakeSprite(10, 10), fakeSprite(10, 10));
    item->setOpacity(100);
    item->setColor({10, 20, 30});
    EXPECT_EQ(item->normalImage()->displayedOpacity(), 100);
    // The pressed picture must take the opacity too, though the item is not pressed here, or the
    // look would jump on touch.
    EXPECT_EQ(item->selectedImage()->displayedOpacity(), 100);
    EXPECT_EQ(item->normalImage()->displayedColor(), (Color3{10, 20, 30}));
}

TEST(MenuItemLook, MissingPictureGivesAnItemOfThePlaceholdersSize) {
    TestHarness h;
    MenuItemImage* item = MenuItemImage::createFromFiles("UI/not-there.png");
    // A missing file still gives a usable item, and the log names the path that was not found.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->contentSize(), kPlaceholderFallbackSize);
    EXPECT_TRUE(h.logContains("UI/not-there.png"));
}

// ---- Toggle -----------------------------------------------------------

struct ToggleTarget : Ref {
    // The index as read inside the callback, which shows that the step comes before the call.
    std::vector<int> seen;
    void onToggle(Ref* sender) {
        seen.push_back(static_cast<MenuItemToggle*>(sender)->selectedIndex());
    }
};

TEST(MenuToggle, EachPressStepsToTheNextStateBeforeTheCallback) {
    TestHarness h;
    RefPtr<ToggleTarget> target(new ToggleTarget());
    target->release();
    auto* toggle =
        MenuItemToggle::create(target.get(), &ToggleTarget::onToggle,
                               {MenuItemImage::create(fakeSprite(80, 80, "UI/hat.png")),
                                MenuItemImage::create(fakeSprite(80, 80, "UI/hat_s.png"))});
    ASSERT_NE(toggle, nullptr);
    toggle->setPosition(300, 300);
    Scene* scene = Scene::create();
    scene->addChild(Menu::create({toggle}));
    h.run(scene);

    EXPECT_EQ(toggle->selectedIndex(), 0);
    EXPECT_EQ(toggle->imageFile(), "UI/hat.png");
    h.tap(300, 300);
    EXPECT_EQ(toggle->imageFile(), "UI/hat_s.png");
    h.tap(300, 300);
    h.tap(300, 300);
    // With two states the index wraps: from 0 the three taps give 1, 0 and 1.
    EXPECT_EQ(target->seen, (std::vector<int>{1, 0, 1}));

    // Only the shown sub-item is a child, and it lights up while pressed.
    EXPECT_EQ(toggle->childCount(), 1);
    // This down and up make a full press as well, so the toggle steps from 1 back to 0, the index
    // expected after the refused call below.
    h.down(300, 300);
    EXPECT_TRUE(toggle->selectedItem()->isSelected());
    h.up(300, 300);

    // An index out of range counts as misuse, so the asserts are off for just this call, to check
    // that the index is left alone.
    setMisuseAsserts(false);
    toggle->setSelectedIndex(5);
    setMisuseAsserts(true);
    EXPECT_EQ(toggle->selectedIndex(), 0);
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->imageFile(), "UI/hat_s.png");
    // A null among the states makes create return null instead of a toggle with a gap in it.
    EXPECT_EQ(MenuItemToggle::create(std::vector<MenuItem*>{nullptr}), nullptr);
}

}  // namespace
}  // namespace engine
