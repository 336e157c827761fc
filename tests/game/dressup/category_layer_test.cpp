/*
 * Opens the panel that offers the thumbnails of one category and checks its grid, its slide in and
 * out, and which touches count as a choice. The fixture's show builds a fresh stage, puts a
 * CategoryLayer on it and waits until it has settled; cell then gives the world point of a
 * thumbnail to tap or drag. Choices come back through Recorder in the order they were made. After
 * a choice the panel stays on stage for a while and still takes touches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Component/MovableItem.h"
#include "Classes/dressup/CategoryLayer.h"
#include "engine/harness/node_query.h"
#include "engine/nodes/layer.h"
#include "tests/game/game_test.h"

namespace {

using engine::Vec2;

struct Choice {
    int category;
    std::string file;
    Vec2 point;
};

class Recorder : public CategoryLayerDelegate {
  public:
    void onCategoryItemSelected(int category, const std::string& fileName, Vec2 point) override {
        choices.push_back({category, fileName, point});
    }
    std::vector<Choice> choices;
};

class CategoryLayerTest : public ::testing::Test {
  protected:
    // May be called several times in one test, as the grid test does. A failed ASSERT in here
    // leaves this function but not the calling test.
    void show(int category) {
        // One stage at a time: a second harness would share the director.
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>();
        stage_->setUpLayout();
        engine::Scene* scene = engine::Scene::create();
        root_ = engine::Layer::create();
        scene->addChild(root_);
        h().run(scene);
        picker_ = CategoryLayer::create(category);
        ASSERT_NE(picker_, nullptr);
        picker_->setDelegate(&recorder_);
        picker_->showInNode(root_, 3);
        h().advance(1.3);  // slid in and settled
    }
    engine::TestHarness& h() { return stage_->harness(); }
    // Depends on the scroll offset and on where the panel is in its slide, so the point has to be
    // asked for again after either has changed.
    Vec2 cell(int index) {
        return picker_->getScrollView()->container()->toWorldSpace(picker_->getCellCentre(index));
    }
    // Searches the stage instead of asking picker_, which may no longer point to a live panel once
    // it has left.
    bool pickerOnStage() { return !h().findAllIncludingHidden("CategoryLayer").empty(); }

    std::unique_ptr<gametest::GameStage> stage_;
    engine::Layer* root_ = nullptr;
    CategoryLayer* picker_ = nullptr;
    Recorder recorder_;
};

TEST(CategoryLayerCreate, OnlyTheFourCategoriesExist) {
    gametest::GameStage stage;
    stage.setUpLayout();
    EXPECT_EQ(CategoryLayer::create(99), nullptr);
    EXPECT_EQ(CategoryLayer::create(104), nullptr);
    EXPECT_EQ(CategoryLayer::itemFile(104, 0), "");
    EXPECT_EQ(CategoryLayer::itemFile(101, 20), "Content/Dress/Extras/20.png");
}

TEST_F(CategoryLayerTest, GridOfEachCategory) {
    // Category 100 has three cells to a row and rows 218 apart: index 9 is row 3, column 0,
    // counted from 0, at y 756 - 3 * 218 = 102.
    const struct {
        int category;
        int index;
        Vec2 centre;  // in the grid's content space
    } cases[] = {
        {100, 0, {135, 756}},
        {100, 2, {597, 756}},
        {100, 9, {135, 102}},  // alone in the bottom
                               // row, at the left
        {101, 0, {130, 775}},
        {101, 3, {589, 775}},
        {101, 20, {130, 60}},
        {102, 1, {530, 427}},
        {102, 2, {200, 125}},
        {103, 13, {522, 46}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.index));
        show(c.category);
        EXPECT_EQ(picker_->getCellCentre(c.index).x, c.centre.x);
        EXPECT_EQ(picker_->getCellCentre(c.index).y, c.centre.y);
        // The thumbnail sits on its cell's centre.
        const std::string file = CategoryLayer::itemFile(c.category, c.index);
        engine::Node* thumb = h().findAllIncludingHidden("Sprite[file=" + file + "]").at(0);
        EXPECT_NEAR(engine::TestHarness::centreOf(thumb).x, cell(c.index).x, 0.01);
        EXPECT_NEAR(engine::TestHarness::centreOf(thumb).y, cell(c.index).y, 0.01);
    }
}

TEST_F(CategoryLayerTest, FirstRowShowsAtTheTopOfTheView) {
    show(100);
    const engine::Rect view = engine::worldBoundingBox(picker_->getScrollView());
    EXPECT_NEAR(picker_->getScrollView()->container()->contentSize().height, 858, 0.01);
    // Cell 0 has its centre at 756 in a content 858 high, so the top of the content is 102 above
    // it. That edge has to meet the top of the view, or the list would open scrolled away from its
    // first row.
    EXPECT_NEAR(cell(0).y + 102, view.maxY(), 0.01);
}

TEST_F(CategoryLayerTest, SlidesInWithAnOvershootAndOutAfterAChoice) {
    // Builds the stage itself because show would run on past the slide that is measured here.
    stage_.reset();
    stage_ = std::make_unique<gametest::GameStage>();
    stage_->setUpLayout();
    engine::Scene* scene = engine::Scene::create();
    root_ = engine::Layer::create();
    scene->addChild(root_);
    h().run(scene);
    picker_ = CategoryLayer::create(101);
    picker_->setDelegate(&recorder_);
    picker_->showInNode(root_);
    EXPECT_FLOAT_EQ(picker_->position().x, 1024);
    h().advance(0.5);
    // Half a second in, the panel has run 80 points beyond its resting place at 0; it is back
    // there by the 1.3 s that show waits.
    EXPECT_NEAR(picker_->position().x, -80, 0.5);
    h().advance(0.8);
    EXPECT_FLOAT_EQ(picker_->position().x, 0);

    h().tap(cell(5));
    ASSERT_EQ(recorder_.choices.size(), 1u);
    EXPECT_TRUE(picker_->isDismissing());
    h().advance(0.6);
    EXPECT_TRUE(pickerOnStage());
    h().advance(0.2);
    EXPECT_FALSE(pickerOnStage());
}

TEST_F(CategoryLayerTest, TapReportsTheItemAndTheWorldPoint) {
    show(103);
    // Off the centre, so a report of the cell's centre instead of the finger's point would fail.
    const Vec2 at = cell(3) + Vec2{30, -10};
    h().tap(at);
    ASSERT_EQ(recorder_.choices.size(), 1u);
    EXPECT_EQ(recorder_.choices[0].category, 103);
    EXPECT_EQ(recorder_.choices[0].file, "Content/Dress/glasses/3.png");
    EXPECT_FLOAT_EQ(recorder_.choices[0].point.x, at.x);
    EXPECT_FLOAT_EQ(recorder_.choices[0].point.y, at.y);
}

TEST_F(CategoryLayerTest, DragEndingOverAThumbnailChoosesNothing) {
    show(100);
    // The finger travels 40 points along the scroll direction, so the touch counts as a scroll
    // although it lifts on the centre of thumbnail 3.
    h().drag(cell(3) + Vec2{0, -40}, cell(3), 0.3);
    h().advance(0.5);
    EXPECT_TRUE(recorder_.choices.empty());
    EXPECT_FALSE(picker_->isDismissing());
    // Less than the threshold along the scroll direction is still a tap.
    const Vec2 now = cell(3);
    h().drag(now, now + Vec2{0, 4.9f}, 0.1);
    ASSERT_EQ(recorder_.choices.size(), 1u);
    EXPECT_EQ(recorder_.choices[0].file, "Content/Dress/Hat/3.png");
}

TEST_F(CategoryLayerTest, TapInTheGapBetweenCellsChoosesNothing) {
    show(100);
    // Cells 0 and 1 end at 245 and start at 255 in the content.
    engine::Node* content = picker_->getScrollView()->container();
    h().tap(content->toWorldSpace({250, 756}));
    // Longer than a slide-out takes, so a panel still on stage afterwards shows that no dismissal
    // was started.
    h().advance(1.0);
    EXPECT_TRUE(recorder_.choices.empty());
    EXPECT_TRUE(pickerOnStage());
    h().tap(content->toWorldSpace({245, 756}));  // the edge belongs to the cell
    ASSERT_EQ(recorder_.choices.size(), 1u);
    EXPECT_EQ(recorder_.choices[0].file, "Content/Dress/Hat/0.png");
}

TEST_F(CategoryLayerTest, TouchesOutsideTheGridStopAtThePanel) {
    show(101);
    MovableItem* behind = MovableItem::create("Content/Dress/Extras/0.png");
    // Without this the item could ignore the drag by itself, and its unchanged position would
    // prove nothing about the panel.
    behind->setTouchable(true);
    behind->setPosition(100, 100);
    root_->addChild(behind);
    h().frames(1);
    h().drag({100, 100}, {200, 200}, 0.2);
    EXPECT_FLOAT_EQ(behind->position().x, 100);
    EXPECT_TRUE(recorder_.choices.empty());
}

// The panel keeps taking touches while it slides away, so every tap on a
// thumbnail then is a choice: the child sees the thumbnail under the finger.
// However many there are, the panel leaves on the first one's schedule.
TEST_F(CategoryLayerTest, EveryTapDuringTheSlideOutIsReportedAndThePanelLeavesOnTime) {
    show(101);
    h().tap(cell(0));
    h().tap(cell(1));
    h().tap(cell(2));
    h().advance(0.2);
    const Vec2 late = cell(4);  // the panel is moving off to the right now
    ASSERT_LT(late.x, 1024);
    h().tap(late);
    ASSERT_EQ(recorder_.choices.size(), 4u);
    const char* files[] = {"Content/Dress/Extras/0.png", "Content/Dress/Extras/1.png",
                           "Content/Dress/Extras/2.png", "Content/Dress/Extras/4.png"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder_.choices[i].file, files[i]);
        EXPECT_EQ(recorder_.choices[i].category, 101);
    }
    EXPECT_FLOAT_EQ(recorder_.choices[3].point.x, late.x);
    picker_->dismiss();  // a second dismissal changes nothing
    h().advance(0.25);   // 0.58 s after the first choice
    EXPECT_TRUE(pickerOnStage());
    // This is 0.58 + 0.15 = 0.73 s after the first choice, but 0.4 s after the extra dismiss. Had
    // that call restarted the slide, the panel would still be here.
    h().advance(0.15);
    EXPECT_FALSE(pickerOnStage());
}

}  // namespace
