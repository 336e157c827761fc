// The game's one entry for whatever hosts it (the firecrew program, the
// scene bench): a fresh application object, launched by the host's runner.
#pragma once

#include <memory>

#include "engine/core/application.h"

namespace firecrew {

std::unique_ptr<engine::Application> makeGameApplication();

}  // namespace firecrew
