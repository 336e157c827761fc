// The application the firecrew program hosts. The game defines
// makeGameApplication() in one of its sources; until it does, the program
// hosts the demo or a plain stand-in scene.
#pragma once

#include <memory>

#include "engine/core/application.h"

namespace firecrew {

std::unique_ptr<engine::Application> makeGameApplication();

}  // namespace firecrew
