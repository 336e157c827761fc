/*
 * Checks how a text is split into record lines: blank and comment lines are skipped, and lines
 * that are too long or that the reader rejects are counted without stopping the walk. The walk
 * helper collects what reaches the reader and hands back the count.
 */
#include "engine/core/record_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;  // what reaches the reader
    int refused;
};

// The reader refuses lines that start with "bad".
std::vector<std::string> walk(const std::string& text, size_t longest, int& refused) {
    std::vector<std::string> seen;
    refused = engine::forEachRecordLine(text, longest, [&](std::string_view line) {
        seen.emplace_back(line);
        // The line is recorded before the verdict, so a rejected line still shows in the list
        // while an over-long one does not.
        return line.substr(0, 3) != "bad";
    });
    return seen;
}

TEST(RecordLines, SkipsBlanksAndCommentsAndCountsWhatIsRefused) {
    const std::vector<Case> cases = {
        {"empty", "", {}, 0},
        {"no final newline", "a 1\nb 2", {"a 1", "b 2"}, 0},
        {"blank and comment lines", "\n# made by the build\na 1\n\n", {"a 1"}, 0},
        {"a refused line costs only itself", "a 1\nbad\nb 2\n", {"a 1", "bad", "b 2"}, 1},
        {"an over-long line is refused unread", "a 1\n0123456789abc\nb 2\n", {"a 1", "b 2"}, 1},
        {"a carriage return stays in the line", "a 1\r\n", {"a 1\r"}, 0},
    };
    for (const Case& c : cases) {
        int refused = -1;
        // With a limit of 12, the 13 characters of "0123456789abc" are one too many.
        EXPECT_EQ(walk(c.text, 12, refused), c.lines) << c.name;
        EXPECT_EQ(refused, c.refused) << c.name;
    }
}

TEST(RecordLines, ALineOfExactlyTheLimitIsRead) {
    int refused = -1;
    EXPECT_EQ(walk("abcdef\nabcdefg\n", 6, refused), std::vector<std::string>{"abcdef"});
    EXPECT_EQ(refused, 1);
}

}  // namespace
