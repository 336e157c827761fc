/*
 * Checks that a log listener receives formatted lines whole, even one of 3000 characters, and
 * hears nothing once removed, which happens before the captured vector goes out of scope.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Log, ListenersReceiveFormattedLinesAndCanLeave) {
    std::vector<std::string> lines;
    int id = engine::addLogListener([&](const std::string& l) { lines.push_back(l); });
    engine::setLogToStderr(false);
    engine::log("m_iFireCount = %d", 3);
    engine::log("%s", std::string(3000, 'x').c_str());  // longer than the stack buffer
    engine::removeLogListener(id);
    engine::log("not seen");
    engine::setLogToStderr(true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "m_iFireCount = 3");
    EXPECT_EQ(lines[1].size(), 3000u);
}
