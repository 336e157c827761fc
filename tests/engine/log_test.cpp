/*
 * Checks the engine's log from both ends: the lines listeners are handed and the text that lands
 * on standard error. The shown level limits only standard error; listeners hear every line.
 * Levels, listeners and the misuse switch are set through free functions and last beyond a test,
 * so each test puts back what it changed for the ones that follow.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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
    // Stops the test here if a line is missing, as the checks below index into the vector. A count
    // of 2 also shows that the removed listener missed "not seen".
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "m_iFireCount = 3");
    EXPECT_EQ(lines[1].size(), 3000u);
}

// Standard error shows the chosen level and the more severe ones; listeners
// (the tests, the event stream) hear every line with its level, whatever is
// shown.
TEST(Log, StandardErrorShowsTheChosenLevelAndAboveListenersHearAll) {
    using engine::LogLevel;
    struct Case {
        LogLevel shown;
        const char* printed;
    } cases[] = {
        {LogLevel::Error, "e\n"},
        {LogLevel::Warning, "e\nw\n"},
        {LogLevel::Info, "e\nw\ni\n"},
        {LogLevel::Debug, "e\nw\ni\nd\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<LogLevel, std::string>> heard;
        int id = engine::addLogListener(
            [&](LogLevel level, const std::string& l) { heard.emplace_back(level, l); });
        engine::setLogLevel(c.shown);
        ::testing::internal::CaptureStderr();
        // Logged from most to least severe, so what is printed is a leading part of the four
        // lines: at Warning, "e" and "w" appear and the rest do not.
        engine::logError("e");
        engine::logWarning("w");
        engine::log("i");
        engine::logDebug("d");
        std::string printed = ::testing::internal::GetCapturedStderr();
        // Put back before the checks, and confirmed after the loop.
        engine::setLogLevel(LogLevel::Info);
        engine::removeLogListener(id);
        EXPECT_EQ(printed, c.printed) << static_cast<int>(c.shown);
        const std::vector<std::pair<LogLevel, std::string>> all = {{LogLevel::Error, "e"},
                                                                   {LogLevel::Warning, "w"},
                                                                   {LogLevel::Info, "i"},
                                                                   {LogLevel::Debug, "d"}};
        // The same four lines are expected in each round, even at Error, where only "e" is
        // printed.
        EXPECT_EQ(heard, all);
    }
    EXPECT_EQ(engine::logLevel(), LogLevel::Info);
}

TEST(Log, LevelsAreNamedInLowerCaseOnly) {
    EXPECT_EQ(engine::logLevelNamed("error"), engine::LogLevel::Error);
    EXPECT_EQ(engine::logLevelNamed("warning"), engine::LogLevel::Warning);
    EXPECT_EQ(engine::logLevelNamed("info"), engine::LogLevel::Info);
    EXPECT_EQ(engine::logLevelNamed("debug"), engine::LogLevel::Debug);
    // The match is exact: a capital, a short form, a trailing space or an empty name gives no
    // level instead of a nearest guess.
    for (const char* odd : {"", "Debug", "warn", "info ", "trace"})
        EXPECT_EQ(engine::logLevelNamed(odd), std::nullopt) << odd;
}

// A misuse is an error: it shows even when only errors are shown.
TEST(Log, MisuseIsAnError) {
    // Lets reportMisuse return so that its output can be read.
    engine::setMisuseAsserts(false);
    engine::setLogLevel(engine::LogLevel::Error);
    ::testing::internal::CaptureStderr();
    engine::reportMisuse("Node::addChild: child already has a parent");
    std::string printed = ::testing::internal::GetCapturedStderr();
    engine::setLogLevel(engine::LogLevel::Info);
#ifndef NDEBUG
    // Switched back on only in builds without NDEBUG; with it defined they stay off.
    engine::setMisuseAsserts(true);
#endif
    // The message is printed as given, with just a newline added and no level in front.
    EXPECT_EQ(printed, "Node::addChild: child already has a parent\n");
}
