/*
 * Runs quoteForMessage over a table of inputs and limits, then checks that a huge input still
 * yields a short message.
 */
#include "engine/core/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(QuoteTest, EscapesWhatCannotBeSeenAndCutsWhatIsTooLong) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of "1\0junk"; a plain literal would end at the null byte.
    struct Case {
        std::string text;
        size_t limit;
        std::string quoted;
    } cases[] = {
        {"wait", 40, R"("wait")"},
        {"", 40, R"("")"},
        {"say \"hi\" \\ now", 40, R"("say \"hi\" \\ now")"},
        {"a\tb\nc\rd", 40, R"("a\tb\nc\rd")"},
        {"1\0junk"s, 40, R"("1\x00junk")"},
        {"\xEF\xBB\xBFwait", 40, R"("\xEF\xBB\xBFwait")"},
        {"\x7f\x1b", 40, R"("\x7F\x1B")"},
        {"abcdef", 3, R"("abc"... (6 bytes))"},
        {"abc", 3, R"("abc")"},
        // The cut counts input bytes, so an escape is never split.
        {"\x01\x02\x03\x04", 2, R"("\x01\x02"... (4 bytes))"},
    };
    for (const Case& c : cases) EXPECT_EQ(quoteForMessage(c.text, c.limit), c.quoted) << c.quoted;
    // No limit is passed, so the default one must cut ten million digits.
    EXPECT_LT(quoteForMessage(std::string(10'000'000, '9')).size(), 70u);
}

}  // namespace
}  // namespace engine
