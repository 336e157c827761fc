// firecrew: the game in a window, or headless with a script. See docs/runner.md.
#include <cstring>

#include "app/runner/resource_root.h"
#include "app/runner/runner.h"

#if defined(FIRECREW_WITH_GAME)
#include "app/runner/app_factory.h"
#endif
#if defined(FIRECREW_WITH_DEMO)
#include "app/demo/demo_app.h"
#endif
#include "app/runner/fallback_app.h"
#ifdef __EMSCRIPTEN__
#include "app/web/web_main.h"
#endif

namespace {

bool wantsDemo(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--demo") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(FIRECREW_WITH_DEMO)
    if (wantsDemo(argc, argv)) {
        return firecrew::runMain(
            argc, argv, [] { return firecrew::makeDemoApplication(); }, firecrew::kResourceMarker);
    }
#else
    (void)wantsDemo;
#endif
#if defined(FIRECREW_WITH_GAME) && defined(__EMSCRIPTEN__)
    return firecrew::runWebMain(argc, argv, firecrew::makeGameApplication,
                                firecrew::kResourceMarker);
#elif defined(FIRECREW_WITH_GAME)
    return firecrew::runMain(argc, argv, firecrew::makeGameApplication, firecrew::kResourceMarker);
#elif defined(FIRECREW_WITH_DEMO)
    return firecrew::runMain(
        argc, argv, [] { return firecrew::makeDemoApplication(); }, firecrew::kResourceMarker);
#else
    return firecrew::runMain(argc, argv, firecrew::makeFallbackApplication);
#endif
}
