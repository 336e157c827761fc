/*
 * Creates the application object and gives the caller sole ownership; launching is left to the
 * caller.
 */
#include "Classes/app/GameApplicationFactory.h"

#include "Classes/app/GameApplication.h"

namespace firecrew {

std::unique_ptr<engine::Application> makeGameApplication() {
    return std::make_unique<GameApplication>();
}

}  // namespace firecrew
