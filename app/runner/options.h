// The firecrew command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/log.h"

namespace firecrew {

// The bounds of the command line's numbers (docs/runner.md).
constexpr long kMaxFrameSide = 16384;        // pixels, each side of --frame-size
constexpr double kMaxRunSeconds = 86400;     // --max-seconds: a day of game time
constexpr long kMinSeed = -2147483647L - 1;  // --seed: the generator keeps 32 bits
constexpr long kMaxSeed = 2147483647L;

struct RunnerOptions {
    bool headless = false;
    std::optional<engine::Size> frameSize;  // pixels; default by mode
    bool fullscreen = false;
    std::optional<long> seed;
    std::string resources;    // empty: the installed folder, else "resources" beside the program
    std::string configDir;    // empty: the user-defaults store's own default
    std::string storage;      // photos; empty: the host's default
    std::string script;       // a file, "-" for standard input, empty for none
    std::string events;       // a file, "-" for standard output, empty for none
    std::string frameStats;   // per-scene frame times written here at the end; empty for none
    std::string drawnScales;  // each picture's largest drawn scale written here at the end
    std::optional<double> maxSeconds;
    std::optional<engine::LogLevel> logLevel;  // what standard error shows; default info
    bool help = false;
    bool version = false;
    bool demo = false;  // host the widgets demo instead of the game
    // Not from the command line: a file the hosted application cannot start
    // without (see resource_root.h); empty when it needs no files.
    std::string resourceMarker;
    // Not from the command line: started where nobody reads the error
    // stream (a desktop menu), so a refusal to start shows a message box.
    bool refusalBox = false;

    engine::Size effectiveFrameSize() const {
        return frameSize ? *frameSize
                         : (headless ? engine::Size{1024, 768} : engine::Size{1280, 720});
    }
};

struct ParsedOptions {
    RunnerOptions options;
    std::string error;  // empty when the command line was fine
};

// args excludes the program name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// The --help text.
std::string usageText();

// "1024x768" -> size; null for anything else (zero, negative, over
// kMaxFrameSide, spaces or any other junk around the numbers).
std::optional<engine::Size> parseFrameSize(const std::string& text);

}  // namespace firecrew
