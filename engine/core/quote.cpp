/*
 * Builds a printable ASCII rendering of a byte string, one byte at a time, with the limit counted
 * in input bytes and not in output characters.
 */
#include "engine/core/quote.h"

namespace engine {

std::string quoteForMessage(std::string_view text, size_t limit) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    size_t shown = text.size() > limit ? limit : text.size();
    for (size_t i = 0; i < shown; ++i) {
        // Unsigned, so bytes from 0x80 up do not turn negative, which would break the range test
        // and the kHex index.
        auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c > 0x7e) {
                    out += "\\x";
                    // High half first: byte 0x1B gives 1, then B.
                    out += kHex[c >> 4];
                    out += kHex[c & 0xf];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    if (shown < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace engine
