#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/app/GameController.h"
#include "Classes/frame/Dialog.h"
#include "Classes/util/NodeHelper.h"
#include "Classes/util/ScreenLayout.h"
#include "engine/harness/node_query.h"
#include "engine/media/image_saver.h"
#include "engine/media/particle_system.h"
#include "engine/media/resources.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "engine/widgets/menu_item.h"
#include "host/desktop/desktop_host.h"
#include "host/host_services.h"
#include "tests/game/dressup/dressup_fixture.h"

namespace {

namespace fs = std::filesystem;
using dressuptest::DressUpTest;
using dressuptest::kPickerIn;
using engine::Node;
using engine::Vec2;

constexpr const char* kDecoration = "Sounds/27_decoration.mp3";
constexpr const char* kStarBlink = "Sounds/46_starblink.mp3";
constexpr const char* kSaved = "Your image was saved to your Pictures folder!";
constexpr const char* kNotSaved =
    "Your image was unable to be saved. Please check your device storage and try again.";

// A window's pace for the photo: the game hears of the save when it has
// ended, and until release() it does not end.
struct WindowPace {
    WindowPace() {
        engine::setSaveDelivery(engine::SaveDelivery::WhenDone);
        engine::holdSaves(true);
    }
    ~WindowPace() {
        engine::finishAllSaves();
        engine::setSaveDelivery(engine::SaveDelivery::AtFirstCheck);
    }
    void release() { engine::holdSaves(false); }
    // Steps frames (a millisecond of real time apart, for the worker) until
    // `ready`, for at most ten seconds.
    bool framesUntil(engine::TestHarness& h, const std::function<bool()>& ready) {
        for (int i = 0; i < 10000; ++i) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h.frames(1);
        }
        return false;
    }
};

// Looks at direct children and keeps their order. A replaced hat gets another tag as it leaves, so
// a search for the worn tag no longer finds it.
std::vector<Node*> childrenTagged(Node* parent, int tag) {
    std::vector<Node*> out;
    for (Node* child : parent->children())
        if (child->tag() == tag) out.push_back(child);
    return out;
}

// Balloons are told apart from other sprites by their picture's folder. rfind with position 0
// tries the start of the path alone, which makes it a prefix test.
std::vector<Node*> balloons(const engine::TestHarness& h) {
    std::vector<Node*> out;
    for (Node* n : h.findAllIncludingHidden("Sprite"))
        if (n->imageFile().rfind("Content/FinishPage/qiuqiu/", 0) == 0) out.push_back(n);
    return out;
}

// Returns the visible flag of each setAdsVisibility call, in the order the harness lists its
// events, so tests can check the number of calls as well as the last value.
std::vector<bool> adsVisibility(const engine::TestHarness& h) {
    std::vector<bool> out;
    for (const engine::Event& e : h.events("host"))
        if (e.text("call") == "setAdsVisibility") out.push_back(e.field("visible")->boolean());
    return out;
}

TEST_F(DressUpTest, OpensWithTheBackgroundZoomingInAndTheButtonsBouncingInOneByOne) {
    start();
    Node* bg = layer()->getDressNode()->parent();
    // One frame into the zoom from 1.4 and the fade from clear.
    EXPECT_LT(bg->opacity(), 20);
    EXPECT_GT(bg->scaleX(), 1.38);
    // Comparing the whole list means that opening the scene must ask for the ads exactly once.
    EXPECT_EQ(adsVisibility(h()), std::vector<bool>{true});
    h().advance(0.5);
    EXPECT_EQ(bg->opacity(), 255);
    EXPECT_NEAR(bg->scaleX(), 1.0, 1e-4);

    const int order[] = {100, 101, 102, 103};
    // These heights follow the order of arrival, not the order on the screen: button 103 rests at
    // 299, above button 102 at 165.
    const float restY[] = {565, 435, 165, 299};
    menustest::advanceTo(h(), 1.2);  // the first is on its way, the last still waits
    // The buttons start at x -100, and this moment lies between two starts: the first has moved
    // while the last is still at its starting place.
    EXPECT_GT(categoryButton(100)->position().x, -100);
    EXPECT_FLOAT_EQ(categoryButton(103)->position().x, -100);
    menustest::advanceTo(h(), 2.35);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_NEAR(categoryButton(order[i])->position().x, 100, 1e-3);
        EXPECT_FLOAT_EQ(categoryButton(order[i])->position().y, restY[i]);
    }
}

