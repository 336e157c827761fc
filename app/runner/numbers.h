// Strict number reading for the command line and scripts: the whole text is
// the number, in plain decimal, with no spaces, no hex, no inf or nan, so a
// stray character is an error rather than silently dropped.
#pragma once

#include <optional>
#include <string_view>

namespace firecrew {

// [+-]digits[.digits][e[+-]digits] (".5" and "5." too); null for anything
// else, including values beyond a double's range.
std::optional<double> parseDecimal(std::string_view text);

// [+-]digits within [low, high]; null otherwise.
std::optional<long> parseWhole(std::string_view text, long low, long high);

}  // namespace firecrew
