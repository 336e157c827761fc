/*
 * Installs the host services for the requested kind and sets the matching target platform. A kind
 * built into this program returns from its own branch; otherwise a warning is logged and control
 * falls through to the desktop host at the end, so some host is installed whatever the kind.
 */
#include "host/host_choice.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/media/audio_engine.h"
#include "host/host_services.h"

#ifdef FIRECREW_WITH_PHONE_HOST
#include "host/phone/phone_host.h"
#endif
#ifdef __EMSCRIPTEN__
#include "host/web/web_host.h"
#endif

namespace host {

void installHost(HostKind kind, const DesktopHostOptions& options) {
    if (kind == HostKind::Phone) {
#ifdef FIRECREW_WITH_PHONE_HOST
        setHostServices(std::make_unique<PhoneHost>());
        engine::setTargetPlatform(engine::kTargetPlatformPhone);
        return;
#else
        engine::logWarning("installHost: this build has no phone host; using the desktop host");
#endif
    }
    if (kind == HostKind::Web) {
#ifdef __EMSCRIPTEN__
        setHostServices(std::make_unique<WebHost>(options));
        // The web host takes the desktop options and counts as the desktop platform.
        engine::setTargetPlatform(engine::kTargetPlatformDesktop);
        return;
#else
        engine::logWarning(
            "installHost: the web host lives only in a browser; using the desktop host");
#endif
    }
    setHostServices(std::make_unique<DesktopHost>(options));
    engine::setTargetPlatform(engine::kTargetPlatformDesktop);
}

}  // namespace host