// The ground with the people stays in sight on every screen shape.
// The picture covers the screen and sits on its bottom edge, so a wide
// screen cuts the sky; only where even a worn hat's top would be cut does it
// go down, just far enough.
TEST_F(DressUpTest, PictureSitsOnTheBottomUnlessAWornHatWouldBeCut) {
    const struct {
        engine::Size frame;
        float below;  // how far the picture's bottom lies under the screen's
    } cases[] = {
        {{1024, 768}, 0},   {{1280, 1024}, 0},      {{1920, 1200}, 0},
        {{1920, 1080}, 44}, {{2340, 1080}, 221.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame.width * 10000 + c.frame.height);
        startReady(c.frame);
        const engine::Rect bg = engine::worldBoundingBox(layer()->getDressNode()->parent());
        const Vec2 origin = h().director().visibleOrigin();
        const engine::Size visible = h().director().visibleSize();
        EXPECT_NEAR(origin.y - bg.minY(), c.below, 0.1);
        EXPECT_GE(bg.maxY(), origin.y + visible.height - 0.01);
        EXPECT_LE(bg.minX(), origin.x + 0.01);
        EXPECT_GE(bg.maxX(), origin.x + visible.width - 0.01);

        pick(100, 0);
        h().advance(1.5);
        std::vector<Node*> worn =
            childrenTagged(layer()->getDressNode(), DressUpLayer::kWornHatTag);
        ASSERT_EQ(worn.size(), 1u);
        EXPECT_LE(engine::worldBoundingBox(worn[0]).maxY(), origin.y + visible.height);
    }
}

TEST_F(DressUpTest, CategoryButtonsOpenSwitchAndCloseThePicker) {
    startReady();
    auto state = [&](int tag) {
        return static_cast<engine::MenuItemToggle*>(categoryButton(tag))->selectedIndex();
    };
    tapCategory(100);
    CategoryLayer* hats = layer()->getCategoryLayer();
    ASSERT_NE(hats, nullptr);
    EXPECT_EQ(hats->getCategory(), 100);
    EXPECT_EQ(hats->zOrder(), 3);
    EXPECT_EQ(state(100), 1);
    h().advance(kPickerIn);

    tapCategory(101);
    CategoryLayer* extras = layer()->getCategoryLayer();
    ASSERT_NE(extras, nullptr);
    EXPECT_EQ(extras->getCategory(), 101);
    EXPECT_TRUE(hats->isDismissing());
    EXPECT_EQ(state(100), 0);
    EXPECT_EQ(state(101), 1);
    h().advance(kPickerIn);
    EXPECT_EQ(h().findAllIncludingHidden("CategoryLayer").size(), 1u);

    tapCategory(101);  // the open one again: closes only
    EXPECT_EQ(layer()->getCategoryLayer(), nullptr);
    EXPECT_TRUE(extras->isDismissing());
    EXPECT_EQ(state(101), 0);
    h().advance(kPickerIn);
    EXPECT_TRUE(h().findAllIncludingHidden("CategoryLayer").empty());
    EXPECT_EQ(effects(kDecoration), 3);
}

