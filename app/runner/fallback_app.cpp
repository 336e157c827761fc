/*
 * Hosts a bare scene on a 1024 x 768 design: a sky layer with a ground layer as its child, so the
 * ground moves with the sky.
 */
#include "app/runner/fallback_app.h"

#include "engine/core/director.h"
#include "engine/nodes/layer.h"

namespace firecrew {
namespace {

class FallbackApplication : public engine::Application {
  public:
    bool didFinishLaunching() override {
        engine::Director& director = engine::Director::shared();
        director.screen().setDesignResolution({1024, 768}, engine::ResolutionPolicy::NoBorder);
        engine::Scene* scene = engine::Scene::create();
        engine::ColorLayer* sky = engine::ColorLayer::create({90, 160, 230, 255});
        // As wide as the design and 256 of its 768 units high, a third. The tag makes it findable.
        engine::ColorLayer* ground = engine::ColorLayer::create({200, 60, 40, 255}, 1024, 256);
        ground->setTag(1);
        sky->addChild(ground);
        scene->addChild(sky);
        director.runWithScene(scene);
        return true;
    }
};

}  // namespace

std::unique_ptr<engine::Application> makeFallbackApplication() {
    return std::make_unique<FallbackApplication>();
}

}  // namespace firecrew
