// What the cushion and hydrant game tests share: a stand-in for the car
// rescue scene that adds a sub-game over itself while it is running, is the
// sub-game's delegate, and takes every touch the pieces leave (so a test can
// tell a claimed touch from one that fell through), plus a finger that moves
// by steps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/frame/GameLayerBase.h"
#include "Classes/truckrescue/AddGasLayer.h"
#include "Classes/truckrescue/HydrantLayer.h"
#include "engine/harness/test_harness.h"
#include "engine/nodes/layer.h"
#include "tests/game/menus/menus_test_util.h"

namespace subgametest {

class RescueHost : public GameLayerBase, public AddGasLayerDelegate, public HydrantLayerDelegate {
  public:
    static RescueHost* create() {
        auto* layer = new RescueHost();
        if (!layer->initWithBgFileName("Content/CarRescue/bg.png")) {
            layer->release();
            return nullptr;
        }
        // Behind every piece, as the scene's own background is.
        layer->setTouchPriority(200);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool touchBegan(engine::Touch*) override {
        ++fellThrough;
        return true;
    }
    void onAddGasGameOver() override { ++gasOver; }
    void onHydrantGameOver() override { ++hydrantOver; }
    const char* className() const override { return "RescueHost"; }

    int fellThrough = 0;
    int gasOver = 0;
    int hydrantOver = 0;
};

// One finger: goes down somewhere, then moves by offsets, one frame a step.
struct Finger {
    engine::TestHarness& h;
    int id = 0;
    engine::Vec2 at{};

    void down(engine::Vec2 p) {
        at = p;
        h.down(at.x, at.y, id);
    }
    void by(float dx, float dy) {
        at = {at.x + dx, at.y + dy};
        h.move(at.x, at.y, id);
    }
    void up() { h.up(at.x, at.y, id); }
    void cancel() { h.cancel(id); }
};

class SubGameStage : public ::testing::Test {
  protected:
    void SetUp() override {
        stage_.reset();
        stage_ = std::make_unique<gametest::GameStage>();
        menustest::runScene(*stage_, [this] {
            engine::Scene* scene = engine::Scene::create();
            host_ = RescueHost::create();
            scene->addChild(host_);
            return scene;
        });
        ASSERT_NE(host_, nullptr);
    }
    engine::TestHarness& h() { return stage_->harness(); }
    int effects(const std::string& path) { return menustest::countEffect(h(), "play", path); }

    std::unique_ptr<gametest::GameStage> stage_;
    RescueHost* host_ = nullptr;
};

inline int particleChildren(const engine::Node* node) {
    int n = 0;
    for (const engine::Node* child : node->children())
        if (std::string(child->className()) == "ParticleSystem") ++n;
    return n;
}

}  // namespace subgametest