// Hats and glasses go to their one place and replace the earlier one.
TEST_F(DressUpTest, WornHatAndGlassesFlyInAndReplaceTheEarlierOne) {
    // Each case wears one item and then another of the same category, so that the replacement can
    // be followed from both sides.
    const struct {
        int category;
        int first, second;
        // Worn hats come from Hat1, while the picker's thumbnails come from Hat. Glasses use the
        // same folder for both.
        const char* folder;
        // The tag is 1000 plus the category, so hats of category 100 carry 1100 and glasses of
        // category 103 carry 1103.
        int tag;
        Vec2 place;
    } cases[] = {
        {100, 3, 5, "Content/Dress/Hat1/", 1100, {520, 333}},
        {103, 2, 9, "Content/Dress/glasses/", 1103, {525, 425}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        // Starts a new scene for each category, because the sound counts below are exact and must
        // not include the previous round.
        startReady();
        Node* dress = layer()->getDressNode();
        pick(c.category, c.first);
        std::vector<Node*> worn = childrenTagged(dress, c.tag);
        ASSERT_EQ(worn.size(), 1u);
        EXPECT_EQ(worn[0]->imageFile(), c.folder + std::to_string(c.first) + ".png");
        EXPECT_EQ(worn[0]->zOrder(), 0);
        // It waits where the thumbnail was tapped, then flies to its place.
        const Vec2 tapped = worn[0]->position();
        // The item has not moved at all after 0.75 s, hence the exact comparison, and has landed
        // 0.6 s later.
        h().advance(0.75);
        EXPECT_EQ(worn[0]->position().x, tapped.x);
        h().advance(0.6);
        EXPECT_FLOAT_EQ(worn[0]->position().x, c.place.x);
        EXPECT_FLOAT_EQ(worn[0]->position().y, c.place.y);
        EXPECT_EQ(effects(kStarBlink), 1);
        // The star burst (beside the hat's layout mark).
        EXPECT_EQ(std::count_if(worn[0]->children().begin(), worn[0]->children().end(),
                                [](const Node* n) { return !n->mustBeSeen(); }),
                  1);

        pick(c.category, c.second);
        // The old item is retagged as soon as the new one is chosen, so a search by the worn tag
        // finds one node even while the old one is still disappearing.
        EXPECT_EQ(worn[0]->tag(), DressUpLayer::kLeavingTag);
        std::vector<Node*> now = childrenTagged(dress, c.tag);
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0]->imageFile(), c.folder + std::to_string(c.second) + ".png");
        // The old node is off the dress node after this wait, so worn[0] should not be used from
        // here on.
        h().advance(0.4);
        EXPECT_TRUE(childrenTagged(dress, DressUpLayer::kLeavingTag).empty());
        EXPECT_EQ(effects(kDecoration), 4);  // two buttons, two items
    }
}

TEST_F(DressUpTest, TwoQuickHatsLeaveOneOnTheHead) {
    startReady();
    pick(100, 1);
    h().advance(0.2);
    pick(100, 2);
    h().advance(0.2);
    pick(100, 4);
    h().advance(2.0);
    std::vector<Node*> worn = childrenTagged(layer()->getDressNode(), DressUpLayer::kWornHatTag);
    ASSERT_EQ(worn.size(), 1u);
    EXPECT_EQ(worn[0]->imageFile(), "Content/Dress/Hat1/4.png");
    // Counts the children whatever their tag, which also catches a replaced hat that stayed behind
    // under the leaving tag.
    EXPECT_EQ(layer()->getDressNode()->childCount(), 1);
}

