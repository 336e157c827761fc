// The dress-up scene on a headless stage laid out as a launch would, with
// helpers to open the picker and pick its items.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/dressup/CategoryLayer.h"
#include "Classes/dressup/DressUpLayer.h"
#include "engine/core/director.h"
#include "engine/harness/test_harness.h"
#include "engine/nodes/node.h"
#include "engine/widgets/scroll_view.h"
#include "tests/game/menus/menus_test_util.h"

namespace dressuptest {

// The category buttons have bounced in; the scene is ready to play.
constexpr double kReady = 2.5;
// A picker has slid in and settled.
constexpr double kPickerIn = 1.3;

class DressUpTest : public ::testing::Test {
  protected:
    void start(engine::Size frame = {1024, 768}) {
        // One stage at a time: a second harness would share the director.
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>(frame);
        srand48(7);
        menustest::runScene(*stage_, [this] {
            engine::Scene* s = DressUpLayer::scene();
            if (s) layer_ = static_cast<DressUpLayer*>(s->children().at(0));
            return s;
        });
    }
    void startReady(engine::Size frame = {1024, 768}) {
        start(frame);
        h().advance(kReady);
    }
    engine::TestHarness& h() { return stage_->harness(); }
    DressUpLayer* layer() { return layer_; }

    engine::Node* categoryButton(int tag) {
        auto all = h().findAllIncludingHidden("MenuItemToggle#" + std::to_string(tag));
        return all.empty() ? nullptr : all.front();
    }
    void tapCategory(int tag) { h().tap(engine::TestHarness::centreOf(categoryButton(tag))); }
    engine::Node* barButton(const char* file) {
        auto all = h().findAllIncludingHidden(std::string("MenuItemImage[file=") + file + "]");
        return all.empty() ? nullptr : all.front();
    }
    // World centre of cell `index` of the open picker.
    engine::Vec2 cellCentre(CategoryLayer* picker, int index) {
        engine::Node* content = picker->getScrollView()->container();
        return content->toWorldSpace(picker->getCellCentre(index));
    }
    // Opens `category`, waits for the picker, taps item `index`.
    void pick(int category, int index) {
        tapCategory(category);
        h().advance(kPickerIn);
        CategoryLayer* picker = layer()->getCategoryLayer();
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->getCategory(), category);
        h().tap(cellCentre(picker, index));
    }
    int effects(const std::string& path) { return menustest::countEffect(h(), "play", path); }

    std::unique_ptr<gametest::GameStage> stage_;
    DressUpLayer* layer_ = nullptr;
};

}  // namespace dressuptest
