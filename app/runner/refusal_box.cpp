#include "app/runner/refusal_box.h"

#include <SDL.h>
#include <unistd.h>

#include <string_view>

namespace firecrew {

bool startedWithoutTerminal() {
    return !::isatty(STDIN_FILENO) && !::isatty(STDERR_FILENO);
}

bool showRefusalBox(const std::string& message) {
    // One clause a line: the runner's line is written for a terminal's width.
    std::string text = "Fire Crew could not start.\n\n";
    // The program's name leads the line for a terminal; the box has a title.
    constexpr std::string_view kPrefix = "firecrew: ";
    size_t start = message.rfind(kPrefix, 0) == 0 ? kPrefix.size() : 0;
    for (size_t at = start; at < message.size();) {
        size_t end = message.find("; ", at);
        if (end == std::string::npos) end = message.size();
        text.append(message, at, end - at);
        if (end < message.size()) text += ";\n";
        at = end + 2;
    }
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Fire Crew", text.c_str(), nullptr) == 0;
}

}  // namespace firecrew
