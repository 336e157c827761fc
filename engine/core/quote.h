// Quoting text that came from outside (a script, a command line, a file) in
// a message: escaped so that nothing in it is invisible, and cut short so
// that a huge bad value does not flood the terminal or the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// "text" in double quotes. Quotes and backslashes are escaped; tab, newline
// and carriage return as \t \n \r, every other control byte and every byte
// above 0x7e as \xHH (so a byte-order mark or a NUL shows). Past `limit`
// input bytes the quote is cut and followed by "... (N bytes)".
std::string quoteForMessage(std::string_view text, size_t limit = 40);

}  // namespace engine
