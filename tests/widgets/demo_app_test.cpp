/*
 * Launches the demo application in a harness with the real asset pack, then checks that its
 * widgets exist and answer touches. Nodes are looked up by type name, with a property in brackets
 * where the type alone is not enough.
 */
#include "app/demo/demo_app.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/harness/test_harness.h"
#include "engine/widgets/control_button.h"
#include "engine/widgets/progress_bar.h"

namespace engine {
namespace {

// The demo runs with the real pictures: every widget is there and reacts.
TEST(DemoApplication, ShowsEveryWidgetAndReactsToTouches) {
    const std::string resources = FIRECREW_RESOURCE_DIR;
    // Without the asset pack the test is skipped instead of failing.
    if (!std::filesystem::exists(resources + "/UI/home.png"))
        GTEST_SKIP() << "asset pack not built in " << resources;
    HarnessOptions options;
    options.resourceDir = resources;
    TestHarness h(options);
    auto app = firecrew::makeDemoApplication();
    ASSERT_TRUE(h.launch(*app));
    h.advance(1.0);

    EXPECT_NE(h.find("Menu"), nullptr);
    EXPECT_NE(h.find("MenuItemToggle"), nullptr);
    EXPECT_NE(h.find("ScrollView"), nullptr);
    EXPECT_NE(h.find("Label"), nullptr);
    auto* bar = dynamic_cast<ProgressBar*>(h.find("ProgressBar"));
    // Covers both a bar that was not found and a node of another type, since the cast gives null
    // for either.
    ASSERT_NE(bar, nullptr);
    EXPECT_LT(bar->percentage(), 100);

    ASSERT_TRUE(h.tapNode("MenuItemImage[file=UI/home.png]"));
    EXPECT_TRUE(h.logContains("Menu item home"));
    ASSERT_TRUE(h.tapNode("ControlButton"));
    EXPECT_GT(bar->percentage(), 99);  // full again, one frame drained
    EXPECT_EQ(h.countEvents("effect", "path", "Sounds/button.mp3"), 2);
    // Nothing is checked after the drag; the demo just has to keep running.
    h.drag({700, 170}, {300, 170}, 0.3);
    h.advance(3.0);
}

}  // namespace
}  // namespace engine
