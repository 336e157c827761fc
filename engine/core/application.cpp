/*
 * Keeps track of the current application and chooses the seed for the drand48 family of random
 * numbers.
 */
#include "engine/core/application.h"

#include <cstdlib>
#include <ctime>

#include "engine/core/log.h"

namespace engine {
namespace {

Application* g_shared = nullptr;
std::optional<long> g_seedOverride;

}  // namespace

Application::Application() {
    if (g_shared) logWarning("Application: a second application replaces the first");
    g_shared = this;
}

Application::~Application() {
    // An application that has already been replaced must not clear its successor's pointer.
    if (g_shared == this) g_shared = nullptr;
}

Application* Application::shared() {
    return g_shared;
}

void Application::setSeedOverride(std::optional<long> seed) {
    g_seedOverride = seed;
}

std::optional<long> Application::seedOverride() {
    return g_seedOverride;
}

long Application::seedRandom() {
    // The override counts by being present, not by its value, so a seed of 0 is used too.
    long seed = g_seedOverride ? *g_seedOverride : static_cast<long>(std::time(nullptr));
    srand48(seed);
    return seed;
}

}  // namespace engine
