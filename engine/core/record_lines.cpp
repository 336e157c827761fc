/*
 * Splits text at newlines and passes the usable lines to a callback, counting the refused ones.
 */
#include "engine/core/record_lines.h"

namespace engine {

int forEachRecordLine(std::string_view text, size_t longestLine,
                      const std::function<bool(std::string_view line)>& read) {
    int refused = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Steps past the '\n'; after a last line without one, start becomes size() + 1 and the
        // loop ends.
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        if (line.size() > longestLine || !read(line)) ++refused;
    }
    return refused;
}

}  // namespace engine
