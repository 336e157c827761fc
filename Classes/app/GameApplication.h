// The game's application object: launch, background and foreground.
#pragma once

#include "engine/core/application.h"

class GameApplication : public engine::Application {
  public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    void addSearchPath() {}
};