// A hat chosen from the hat picker while it slides away, just after the
// child opened the extras, is worn; the extras stay open.
TEST_F(DressUpTest, AChoiceFromTheLeavingPickerLeavesTheNewOneOpen) {
    startReady();
    tapCategory(100);
    h().advance(kPickerIn);
    CategoryLayer* hats = layer()->getCategoryLayer();
    ASSERT_NE(hats, nullptr);
    tapCategory(101);
    CategoryLayer* extras = layer()->getCategoryLayer();
    ASSERT_NE(extras, hats);
    ASSERT_TRUE(hats->isDismissing());
    // There is no wait between opening the extras and this tap, because the hat picker takes
    // touches only until its slide-out ends.
    h().tap(cellCentre(hats, 3));
    // A choice closes the picker it came from. Here that is the leaving one, so the layer's
    // current picker and its button must stay as they are.
    EXPECT_EQ(layer()->getCategoryLayer(), extras);
    EXPECT_FALSE(extras->isDismissing());
    EXPECT_EQ(static_cast<engine::MenuItemToggle*>(categoryButton(101))->selectedIndex(), 1);
    h().advance(2.0);
    std::vector<Node*> worn = childrenTagged(layer()->getDressNode(), DressUpLayer::kWornHatTag);
    ASSERT_EQ(worn.size(), 1u);
    EXPECT_EQ(worn[0]->imageFile(), "Content/Dress/Hat1/3.png");
    // The extras picker still works.
    h().tap(cellCentre(extras, 0));
    // The hat is worn but is not in the list of dressed items, so the size is 1 for the extra
    // alone. This choice came from the current picker and therefore closes it.
    EXPECT_EQ(layer()->getDressedItems().size(), 1u);
    EXPECT_EQ(layer()->getCategoryLayer(), nullptr);
}

TEST_F(DressUpTest, ExtrasPopUpAtRandomPlacesAndAreAllKept) {
    startReady();
    pick(101, 4);
    h().advance(0.2);
    // Choosing the same extra again adds a second copy, unlike hats and glasses, where a new
    // choice replaces the old one.
    pick(101, 4);
    h().advance(0.7);
    const auto& items = layer()->getDressedItems();
    ASSERT_EQ(items.size(), 2u);
    // The place is random, so the test checks its range, 200 to 600 on both axes in the dress
    // node's space, and not a fixed point.
    for (MovableItem* item : items) {
        EXPECT_EQ(item->parent(), layer()->getDressNode());
        EXPECT_EQ(item->zOrder(), DressUpLayer::kItemZOrder);
        EXPECT_TRUE(item->getTouchable());
        EXPECT_EQ(item->imageFile(), "Content/Dress/Extras/4.png");
        EXPECT_FLOAT_EQ(item->scaleX(), 1.0f);
        EXPECT_GE(item->position().x, 200);
        EXPECT_LE(item->position().x, 600);
        EXPECT_GE(item->position().y, 200);
        EXPECT_LE(item->position().y, 600);
    }
    EXPECT_EQ(effects(kStarBlink), 2);
}

