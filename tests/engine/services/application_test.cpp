/*
 * Checks the process-wide state behind Application: the shared pointer, which follows the lifetime
 * of the one instance, and the seed override for lrand48.
 */
#include "engine/core/application.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

struct TestApp : Application {
    bool didFinishLaunching() override { return true; }
};

TEST(ApplicationTest, SharedIsTheLiveApplication) {
    EXPECT_EQ(Application::shared(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(Application::shared(), &app);
    }
    EXPECT_EQ(Application::shared(), nullptr);
}

TEST(ApplicationTest, SeedOverrideMakesTheRandomSequenceRepeat) {
    Application::setSeedOverride(42);
    EXPECT_EQ(Application::seedRandom(), 42);
    long first[3] = {lrand48(), lrand48(), lrand48()};
    // Seeding again with 42 restarts the generator, so the next three draws repeat.
    Application::seedRandom();
    long second[3] = {lrand48(), lrand48(), lrand48()};
    // The override is static and would otherwise carry over into later tests.
    Application::setSeedOverride(std::nullopt);
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[1], second[1]);
    EXPECT_EQ(first[2], second[2]);
    EXPECT_FALSE(Application::seedOverride().has_value());
}

}  // namespace
}  // namespace engine
