#include "engine/platform/sdl/video_driver.h"

#include <string_view>

namespace engine {
namespace {

// "evdev" is the dummy driver reading input devices: no screen either.
bool isStandIn(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Spaces around items and the case of the list are ignored, but `name` must be in lower case:
// "X11, Dummy" contains "dummy".
bool listNames(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.size() == name.size()) {
            bool same = true;
            for (size_t i = 0; i < item.size() && same; ++i) {
                char c = item[i];
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                same = c == name[i];
            }
            if (same) return true;
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

std::string setting(const char* name, const char* value) {
    if (!value || !*value) return std::string(name) + " unset";
    return std::string(name) + "=" + value;
}

}  // namespace

bool isUnaskedStandInDriver(const char* current, const char* requested) {
    if (!current || !isStandIn(current)) return false;
    return !requested || !listNames(requested, current);
}

bool waylandReachable(const char* waylandDisplay, const char* runtimeDir) {
    // An absolute WAYLAND_DISPLAY is a full socket path; a plain name is looked up in the runtime
    // directory, which must then be set.
    if (waylandDisplay && waylandDisplay[0] == '/') return true;
    return runtimeDir && *runtimeDir;
}

std::string realDriverList(const std::vector<std::string>& available, bool wayland) {
    std::string list;
    for (const std::string& driver : available) {
        if (isStandIn(driver) || (!wayland && driver == "wayland")) continue;
        if (!list.empty()) list += ',';
        list += driver;
    }
    return list;
}

std::string displaysTried(const char* x11Display, const char* waylandDisplay) {
    return setting("DISPLAY", x11Display) + " and " + setting("WAYLAND_DISPLAY", waylandDisplay);
}

}  // namespace engine
