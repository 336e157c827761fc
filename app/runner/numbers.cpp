/*
 * Reads numbers in two steps: the text's form is checked character by character, then the library
 * converts it and must use all of it. Bad form and values out of range both give null, so callers
 * cannot tell them apart.
 */
#include "app/runner/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace firecrew {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// from_chars takes no leading '+'.
std::string_view withoutPlus(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the point together, so ".5" and "5." pass but "." and "-" do
    // not.
    size_t digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < n && isDigit(text[i])) ++i, ++exponent;
        if (exponent == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    // The grammar is checked above, so strtod reads exactly this text
    // (the program never leaves the C locale). Not from_chars: the web
    // build's library has no floating-point one.
    std::string copy(text);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    // A text of good form can still be too large: "1e999" becomes infinity and is refused.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long> parseWhole(std::string_view text, long low, long high) {
    bool plus = !text.empty() && text.front() == '+';
    std::string_view body = withoutPlus(text);
    // Skips a minus sign so that the loop sees digits only.
    size_t first = !body.empty() && body.front() == '-' ? 1 : 0;
    if (first == body.size() || (plus && first == 1)) return std::nullopt;  // "", "-", "+-1"
    for (size_t i = first; i < body.size(); ++i) {
        if (!isDigit(body[i])) return std::nullopt;
    }
    long value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // A number too big for a long comes back as an error in `ec`, so it is refused rather than
    // wrapped or cut.
    if (ec != std::errc() || end != body.data() + body.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace firecrew
