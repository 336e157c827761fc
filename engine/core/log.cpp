/*
 * Formats printf-style arguments into one line, then sends it to standard error, subject to a
 * switch and a level, and to each registered listener. The variadic functions reach logv through a
 * macro that pairs va_start with va_end; reportMisuse takes the same path before its assertion.
 * Settings and listeners are process-wide and have no locking.
 */
#include "engine/core/log.h"

#include <cassert>
#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Listener {
    int id;
    LeveledLogListener fn;
};

std::vector<Listener>& listeners() {
    // Built on first use, so adding a listener during static initialization does not depend on the
    // order of source files.
    static std::vector<Listener> all;
    return all;
}

int g_nextListenerId = 1;
bool g_toStderr = true;
LogLevel g_shown = LogLevel::Info;
#ifdef NDEBUG
bool g_misuseAsserts = false;
#else
bool g_misuseAsserts = true;
#endif

}  // namespace

void logv(LogLevel level, const char* format, va_list args) {
    char buffer[1024];
    va_list copy;
    // Formatting uses up the list it is given, so the first pass gets a copy and args stays fresh
    // for a second.
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    std::string line;
    if (n < 0) {
        // Formatting failed, so the raw format string stands in for the message.
        line = format;
    } else if (static_cast<size_t>(n) < sizeof buffer) {
        // n leaves out the terminator: 1023 characters still fit the buffer, 1024 need the second
        // pass.
        line.assign(buffer, static_cast<size_t>(n));
    } else {
        // The extra byte is room for the terminator, cut off again afterwards: n = 1500 resizes to
        // 1501, then back to 1500.
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(n));
    }
    while (!line.empty() && line.back() == '\n') line.pop_back();
    // Lower values are more severe: with g_shown at Info, Warning passes and Debug does not.
    if (g_toStderr && level <= g_shown) std::fprintf(stderr, "%s\n", line.c_str());
    // Copy so that a listener may remove itself while being called.
    std::vector<Listener> snapshot = listeners();
    // A listener removed during this walk still gets the current line, as the copy holds it.
    for (auto& l : snapshot) l.fn(level, line);
}

#define ENGINE_LOG_AT(level)         \
    do {                             \
        va_list args;                \
        va_start(args, format);      \
        logv((level), format, args); \
        va_end(args);                \
    } while (false)

void log(const char* format, ...) {
    ENGINE_LOG_AT(LogLevel::Info);
}

void logError(const char* format, ...) {
    ENGINE_LOG_AT(LogLevel::Error);
}

void logWarning(const char* format, ...) {
    ENGINE_LOG_AT(LogLevel::Warning);
}

void logDebug(const char* format, ...) {
    ENGINE_LOG_AT(LogLevel::Debug);
}

int addLogListener(LeveledLogListener listener) {
    int id = g_nextListenerId++;
    listeners().push_back({id, std::move(listener)});
    return id;
}

int addLogListener(LogListener listener) {
    return addLogListener(
        [fn = std::move(listener)](LogLevel, const std::string& line) { fn(line); });
}

void removeLogListener(int id) {
    auto& all = listeners();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->id == id) {
            all.erase(it);
            return;
        }
    }
}

void setLogLevel(LogLevel shown) {
    g_shown = shown;
}

LogLevel logLevel() {
    return g_shown;
}

std::optional<LogLevel> logLevelNamed(std::string_view name) {
    if (name == "error") return LogLevel::Error;
    if (name == "warning") return LogLevel::Warning;
    if (name == "info") return LogLevel::Info;
    if (name == "debug") return LogLevel::Debug;
    return std::nullopt;
}

void setLogToStderr(bool enabled) {
    g_toStderr = enabled;
}

void setMisuseAsserts(bool enabled) {
    g_misuseAsserts = enabled;
}

void reportMisuse(const char* format, ...) {
    ENGINE_LOG_AT(LogLevel::Error);
    // The negated string literal is false, so this fails exactly when g_misuseAsserts is set; with
    // NDEBUG defined the check is compiled out.
    assert((!g_misuseAsserts || !"engine misuse; see the log line above"));
}

#undef ENGINE_LOG_AT

}  // namespace engine