TEST_F(DressUpTest, EachCharacterWavesAndHasItsOwnSound) {
    const struct {
        int index;
        const char* sound;
    } cases[] = {{0, "Sounds/50_decoration.mp3"},
                 {1, "Sounds/51_decoration.mp3"},
                 {2, "Sounds/52_decoration.mp3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        startReady();
        pick(102, c.index);
        EXPECT_EQ(effects(c.sound), 1);
        ASSERT_EQ(layer()->getDressedItems().size(), 1u);
        MovableItem* item = layer()->getDressedItems().at(0);
        const std::string still = "Content/Dress/Person/" + std::to_string(c.index);
        EXPECT_EQ(item->imageFile(), still + ".png");
        h().advance(0.36);
        EXPECT_EQ(item->imageFile(), still + "_0.png");
        h().advance(0.35);
        EXPECT_EQ(item->imageFile(), still + ".png");
    }
}

TEST_F(DressUpTest, DraggedItemFollowsTheFingerAndComesToTheFront) {
    // On this wide screen the picture lies lower than the screen's edge, so world points and item
    // positions differ. The drag is therefore measured in world space.
    startReady({1920, 1080});
    pick(101, 0);
    h().advance(0.2);
    pick(101, 1);
    h().advance(1.0);
    MovableItem* first = layer()->getDressedItems().at(0);
    MovableItem* second = layer()->getDressedItems().at(1);
    // Pull them apart first so the drag surely starts on the first one.
    first->setPosition(300, 300);
    second->setPosition(700, 500);
    h().frames(1);
    const Vec2 from = engine::TestHarness::centreOf(first);
    h().drag(from, from + Vec2{120, 40}, 0.3);
    const Vec2 to = engine::TestHarness::centreOf(first);
    EXPECT_NEAR(to.x - from.x, 120, 0.05);
    EXPECT_NEAR(to.y - from.y, 40, 0.05);
    // The first item was added before the second, so it can be the last child only if touching it
    // moved it to the front.
    EXPECT_EQ(layer()->getDressNode()->children().back(), first);
}

TEST_F(DressUpTest, ResetShrinksEverythingAwayAndLaterItemsWaitLonger) {
    startReady();
    pick(101, 0);
    h().advance(0.2);
    pick(102, 1);
    h().advance(0.2);
    pick(100, 0);
    h().advance(0.2);
    pick(103, 0);
    h().advance(2.0);
    Node* dress = layer()->getDressNode();
    // Two list items plus the hat and the glasses. The reset must clear the four of them, although
    // the list holds just two.
    ASSERT_EQ(dress->childCount(), 4);

    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/reset.png]"));
    // The wait grows by 0.1 s per place in the list: item 0 waits 0.05 s and is gone at 0.20, item
    // 1 waits 0.15 s and is gone at 0.30. At 0.25 s one has left and the other is still there.
    h().advance(0.25);  // item 0 is gone after 0.05 + 0.15 s
    EXPECT_EQ(layer()->getDressedItems().at(0)->parent(), nullptr);
    EXPECT_NE(layer()->getDressedItems().at(1)->parent(), nullptr);
    h().advance(0.2);
    EXPECT_EQ(dress->childCount(), 0);
    EXPECT_EQ(layer()->getDressedItems().size(), 2u);  // the list keeps its places

    // The next reset replays the two gone ones harmlessly; the new item, third
    // in the list, waits 0.25 s before shrinking.
    pick(101, 2);
    h().advance(1.0);
    MovableItem* third = layer()->getDressedItems().at(2);
    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/reset.png]"));
    // The third item starts to shrink at 0.25 s and is gone at 0.40. The checks at 0.22 and 0.42 s
    // fall on either side of that, so a wait counted from the items still on the picture would
    // fail here.
    h().advance(0.22);
    EXPECT_FLOAT_EQ(third->scaleX(), 1.0f);
    h().advance(0.2);
    EXPECT_EQ(third->parent(), nullptr);
    EXPECT_EQ(dress->childCount(), 0);
}

TEST_F(DressUpTest, NextTurnsThePictureIntoTheFinishPageWithBalloons) {
    startReady();
    pick(101, 3);
    h().advance(1.0);
    tapCategory(100);  // left open
    h().advance(kPickerIn);
    CategoryLayer* open = layer()->getCategoryLayer();
    ASSERT_NE(open, nullptr);
    h().clearLogAndEvents();

    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/right.png]"));
    EXPECT_TRUE(layer()->isFinishPage());
    EXPECT_EQ(h().countEvents("host", "call", "requestInterstitialAds"), 1);
    EXPECT_EQ(layer()->getDressNode()->contentSize(), engine::Size(1024, 768));
    h().advance(0.62);  // past the blink's hidden half
    EXPECT_TRUE(h().find("MenuItemImage[file=UI/photo.png]"));
    EXPECT_FALSE(h().find("MenuItemImage[file=UI/reset.png]"));
    EXPECT_FALSE(h().find("MenuItemImage[file=UI/right.png]"));
    EXPECT_FALSE(h().find("MenuItemToggle"));
    EXPECT_FALSE(open->visible());
    Node* bg = layer()->getDressNode()->parent();
    EXPECT_EQ(bg->imageFile(), "Content/FinishPage/bg.png");

    EXPECT_TRUE(balloons(h()).empty());
    h().advance(1.2);
    EXPECT_EQ(balloons(h()).size(), 20u);
    EXPECT_EQ(effects("Sounds/50_decoration.mp3"), 1);

    // Frozen: the item stays, the hidden picker takes no choice.
    MovableItem* item = layer()->getDressedItems().at(0);
    EXPECT_FALSE(item->getTouchable());
    const Vec2 at = engine::TestHarness::centreOf(item);
    h().drag(at, at + Vec2{100, 0}, 0.3);
    EXPECT_NEAR(engine::TestHarness::centreOf(item).x, at.x, 0.01);
    h().tap(cellCentre(open, 0));
    EXPECT_TRUE(childrenTagged(layer()->getDressNode(), DressUpLayer::kWornHatTag).empty());
    EXPECT_EQ(effects(kDecoration), 0);
}

