// Hands the game's application object to the firecrew runner.
#include "Classes/app/GameApplication.h"
#include "app/runner/app_factory.h"

namespace firecrew {

std::unique_ptr<engine::Application> makeGameApplication() {
    return std::make_unique<GameApplication>();
}

}  // namespace firecrew
