/*
 * Turns the command line into a RunnerOptions, or into a message saying what is wrong with it.
 * parseOptions() goes through the arguments once, from left to right, and stops at the first
 * error. Options read before the error stay set in the result, so a caller has to look at `error`
 * before using them. Numbers go through the strict readers, which refuse stray characters.
 */
#include "app/runner/options.h"

#include "app/runner/numbers.h"
#include "engine/core/quote.h"

namespace firecrew {

using engine::quoteForMessage;

// Splits at the first x: "1024x768" gives 1024 and 768. In "1x2x3" the second part is "2x3", which
// parseWhole() refuses, as it does the empty part of "x600".
std::optional<engine::Size> parseFrameSize(const std::string& text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    std::string_view all(text);
    // No sign either: "+800x600" is as odd as " 800x600".
    if (all.find_first_of("+-") != std::string_view::npos) return std::nullopt;
    // The lower bound of 1 keeps out a frame with no area.
    auto w = parseWhole(all.substr(0, x), 1, kMaxFrameSide);
    auto h = parseWhole(all.substr(x + 1), 1, kMaxFrameSide);
    if (!w || !h) return std::nullopt;
    return engine::Size{static_cast<float>(*w), static_cast<float>(*h)};
}

// The option names are written out again here, apart from the tests in parseOptions(), so a new
// option has to be added in both places.
std::string usageText() {
    return "usage: firecrew [options]\n"
           "  --headless            no window: offscreen drawing, silent audio, virtual clock\n"
           "  --frame-size WxH      frame in pixels (headless 1024x768, window 1280x720)\n"
           "  --fullscreen          fill the screen (window mode)\n"
           "  --seed N              seed the random generator with N instead of the clock\n"
           "  --resources DIR       where the game's pictures, sounds and font are\n"
           "  --config-dir DIR      where the settings file is kept\n"
           "  --storage DIR         save photos in DIR/Marovine, not the pictures folder\n"
           "  --script FILE         run the commands in FILE (- for standard input)\n"
           "  --events FILE         write events as JSON lines to FILE (- for standard output)\n"
           "  --frame-stats FILE    write each scene's frame times (median, p95, longest) to FILE\n"
           "  --drawn-scales FILE   write the most screen pixels a point each picture was drawn "
           "at\n"
           "  --max-seconds S       quit after S seconds of game time\n"
           "  --log-level LEVEL     log lines shown: error, warning, info (default) or debug\n"
           "  --demo                show the engine's widgets demo instead of the game\n"
           "  --help                show this text\n"
           "  --version             show the version\n"
           "Exit status: 0 done, 1 an expectation failed, 2 bad command line or script,\n"
           "3 the game could not start, 4 no display to open a window on.\n"
           "Script commands, controls and files: see the manual page, man 6 firecrew.\n";
}

// A value option given twice keeps the last one: "--seed 3 --seed 5" gives 5.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions result;
    RunnerOptions& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        // A copy, because the name is cut at the equals sign below while the message for an
        // unknown option quotes the whole argument.
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Both "--seed 3" and "--seed=3".
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Only the first equals sign splits, so "--script=a=b" names the file "a=b". The value
            // may be empty, as in "--seed=", which the number readers then refuse.
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // For options without a value. True means misuse, the opposite sense of needValue():
        // "--demo=1" sets the error and the caller returns.
        auto flag = [&]() {
            if (inlineValue) result.error = arg + " takes no value";
            return inlineValue;
        };
        // Gets the value from behind the equals sign or from the next argument; false means there
        // is none and the error is set.
        auto needValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                result.error = arg + " needs a value";
                return false;
            }
            // Moves `i` on so that the loop does not read the value as an option. The next
            // argument is taken whatever it looks like: "--seed -5" reads -5, and "--script
            // --demo" takes "--demo" as the file name.
            value = args[++i];
            return true;
        };

        if (arg == "--help" || arg == "-h") {
            if (flag()) return result;
            // Parsing goes on after this, so a bad argument further along still ends in an error.
            o.help = true;
        } else if (arg == "--version") {
            if (flag()) return result;
            o.version = true;
        } else if (arg == "--demo") {
            if (flag()) return result;
            o.demo = true;
        } else if (arg == "--headless") {
            if (flag()) return result;
            o.headless = true;
        } else if (arg == "--fullscreen") {
            if (flag()) return result;
            o.fullscreen = true;
        } else if (arg == "--frame-size") {
            if (!needValue()) return result;
            o.frameSize = parseFrameSize(value);
            if (!o.frameSize) {
                result.error = "--frame-size wants WIDTHxHEIGHT in pixels, each 1 to " +
                               std::to_string(kMaxFrameSide) + ", e.g. 1024x768, not " +
                               quoteForMessage(value);
                return result;
            }
        } else if (arg == "--seed") {
            if (!needValue()) return result;
            auto seed = parseWhole(value, kMinSeed, kMaxSeed);
            if (!seed) {
                result.error = "--seed wants a whole number from " + std::to_string(kMinSeed) +
                               " to " + std::to_string(kMaxSeed) + ", not " +
                               quoteForMessage(value);
                return result;
            }
            o.seed = *seed;
        } else if (arg == "--max-seconds") {
            if (!needValue()) return result;
            auto s = parseDecimal(value);
            // Fractions such as 0.5 are fine and 0 is allowed. Infinity and NaN never get this
            // far, as parseDecimal() gives null for them.
            if (!s || *s < 0 || *s > kMaxRunSeconds) {
                result.error = "--max-seconds wants seconds from 0 to " +
                               std::to_string(static_cast<long>(kMaxRunSeconds)) + ", not " +
                               quoteForMessage(value);
                return result;
            }
            o.maxSeconds = *s;
        } else if (arg == "--log-level") {
            if (!needValue()) return result;
            o.logLevel = engine::logLevelNamed(value);
            if (!o.logLevel) {
                result.error = "--log-level wants error, warning, info or debug, not " +
                               quoteForMessage(value);
                return result;
            }
        } else if (arg == "--resources" || arg == "--config-dir" || arg == "--storage" ||
                   arg == "--script" || arg == "--events" || arg == "--frame-stats" ||
                   arg == "--drawn-scales") {
            if (!needValue()) return result;
            // Catches both "--script=" and an empty argument after the name. A lone "-" is kept as
            // it is for later use.
            if (value.empty()) {
                result.error = arg + " needs a non-empty value";
                return result;
            }
            // The last arm has no test of its own and stands for --frame-stats. A name added to
            // the condition above but not here would overwrite that option's file.
            std::string* target = arg == "--resources"      ? &o.resources
                                  : arg == "--config-dir"   ? &o.configDir
                                  : arg == "--storage"      ? &o.storage
                                  : arg == "--script"       ? &o.script
                                  : arg == "--events"       ? &o.events
                                  : arg == "--drawn-scales" ? &o.drawnScales
                                                            : &o.frameStats;
            *target = value;
        } else {
            // Arguments without leading dashes end up here as well, since no option takes loose
            // words.
            result.error = "unknown option " + quoteForMessage(args[i]);
            return result;
        }
    }
    // An empty `error` is the sign of success; an empty command line gets here with the defaults
    // untouched.
    return result;
}

}  // namespace firecrew