TEST_F(DressUpTest, BalloonsLeaveWhollyAboveTheTopOfEveryScreen) {
    for (engine::Size frame :
         {engine::Size{1024, 768}, engine::Size{1920, 1080}, engine::Size{1280, 1024}}) {
        SCOPED_TRACE(frame.width);
        startReady(frame);
        ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/right.png]"));
        h().advance(1.8);
        std::vector<Node*> flying = balloons(h());
        ASSERT_EQ(flying.size(), 20u);
        for (Node* b : flying) b->retain();
        h().advance(20);
        EXPECT_TRUE(balloons(h()).empty());
        const float top = h().director().visibleOrigin().y + h().director().visibleSize().height;
        for (Node* b : flying) {
            EXPECT_GE(engine::worldBoundingBox(b).minY(), top);
            b->release();
        }
    }
}

class DressUpPhotoTest : public DressUpTest {
  protected:
    DressUpPhotoTest() {
        root = fs::temp_directory_path() / ("firecrew-dress-photos-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~DressUpPhotoTest() override {
        NodeHelper::setTimeOfDayFunction(nullptr);
        // A save the test did not wait for may still be writing into root.
        engine::finishAllSaves();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    void finishPage(const fs::path& storage) {
        startReady();
        host::setHostServices(
            std::make_unique<host::DesktopHost>(host::DesktopHostOptions{storage.string()}));
        pick(100, 0);
        h().advance(2.0);
        ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/right.png]"));
        h().advance(2.0);
    }
    int saves() {
        int n = 0;
        for (const std::string& line : h().logLines())
            if (line.find("AlumnAdapter::saveToAlumn at") != std::string::npos) ++n;
        return n;
    }
    bool shows(const char* text) {
        return h().find(std::string("Label[text=\"") + text + "\"]") != nullptr;
    }
    fs::path root;
};

TEST_F(DressUpPhotoTest, PhotoIsSavedAndTheChildIsTold) {
    finishPage(root);
    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/photo.png]"));
    h().frames(1);
    EXPECT_EQ(saves(), 1);
    EXPECT_TRUE(shows(kSaved));
    ASSERT_TRUE(fs::is_directory(root / "Marovine"));
    int files = 0;
    for (const auto& f : fs::directory_iterator(root / "Marovine")) {
        EXPECT_EQ(f.path().extension(), ".jpg");
        // The size limit makes an empty or broken-off file fail, which the extension alone would
        // not show.
        EXPECT_GT(fs::file_size(f.path()), 1000u);
        ++files;
    }
    EXPECT_EQ(files, 1);
    // The bar and the picture are back where they were.
    EXPECT_TRUE(h().find("ButtonsLayer"));
    EXPECT_FLOAT_EQ(layer()->position().x, 0);
    EXPECT_FLOAT_EQ(layer()->position().y, 0);
}

TEST_F(DressUpPhotoTest, SecondPhotoWithinASecondIsIgnored) {
    finishPage(root);
    Node* photo = barButton("UI/photo.png");
    // Calls the handler directly, so the press reaches the layer even with the result dialog in
    // front of the button.
    layer()->onButtonClicked(photo);
    h().advance(0.2);
    layer()->onButtonClicked(photo);
    EXPECT_EQ(saves(), 1);
    h().advance(0.5);
    ASSERT_TRUE(h().tapNode("Label[text=OK]"));
    // The result dialog held the game's clock; a second later it is free.
    h().advance(0.5);
    // 1.2 s have passed since the photo, but the game's clock stood still from about 0.35 s until
    // OK at 0.7 s. It has counted roughly 0.85 s, so the press is still ignored; 0.6 s more brings
    // it past the second.
    layer()->onButtonClicked(photo);
    EXPECT_EQ(saves(), 1);
    h().advance(0.6);
    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/photo.png]"));
    EXPECT_EQ(saves(), 2);
}

