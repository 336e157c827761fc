// The first scene of every launch: the splash picture zooms in and the home
// scene follows three seconds after the scene has faded in, or later, as
// soon as its pictures are in (a browser page fetches them meanwhile).
#pragma once

#include "Classes/frame/GameLayerBase.h"

namespace engine {
class Scene;
}

class LoadingScene : public GameLayerBase {
  public:
    // A new scene holding one splash layer; null when the layer cannot be
    // built.
    static engine::Scene* create();

    bool init() override;
    void enterTransitionFinished() override;

    const char* className() const override { return "LoadingScene"; }

  private:
    void _loadingCallback(float dt);
    void _waitForHome(float dt);
    void _goHome();
};
