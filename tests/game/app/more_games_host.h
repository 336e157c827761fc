// The desktop host as a phone's would be in one respect: it has a "more
// games" page, so the game shows the button for it.
#pragma once

#include "host/desktop/desktop_host.h"

namespace gametest {

class MoreGamesHost final : public host::DesktopHost {
  public:
    MoreGamesHost() : DesktopHost(host::DesktopHostOptions{}) {}
    bool offersMoreGames() const override { return true; }
};

// Installs it for the rest of the test (before the scene is made).
inline void useMoreGamesHost() {
    host::setHostServices(std::make_unique<MoreGamesHost>());
}

}  // namespace gametest
