// firecrew: the game in a window, or headless with a script. See docs/runner.md.
#include "app/runner/runner.h"

#if defined(FIRECREW_WITH_GAME)
#include "app/runner/app_factory.h"
#elif defined(FIRECREW_WITH_DEMO)
#include "app/demo/demo_app.h"
#else
#include "app/runner/fallback_app.h"
#endif

int main(int argc, char** argv) {
#if defined(FIRECREW_WITH_GAME)
    return firecrew::runMain(argc, argv, firecrew::makeGameApplication);
#elif defined(FIRECREW_WITH_DEMO)
    return firecrew::runMain(argc, argv, [] { return firecrew::makeDemoApplication(); });
#else
    return firecrew::runMain(argc, argv, firecrew::makeFallbackApplication);
#endif
}
