#include "host/desktop/user_dirs.h"

#include <cstdlib>

#include "engine/core/checked_file.h"
#include "engine/core/log.h"

namespace host {
namespace {

std::string_view trimmedStart(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// `"$HOME/Bilder"` -> home + "/Bilder"; empty when the value breaks the
// file's rules (no quotes, a relative path, an unclosed quote).
std::string valueOf(std::string_view s, const std::string& home) {
    if (s.empty() || s.front() != '"') return {};
    s.remove_prefix(1);
    std::string out;
    if (s.rfind("$HOME", 0) == 0 && (s.size() == 5 || s[5] == '/' || s[5] == '"')) {
        if (home.empty()) return {};
        out = home;
        s.remove_prefix(5);
    } else if (s.empty() || s.front() != '/') {
        return {};
    }
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"') return out;
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return {};
}

// Through the one bounded reader: a FIFO or a huge file in its place is
// named in a log line and read as no file.
std::string readUserDirs(const std::string& path) {
    std::string text;
    engine::CheckedFile file(path, engine::FileKind::Settings);
    if (file.ok() && file.readAll(text)) return text;
    if (!file.missing())
        engine::logWarning("desktop: %s %s; photos go to the fallback pictures folder",
                           path.c_str(), file.problem().c_str());
    return {};
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string picturesDirFromUserDirs(std::string_view text, const std::string& home) {
    constexpr std::string_view kKey = "XDG_PICTURES_DIR";
    std::string found;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = trimmedStart(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.rfind(kKey, 0) != 0) continue;
        line = trimmedStart(line.substr(kKey.size()));
        if (line.empty() || line.front() != '=') continue;
        line = trimmedStart(line.substr(1));
        if (std::string value = valueOf(line, home); !value.empty()) found = value;
    }
    // "$HOME/" names the home folder itself.
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found;
}

std::string userPicturesDir() {
    const std::string home = environment("HOME");
    // A relative XDG_CONFIG_HOME is to be ignored, as if unset.
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') config = home.empty() ? "" : home + "/.config";
    if (!config.empty()) {
        std::string dir = picturesDirFromUserDirs(readUserDirs(config + "/user-dirs.dirs"), home);
        if (!dir.empty()) return dir;
    }
    if (std::string dir = environment("XDG_PICTURES_DIR"); !dir.empty() && dir.front() == '/')
        return dir;
    if (!home.empty()) return home + "/Pictures";
    return ".";
}

}  // namespace host
