// The splash picture again while the rest of the game's pictures and sounds
// are still on their way (a browser page gets them in the background): a
// child who leaves the home scene before they are in waits here, and the
// next scene follows as soon as they are, never with a missing picture.
#pragma once

#include <functional>

#include "Classes/frame/GameLayerBase.h"

namespace engine {
class Scene;
}

class WaitingScene : public GameLayerBase {
  public:
    // A scene that calls `then` once every resource has arrived; null when
    // the layer cannot be built.
    static engine::Scene* create(std::function<void()> then);

    bool init() override;
    void enter() override;

    const char* className() const override { return "WaitingScene"; }

  private:
    void _check(float dt);

    std::function<void()> m_then;
};
