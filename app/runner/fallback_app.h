// A stand-in game for the runner when no game is linked in: one scene of
// coloured layers, enough to exercise the window, the script and the dump.
#pragma once

#include <memory>

#include "engine/core/application.h"

namespace firecrew {

std::unique_ptr<engine::Application> makeFallbackApplication();

}  // namespace firecrew
