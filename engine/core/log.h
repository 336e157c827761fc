// The engine's log: printf-style lines to stderr, plus listeners that tests
// and the runner's event stream attach to read every line.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

// Writes one line (no trailing newline needed). Main thread only.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* format, va_list args);

// A listener receives every line after formatting. Returns an id for removal.
using LogListener = std::function<void(const std::string& line)>;
int addLogListener(LogListener listener);
void removeLogListener(int id);

// Stops lines from reaching stderr (listeners still get them). Tests use it to
// keep their output readable.
void setLogToStderr(bool enabled);

// A programming error (adding a node twice, a null action...): logs the line
// and asserts in debug builds. Release builds carry on safely after the log.
void reportMisuse(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests of the bad-input paths switch the debug assertion off to reach the
// release behaviour.
void setMisuseAsserts(bool enabled);

}  // namespace engine