// A back press while the photo's notice pops in (it takes 0.3 s to grow) or
// stands there is not lost: the child asked to leave and has nothing to
// decide about the notice, so the start-over question comes once the
// notice is answered. Under the question itself back does nothing.
TEST_F(DressUpPhotoTest, ABackPressUnderThePhotosNoticeAsksOnceTheNoticeIsAnswered) {
    const char* kStartOver = "Are you sure you want to start over?";
    for (int frame : {0, 1, 5, 10, 19, 20, 30, 60}) {
        SCOPED_TRACE("back " + std::to_string(frame) + " frames after the photo");
        finishPage(root);
        ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/photo.png]"));
        h().frames(frame);
        h().back();
        h().back();  // twice: still one question
        h().advance(0.6);
        EXPECT_TRUE(shows(kSaved));
        EXPECT_FALSE(shows(kStartOver)) << "the notice is not pushed aside";
        ASSERT_TRUE(h().tapNode("Label[text=OK]"));
        h().advance(0.6);
        EXPECT_FALSE(shows(kSaved));
        EXPECT_TRUE(shows(kStartOver));
        EXPECT_EQ(h().findAll("Dialog").size(), 1u);
        h().back();  // under the question: nothing more
        ASSERT_TRUE(h().tapNode("Label[text=NO]"));
        h().advance(1.0);
        EXPECT_TRUE(h().findAllIncludingHidden("Dialog").empty());
        EXPECT_EQ(h().sceneName(), "DressUpLayer");
    }
}

// In a window the photo is written while frames go on. Until its notice
// shows, the child's taps and back presses are handled as under the notice:
// taps go nowhere (no second question from the home button, no other
// button), and back waits for the notice to be answered. Held here, the
// save stays unwritten for as long as the test needs.
TEST_F(DressUpPhotoTest, TapsAndBackPressesWhileThePhotoIsWrittenAreHandledAsUnderItsNotice) {
    const char* kStartOver = "Are you sure you want to start over?";
    for (int gap : {0, 1, 12, 90}) {
        SCOPED_TRACE("the save held " + std::to_string(gap) + " frames");
        finishPage(root);
        WindowPace pace;
        ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/photo.png]"));
        EXPECT_EQ(saves(), 1);
        h().frames(gap);
        h().back();
        ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/home.png]"));
        h().back();
        ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/photo.png]"));
        h().frames(20);
        EXPECT_TRUE(h().findAllIncludingHidden("Dialog").empty()) << "nothing asked meanwhile";
        EXPECT_EQ(saves(), 1);
        EXPECT_EQ(h().sceneName(), "DressUpLayer");
        pace.release();
        ASSERT_TRUE(pace.framesUntil(h(), [&] { return h().find("Dialog") != nullptr; }));
        EXPECT_TRUE(shows(kSaved));
        EXPECT_FALSE(shows(kStartOver));
        h().advance(0.6);
        ASSERT_TRUE(h().tapNode("Label[text=OK]"));
        h().advance(0.6);
        EXPECT_TRUE(shows(kStartOver)) << "the held back press asks once the notice is answered";
        EXPECT_EQ(h().findAll("Dialog").size(), 1u);
        ASSERT_TRUE(h().tapNode("Label[text=NO]"));
        h().advance(1.0);
        EXPECT_TRUE(h().findAllIncludingHidden("Dialog").empty());
        EXPECT_EQ(h().sceneName(), "DressUpLayer");
    }
}

