// The widgets demo: one scene with every widget of the engine, which the
// firecrew program shows until the game itself is built.
#pragma once

#include <memory>

#include "engine/core/application.h"

namespace firecrew {

class DemoApplication : public engine::Application {
  public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
};

std::unique_ptr<engine::Application> makeDemoApplication();

}  // namespace firecrew
