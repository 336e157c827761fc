/*
 * Keeps the resource root and the picture scale in globals shared by the whole process, and joins
 * relative names to that root.
 */
#include "engine/media/resources.h"

#include "engine/core/log.h"

namespace engine {
namespace {

std::string g_root;
float g_contentScale = 2.0f;

}  // namespace

void setResourceRoot(const std::string& dir) {
    // Trailing slashes are dropped because resourcePath adds its own: "data//" is kept as "data".
    g_root = dir;
    while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
}

const std::string& resourceRoot() {
    return g_root;
}

std::string resourcePath(const std::string& name) {
    if (name.empty() || name.front() == '/' || g_root.empty()) return name;
    return g_root + "/" + name;
}

void setContentScaleFactor(float scale) {
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(scale > 0.0f)) {
        logWarning("setContentScaleFactor: %f is not a usable scale; keeping %f", scale,
                   g_contentScale);
        return;
    }
    g_contentScale = scale;
}

float contentScaleFactor() {
    return g_contentScale;
}

}  // namespace engine
