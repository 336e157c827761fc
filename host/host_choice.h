// The one place the game's host is chosen. The phone host also switches the
// target platform to the phone, so looping sounds go to the host's own
// looping-sound player there; the desktop host plays them through the engine.
#pragma once

#include "host/desktop/desktop_host.h"

namespace host {

enum class HostKind { Desktop, Phone, Web };

// Installs the host for the rest of the run and sets the target platform to
// match. `options` only matter for the desktop host. A build without the
// phone host (no JDK found), or a web host outside a browser, logs a line and
// installs the desktop host.
void installHost(HostKind kind, const DesktopHostOptions& options = {});

}  // namespace host
