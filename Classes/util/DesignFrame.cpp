#include "Classes/util/DesignFrame.h"

#include <memory>
#include "Classes/util/ScreenLayout.h"
#include "engine/core/director.h"

#include "engine/nodes/node.h"

namespace DesignFrame {
namespace {

// The parent's scale is undone, and the frame's origin is put on the design
// rectangle's lower-left corner in the world. Run again on a new shape, once
// the parent has been placed again.
void fit(engine::Node& frame) {
    engine::Node* parent = frame.parent();
    if (!parent) return;
    const engine::Vec2 unit = parent->toNodeSpace({1, 0}) - parent->toNodeSpace({0, 0});
    const float scale = unit.x != 0 ? unit.x : 1.0f;
    frame.setScale(scale);
    frame.setPosition(parent->toNodeSpace(ScreenLayout::getDesignOffset()));
}

class FitRule : public engine::ScreenRule {
  public:
    void apply(engine::Node& node) override { fit(node); }
};

}  // namespace

engine::Node* addTo(engine::Node* parent, int z) {
    if (!parent) return nullptr;
    engine::Node* frame = engine::Node::create();
    frame->setContentSize(ScreenLayout::getDesignSize());
    parent->addChild(frame, z);
    fit(*frame);
    frame->setScreenRule(std::make_unique<FitRule>());
    return frame;
}

float sideReach() {
    const float visibleWidth = engine::Director::shared().visibleSize().width;
    const float designWidth = ScreenLayout::getDesignSize().width;
    return visibleWidth > designWidth ? (visibleWidth - designWidth) * 0.5f : 0.0f;
}

}  // namespace DesignFrame
