/*
 * Drags MovableItems with simulated fingers and checks which touches they claim, how far they
 * follow, what they tell their listeners and which sounds start and stop. The fixture's start()
 * builds a stage with a root layer for items and a Floor that counts the touches the items let
 * through. Tests then add items, run a frame so that they are in place, and send touches through
 * the harness. Listeners write into a log owned by the test, which makes the order of calls across
 * several listeners visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Component/MovableItem.h"
#include "engine/core/director.h"
#include "engine/core/notification_center.h"
#include "engine/core/touch_dispatcher.h"
#include "engine/media/picture_placeholder.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"
#include "tests/game/menus/menus_test_util.h"

namespace {

using engine::Vec2;

// 100 x 100 points.
constexpr const char* kPicture = "Content/Dress/Extras/0.png";
constexpr const char* kGrab = "Sounds/button.mp3";
constexpr const char* kDrag = "Sounds/27_decoration.mp3";

// Writes down each phase it hears, as "<letter><item number>".
class Listener : public ItemTouchDelegate {
  public:
    // Entries read as name and phase, for example "a:began". Several listeners may share one log,
    // and it must outlive them all, since the pointer is only borrowed.
    explicit Listener(std::vector<std::string>* log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void onItemTouchBegan(ItemBase*, engine::Touch*) override { log_->push_back(name_ + ":began"); }
    void onItemTouchMoved(ItemBase*, engine::Touch*) override { log_->push_back(name_ + ":moved"); }
    void onItemTouchEnded(ItemBase*, engine::Touch*) override { log_->push_back(name_ + ":ended"); }
    void onItemTouchCancelled(ItemBase*, engine::Touch*) override {
        log_->push_back(name_ + ":cancel");
    }

  private:
    std::vector<std::string>* log_;
    std::string name_;
};

// A full-screen layer below the items that counts the touches reaching it.
class Floor : public engine::Layer {
  public:
    static Floor* create() {
        auto* f = new Floor();
        f->init();
        f->autorelease();
        // Lower numbers are asked first, so 50 puts the floor behind items that keep their default
        // priority.
        f->setTouchPriority(50);
        f->setTouchEnabled(true);
        return f;
    }
    bool touchBegan(engine::Touch*) override {
        // Counts beginnings only: a whole drag that misses the items adds one.
        ++touches;
        return true;
    }
    int touches = 0;
};

class ItemTest : public ::testing::Test {
  protected:
    void start(engine::Size frame = {1024, 768}) {
        // The old stage has to be gone before the next is built, so it is dropped here and not by
        // the assignment below.
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(frame);
        stage_->setUpLayout();
        engine::Scene* scene = engine::Scene::create();
        root_ = engine::Layer::create();
        scene->addChild(root_);
        floor_ = Floor::create();
        scene->addChild(floor_);
        h().run(scene);
    }
    // Without a parent the item goes on the root layer, where its position equals the screen
    // position at the default frame size. Touch is switched on explicitly, and the tests that send
    // touches run a frame first.
    MovableItem* addItem(Vec2 at, engine::Node* parent = nullptr) {
        MovableItem* item = MovableItem::create(kPicture);
        EXPECT_NE(item, nullptr);
        item->setTouchable(true);
        item->setPosition(at);
        (parent ? parent : root_)->addChild(item);
        return item;
    }
    engine::TestHarness& h() { return stage_->harness(); }
    // Counts over everything recorded so far in the test, so a second start of a loop reads as 2
    // and not as 1.
    int effects(const std::string& action, const std::string& path) {
        return menustest::countEffect(h(), action, path);
    }

    std::unique_ptr<gametest::GameStage> stage_;
    engine::Layer* root_ = nullptr;
    Floor* floor_ = nullptr;
};

TEST_F(ItemTest, RotatedItemIsHitOnlyInsideItsTurnedCorners) {
    start();
    MovableItem* item = addItem({300, 300});
    item->setRotation(45);
    std::vector<std::string> log;
    Listener listener(&log, "a");
    item->addItemTouchDelegate(&listener);
    h().frames(1);

    // Inside the bounding box (half side 70.7) but beyond the diamond.
    EXPECT_TRUE(item->boundingBox().contains({345, 345}));
    // A square of 100 turned by 45 degrees reaches 70.7 from its centre along each axis, and a
    // point is on it while its x and y distances add up to no more than that. Here they are 45 +
    // 45 = 90, so the touch misses; the next tap has 65 + 0 and hits.
    h().tap(345, 345);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(floor_->touches, 1);

    h().tap(365, 300);  // out along the diagonal, still on the picture
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:ended"}));
    EXPECT_EQ(floor_->touches, 1);  // claimed and swallowed
}

TEST_F(ItemTest, PolygonFollowsScaleAndParents) {
    start();
    engine::Node* holder = engine::Node::create();
    holder->setPosition(100, 50);
    holder->setScale(2);
    root_->addChild(holder);
    MovableItem* item = addItem({50, 50}, holder);
    const Polygon poly = item->getPolygon();
    // Must hold before the loop reads four corners by index.
    ASSERT_EQ(poly.getPointCount(), 4);
    // The item covers 0 to 100 in the holder's units. Scale 2 and the offset (100, 50) turn that
    // into 100 to 300 across and 50 to 250 up, listed from the bottom left corner
    // counter-clockwise.
    const Vec2 expected[] = {{100, 50}, {300, 50}, {300, 250}, {100, 250}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(poly.getPointAt(i).x, expected[i].x, 1e-3);
        EXPECT_NEAR(poly.getPointAt(i).y, expected[i].y, 1e-3);
    }
}

TEST_F(ItemTest, NotTouchableItemLetsTouchesThrough) {
    start();
    MovableItem* item = addItem({300, 300});
    item->setTouchable(false);
    h().frames(1);
    // The finger starts right on the picture, so only the switch can be the reason that the item
    // stays and the floor gets the touch.
    h().drag({300, 300}, {400, 300}, 0.2);
    EXPECT_EQ(item->position().x, 300);
    EXPECT_EQ(floor_->touches, 1);
}

TEST_F(ItemTest, ListenersHearEveryPhaseInOrderAndOnceEach) {
    start();
    MovableItem* item = addItem({300, 300});
    std::vector<std::string> log;
    Listener a(&log, "a"), b(&log, "b");
    item->addItemTouchDelegate(&a);
    item->addItemTouchDelegate(&b);
    // Adding a listener twice keeps one entry; otherwise "a" would appear twice per phase in the
    // log below.
    item->addItemTouchDelegate(&a);
    EXPECT_EQ(item->getItemTouchDelegates().size(), 2u);
    h().frames(1);

    h().down(300, 300);
    h().move(310, 300);
    h().up(310, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "a:moved", "b:moved", "a:ended",
                                             "b:ended"}));
    log.clear();
    h().down(310, 300);
    // A cancelled touch is reported as cancelled alone, with no ended call as well, so a listener
    // has to handle both ways a drag can finish.
    h().cancel();
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "a:cancel", "b:cancel"}));
    EXPECT_EQ(item->getState(), MovableItem::kMoving);  // stays so after the touch
}

TEST_F(ItemTest, DragStopsAtTheScreenEdgeAndResumesWithoutJumping) {
    start();
    MovableItem* item = addItem({100, 384});
    h().frames(1);
    h().down(100, 384);
    h().move(40, 384);  // centre to 40
    EXPECT_FLOAT_EQ(item->position().x, 40);
    // The refused step is dropped, yet the finger's place is still remembered. The next move from
    // -20 to 0 therefore counts as 20 and takes the item from 40 to 60.
    h().move(-20, 384);  // centre would be at -20: refused
    EXPECT_FLOAT_EQ(item->position().x, 40);
    h().move(0, 384);  // 20 back to the right: moves 20, not back under the finger
    EXPECT_FLOAT_EQ(item->position().x, 60);
    h().move(0, 0);  // centre exactly on the bottom edge is allowed
    EXPECT_FLOAT_EQ(item->position().y, 0);
    h().up(0, 0);
}

// The dress-up items hang on a picture scaled up on wide screens; a drag
// still keeps the item under the finger.
TEST_F(ItemTest, ItemOnAScaledPictureStaysUnderTheFinger) {
    start({1920, 1080});
    engine::Node* picture = engine::Node::create();
    picture->setScale(4.0f / 3);
    picture->setPosition(0, 128);
    root_->addChild(picture);
    MovableItem* item = addItem({300, 300}, picture);
    h().frames(1);
    // The picture's own centre, since it measures 100 by 100. Comparing world positions takes the
    // parent's scale out of the check: 90 points of finger travel are 67.5 in the scaled parent's
    // units, and the item has to move by that smaller amount.
    const Vec2 from = item->toWorldSpace({50, 50});
    h().drag(from, from + Vec2{90, -60}, 0.3);
    const Vec2 to = item->toWorldSpace({50, 50});
    EXPECT_NEAR(to.x - from.x, 90, 0.01);
    EXPECT_NEAR(to.y - from.y, -60, 0.01);
}

TEST_F(ItemTest, SoundsPlayWhileHeldAndStopWhenItIsFrozenMidDrag) {
    start();
    MovableItem* item = addItem({300, 300});
    item->setSelectSound(kGrab);
    item->setMovingSound(kDrag);
    std::vector<std::string> log;
    Listener listener(&log, "a");
    item->addItemTouchDelegate(&listener);
    h().frames(1);

    h().down(300, 300);
    EXPECT_EQ(effects("play", kGrab), 1);
    h().move(310, 300);
    h().move(320, 300);
    EXPECT_EQ(effects("loop", kDrag), 1);  // started once, looping
    EXPECT_FLOAT_EQ(item->position().x, 320);

    // Freezing does not wait for the finger to lift. By the next move both sounds are stopped, the
    // item stays at 320, and its listeners hear neither that move nor the final up.
    item->setTouchable(false);
    h().move(340, 300);
    EXPECT_FLOAT_EQ(item->position().x, 320);
    EXPECT_EQ(effects("stop", kDrag), 1);
    EXPECT_EQ(effects("stop", kGrab), 1);
    h().up(340, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:moved"}));
}

TEST_F(ItemTest, ComingBackToTheForegroundStopsTheSounds) {
    start();
    MovableItem* item = addItem({300, 300});
    item->setMovingSound(kDrag);
    h().frames(1);
    h().down(300, 300);
    h().move(310, 300);
    // Makes sure a loop is running first, as the stop count below would mean little without one.
    ASSERT_EQ(effects("loop", kDrag), 1);
    // Observers are found by this exact name, the same one the unregistering test asks for.
    engine::NotificationCenter::shared().post("ApplicationWillEnterForeground");
    EXPECT_EQ(effects("stop", kDrag), 1);
    // The drag goes on and starts the loop again.
    h().move(320, 300);
    EXPECT_EQ(effects("loop", kDrag), 2);
    h().up(320, 300);
    EXPECT_EQ(effects("stop", kDrag), 2);
}

TEST_F(ItemTest, ASecondFingerDoesNotDragTheHeldItem) {
    start();
    MovableItem* item = addItem({300, 300});
    h().frames(1);
    h().down(300, 300, 0);
    // The last argument is the finger's number. This finger lands on the item as well, but the
    // item already follows finger 0, so the touch goes on to the floor.
    h().down(320, 300, 1);
    EXPECT_EQ(floor_->touches, 1);  // the second finger went past it
    // Finger 1 moves first and must change nothing; the item ends at 310 from finger 0's 10 points
    // alone.
    h().move(330, 300, 1);
    h().move(310, 300, 0);
    EXPECT_FLOAT_EQ(item->position().x, 310);
    h().up(330, 300, 1);
    h().up(310, 300, 0);
}

TEST_F(ItemTest, TouchPriorityDecidesWhichOfTwoOverlappingItemsIsHit) {
    start();
    MovableItem* first = addItem({300, 300});
    MovableItem* second = addItem({320, 300});
    h().frames(1);
    // The items span 250 to 350 and 270 to 370 across, so x = 310 lies on both. With equal
    // priorities one of them takes the whole drag and the other does not move.
    h().drag({310, 300}, {310, 350}, 0.1);
    EXPECT_FLOAT_EQ(second->position().y, 350);  // added later, asked first
    EXPECT_FLOAT_EQ(first->position().y, 300);

    // At -1 the first item is asked before the second, although it was added earlier. The point
    // (310, 320) is again on both, as the second now spans 300 to 400 in height.
    first->setTouchPriority(-1);
    EXPECT_EQ(first->getTouchPriority(), -1);
    h().drag({310, 320}, {310, 370}, 0.1);
    EXPECT_FLOAT_EQ(first->position().y, 350);
    EXPECT_FLOAT_EQ(second->position().y, 350);
}

TEST_F(ItemTest, LeavingTheStageUnregistersAndAMissingPictureIsAPlaceholder) {
    start();
    MovableItem* item = addItem({300, 300});
    h().frames(1);
    auto* touches = engine::Director::shared().touchDispatcher();
    EXPECT_TRUE(touches->hasHandler(item));
    // Removing the item from its parent drops the parent's reference. This one keeps the object
    // alive, so its pointer can still be looked up in the dispatcher and the notification center.
    item->retain();
    item->removeFromParent();
    EXPECT_FALSE(touches->hasHandler(item));
    EXPECT_FALSE(
        engine::NotificationCenter::shared().hasObserver(item, "ApplicationWillEnterForeground"));
    item->release();
    MovableItem* missing = MovableItem::create("Content/Dress/none.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->contentSize(), engine::kPlaceholderFallbackSize);
}

}  // namespace
