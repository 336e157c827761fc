// The game's application object: launch, background and foreground, and a
// frame that changes shape.
#pragma once

#include "engine/core/application.h"

class GameApplication : public engine::Application {
  public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    // The design resolution follows the frame's new shape.
    void didChangeFrameSize() override;

    void addSearchPath() {}

  private:
    void _fitDesignToFrame();
    void _askToTurnWhenUpright();
};
