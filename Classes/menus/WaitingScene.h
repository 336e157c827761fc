// The splash picture again while the next scene's pictures and sounds are
// still on their way (a browser page gets them in packs, in the background):
// a child who gets ahead of the download waits here, and the next scene
// follows as soon as its pack is in, never with a missing picture.
#pragma once

#include <functional>

#include "Classes/frame/GameLayerBase.h"
#include "engine/core/resource_arrival.h"

namespace engine {
class Scene;
}

class WaitingScene : public GameLayerBase {
  public:
    // A scene that asks for `pack` and calls `then` once it has arrived;
    // null when the layer cannot be built.
    static engine::Scene* create(engine::ResourcePack pack, std::function<void()> then);

    bool init() override;
    void enter() override;

    const char* className() const override { return "WaitingScene"; }

  private:
    void _check(float dt);

    engine::ResourcePack m_pack = engine::ResourcePack::Games;
    std::function<void()> m_then;
};
