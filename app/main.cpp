// firecrew: the game in a window, or headless with a script. See docs/runner.md.
// The runner's own tests build this file as a stand-in program
// (FIRECREW_STANDIN) that hosts a plain scene instead of the game.
#include <cstring>

#include "app/runner/resource_root.h"
#include "app/runner/runner.h"

#if defined(FIRECREW_STANDIN)
#include "app/runner/fallback_app.h"
#else
#include "Classes/app/GameApplicationFactory.h"
#include "app/demo/demo_app.h"
#endif
#ifdef __EMSCRIPTEN__
#include "app/web/web_main.h"
#endif

#if defined(FIRECREW_STANDIN)

int main(int argc, char** argv) {
    return firecrew::runMain(argc, argv, firecrew::makeFallbackApplication);
}

#else

namespace {

// Runs ahead of the full option parsing because the application must be chosen before runMain() is
// called. The match is exact: "--demo=1" does not count here, and parseOptions() rejects it.
bool wantsDemo(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--demo") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (wantsDemo(argc, argv)) {
        return firecrew::runMain(
            argc, argv, [] { return firecrew::makeDemoApplication(); }, firecrew::kResourceMarker);
    }
#ifdef __EMSCRIPTEN__
    return firecrew::runWebMain(argc, argv, firecrew::makeGameApplication,
                                firecrew::kResourceMarker);
#else
    return firecrew::runMain(argc, argv, firecrew::makeGameApplication, firecrew::kResourceMarker);
#endif
}

#endif