TEST_F(DressUpPhotoTest, StorageThatCannotHoldThePhotoSaysItWasNotSaved) {
    const fs::path notAFolder = root / "file";
    // The temporary stream closes at the end of the statement, so the file exists before the page
    // starts. A plain file cannot contain the photo folder, which makes the save fail on disk.
    std::ofstream(notAFolder) << "x";
    finishPage(notAFolder);
    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/photo.png]"));
    h().frames(1);
    EXPECT_TRUE(shows(kNotSaved));
    EXPECT_FALSE(shows(kSaved));
}

TEST_F(DressUpTest, HomeButtonAsksThenGoesHome) {
    startReady();
    ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/home.png]"));
    h().advance(0.5);
    EXPECT_TRUE(h().find("Label[text=\"Are you sure you want to start over?\"]"));
    ASSERT_TRUE(h().tapNode("Label[text=YES]"));
    h().advance(2.0);
    EXPECT_EQ(h().sceneName(), "HomeScene");
    // Opening the dress-up scene turned the ads on, and the last call after going home must have
    // turned them off.
    EXPECT_EQ(adsVisibility(h()).back(), false);
}

TEST_F(DressUpTest, BackKeyAsksToStartOver) {
    startReady();
    h().back();
    h().advance(0.5);
    EXPECT_TRUE(h().find("Label[text=\"Are you sure you want to start over?\"]"));
    ASSERT_TRUE(h().tapNode("Label[text=NO]"));
    h().advance(0.5);
    // Answering NO must close the dialog and leave the child in the same scene.
    EXPECT_FALSE(h().find("Dialog"));
    EXPECT_EQ(h().sceneName(), "DressUpLayer");
}

// The finish page blinks the whole picture once; a back key at any frame of
// that blink (and of the dialog's delay before it pauses the game) must leave
// a dialog the child can see and answer, and then the finish page itself.
TEST_F(DressUpTest, ABackKeyAtAnyFrameOfTheFinishPageBlinkLeavesAVisibleDialog) {
    // The picture is hidden for the blink's first 0.6 s; the dialog pauses
    // 0.35 s after it opens.
    for (int frame = 0; frame <= 45; ++frame) {
        SCOPED_TRACE("back key " + std::to_string(frame) + " frames after next");
        // Each frame number gets a new scene, so the blink starts from its beginning and one
        // dialog cannot affect the next round.
        startReady();
        ASSERT_TRUE(h().tapNode("MenuItemImage[file=UI/right.png]"));
        // Zero frames in the first round puts the back key directly after the tap, before the
        // blink has moved on at all.
        h().frames(frame);
        h().back();
        h().advance(0.6);  // past the dialog's pause
        // find() returns only what can be seen, so a dialog that was hidden together with the
        // picture gives null here.
        engine::Node* dialog = h().find("Dialog");
        ASSERT_NE(dialog, nullptr) << "the dialog is there but hidden";
        EXPECT_TRUE(layer()->visible());
        ASSERT_TRUE(h().tapNode("Label[text=NO]"));
        h().advance(1.3);
        // Hidden nodes are included in this search, so a dialog that merely became invisible would
        // still be counted.
        EXPECT_EQ(h().findAllIncludingHidden("Dialog").size(), 0u);
        EXPECT_TRUE(layer()->visible());
        EXPECT_TRUE(h().find("MenuItemImage[file=UI/photo.png]"));
    }
}

TEST(DressUpCreate, WithoutAnyPictureTheSceneStillBuilds) {
    gametest::GameStage stage;
    stage.setUpLayout();
    const fs::path empty =
        fs::temp_directory_path() / ("firecrew-no-art-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    engine::TextureCache::shared().purge();
    engine::setResourceRoot(empty.string());
    EXPECT_NE(DressUpLayer::create(), nullptr);
    EXPECT_NE(DressUpLayer::scene(), nullptr);
    EXPECT_TRUE(stage.harness().logContains("Content/Dress/bg.jpg"));
    engine::setResourceRoot(FIRECREW_RESOURCE_DIR);
    engine::TextureCache::shared().purge();
    fs::remove_all(empty);
}

}  // namespace
