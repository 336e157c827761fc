// The walk every record the asset build writes beside the pictures (their
// sizes, solid cells and cuts) shares: one record a line, blank lines and
// '#' comments skipped, an over-long line refused before it is parsed.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace engine {

// Hands `read` each record line of `text` (without its '\n'); `read` answers
// whether the line made sense. Returns how many lines were refused: longer
// than `longestLine`, or refused by `read`. A damaged record then costs the
// lines it damaged, never the rest.
int forEachRecordLine(std::string_view text, size_t longestLine,
                      const std::function<bool(std::string_view line)>& read);

}  // namespace engine
