// The engine's log: printf-style lines at four levels. Standard error shows
// the lines at the chosen level and above (info by default); listeners (the
// tests, the runner's event stream) receive every line whatever its level.
#pragma once

#include <cstdarg>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Most severe first: a level shows itself and every level before it.
enum class LogLevel {
    Error,    // something the player will miss: no window, a file that cannot be written
    Warning,  // a fallback taken: a missing picture shown as a placeholder, a refused setting
    Info,     // what a player or a script follows: a photo saved, the back key, the sound switch
    Debug,    // the developer's trace: touches, layers entering, positions
};

// Writes one line (no trailing newline needed). Main thread only. log() is
// info; the others name their level.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(LogLevel level, const char* format, va_list args);

// A listener receives every line after formatting, at every level. Returns
// an id for removal.
using LogListener = std::function<void(const std::string& line)>;
using LeveledLogListener = std::function<void(LogLevel level, const std::string& line)>;
int addLogListener(LogListener listener);
int addLogListener(LeveledLogListener listener);
void removeLogListener(int id);

// The least severe level standard error shows (default Info).
void setLogLevel(LogLevel shown);
LogLevel logLevel();
// "error", "warning", "info" or "debug"; nothing for any other word.
std::optional<LogLevel> logLevelNamed(std::string_view name);

// Stops lines from reaching stderr (listeners still get them). Tests use it to
// keep their output readable.
void setLogToStderr(bool enabled);

// A programming error (adding a node twice, a null action...): logs the line
// as an error and asserts in debug builds. Release builds carry on safely
// after the log.
void reportMisuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests of the bad-input paths switch the debug assertion off to reach the
// release behaviour.
void setMisuseAsserts(bool enabled);

}  // namespace engine
