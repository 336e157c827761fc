/*
 * Feeds command lines, numbers and scripts to the runner's parsers as plain text and checks the
 * values or the error that come back; no command is run. Each parser returns a result holding
 * either what it read or a reason for refusing, so the tests check the error before they use the
 * rest. The refusal tables look for a telling part of each message and cap its length, so that bad
 * input is named without being echoed whole.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/runner/numbers.h"
#include "app/runner/options.h"
#include "app/runner/script.h"

namespace firecrew {
namespace {

TEST(RunnerOptionsTest, ReadsEveryOption) {
    // A value is the next argument even when it starts with a dash, as -7 and the lone - do here.
    // The form with an equals sign, used for the events file, means the same.
    ParsedOptions p = parseOptions({"--headless",
                                    "--frame-size",
                                    "800x600",
                                    "--fullscreen",
                                    "--seed",
                                    "-7",
                                    "--resources",
                                    "res",
                                    "--config-dir",
                                    "cfg",
                                    "--storage",
                                    "pics",
                                    "--script",
                                    "-",
                                    "--events=ev.jsonl",
                                    "--max-seconds",
                                    "2.5",
                                    "--frame-stats",
                                    "fs.jsonl",
                                    "--log-level",
                                    "debug"});
    ASSERT_EQ(p.error, "");
    const RunnerOptions& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.effectiveFrameSize(), (engine::Size{800, 600}));
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.resources, "res");
    EXPECT_EQ(o.configDir, "cfg");
    EXPECT_EQ(o.storage, "pics");
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.events, "ev.jsonl");
    EXPECT_EQ(o.maxSeconds, 2.5);
    EXPECT_EQ(o.frameStats, "fs.jsonl");
    EXPECT_EQ(o.logLevel, engine::LogLevel::Debug);
    EXPECT_FALSE(o.help);
}

TEST(RunnerOptionsTest, FrameSizeDefaultsByMode) {
    // Without a size on the command line the default depends on the mode, so it is asked for
    // through effectiveFrameSize and not read from a field.
    EXPECT_EQ(parseOptions({"--headless"}).options.effectiveFrameSize(), (engine::Size{1024, 768}));
    EXPECT_EQ(parseOptions({}).options.effectiveFrameSize(), (engine::Size{1280, 720}));
}

TEST(RunnerOptionsTest, RefusesBadCommandLinesWithAReason) {
    // Ten million digits: the message has to give the length in place of the text to stay under
    // the 200 bytes checked below.
    const std::string huge(10'000'000, '7');
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frame-size", "0x768"}, "--frame-size"},
        {{"--frame-size", "big"}, "--frame-size"},
        {{"--frame-size", "1024x"}, "--frame-size"},
        // Spaces and signs around the numbers were once skipped silently.
        {{"--frame-size", " 1024x768"}, "not \" 1024x768\""},
        {{"--frame-size", "1024x768 "}, "--frame-size"},
        {{"--frame-size", "1024x 768"}, "--frame-size"},
        {{"--frame-size", "+1024x768"}, "--frame-size"},
        {{"--frame-size", "1024x-768"}, "--frame-size"},
        {{"--frame-size", "16385x768"}, "1 to 16384"},
        {{"--frame-size", "1024x768x2"}, "--frame-size"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--seed", " 3"}, "--seed"},
        {{"--seed", "3abc"}, "--seed"},
        {{"--seed", "2147483648"}, "-2147483648 to 2147483647"},
        {{"--seed", huge}, "(10000000 bytes)"},
        {{"--seed"}, "needs a value"},
        {{"--max-seconds", "-1"}, "--max-seconds"},
        {{"--max-seconds", "inf"}, "--max-seconds"},
        {{"--max-seconds", "nan"}, "--max-seconds"},
        {{"--max-seconds", " 3"}, "--max-seconds"},
        {{"--max-seconds", "3s"}, "--max-seconds"},
        {{"--max-seconds", "0x10"}, "--max-seconds"},
        {{"--max-seconds", "1e9"}, "0 to 86400"},
        {{"--script", ""}, "--script"},
        {{"--frame-stats"}, "needs a value"},
        {{"--log-level", "verbose"}, "error, warning, info or debug, not \"verbose\""},
        {{"--log-level", "Debug"}, "--log-level"},
        {{"--log-level"}, "needs a value"},
        {{"--headless=yes"}, "takes no value"},
        {{"--speed", "2"}, "--speed"},
        {{"stray"}, "stray"},
        {{"--\xEF\xBB\xBFseed", "1"}, "\\xEF\\xBB\\xBF"},
    };
    // Each case is a command line with one fault. The text looked for is the option's name where
    // any reason will do, and the range or the quoted value where the wording matters: a leading
    // space shows only inside quotes, and an unseen byte-order mark only as escapes.
    for (auto& c : cases) {
        ParsedOptions p = parseOptions(c.args);
        EXPECT_NE(p.error.find(c.mentions), std::string::npos) << c.args[0] << " -> " << p.error;
        EXPECT_LT(p.error.size(), 200u) << "a bad value is quoted short";
    }
}

TEST(RunnerOptionsTest, AcceptsNumbersAtTheirBounds) {
    // Both ends of each range are included: 16384 and 1 for a side, the lowest 32-bit value for
    // the seed, a whole day of 86400 seconds for the time. A capital X parts the sides as well.
    ParsedOptions p = parseOptions(
        {"--frame-size", "16384X1", "--seed", "-2147483648", "--max-seconds", "86400"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.effectiveFrameSize(), (engine::Size{16384, 1}));
    EXPECT_EQ(p.options.seed, -2147483648L);
    EXPECT_EQ(p.options.maxSeconds, 86400);
    // Seconds may have an exponent, 1.5e1 being 15, while the seed takes whole digits with at most
    // one sign.
    EXPECT_EQ(parseOptions({"--max-seconds", "1.5e1"}).options.maxSeconds, 15);
    EXPECT_EQ(parseOptions({"--seed", "+12"}).options.seed, 12);
}

TEST(NumbersTest, OnlyPlainDecimalsAreNumbers) {
    using namespace std::string_literals;
    // Empty braces stand for text that is no number. The s suffix on the NUL case keeps the bytes
    // after the NUL; as a plain literal it would end at the 1 and be a valid number.
    struct Case {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"1", 1},     {"-2.5", -2.5},       {".5", 0.5},    {"5.", 5},
        {"+4", 4},    {"1e3", 1000},        {"1E-2", 0.01}, {"007", 7},
        {"", {}},     {" 1", {}},           {"1 ", {}},     {"1\0junk"s, {}},
        {"0x10", {}}, {"0x1p3", {}},        {"inf", {}},    {"-infinity", {}},
        {"nan", {}},  {"1e", {}},           {"e3", {}},     {".", {}},
        {"-", {}},    {"+-1", {}},          {"1..2", {}},   {"1e400", {}},
        {"1,5", {}},  {"\xEF\xBC\x91", {}},
    };
    // The whole text must be used up, so spaces, units and a second point refuse it. Hexadecimal,
    // inf and nan are refused although the C library's strtod reads them, and 1e400 because it is
    // beyond a double.
    for (auto& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << "\"" << c.text << "\"";
    EXPECT_EQ(parseWhole("-12", -100, 100), -12);
    EXPECT_EQ(parseWhole("101", -100, 100), std::nullopt);
    // Even with the full range of long allowed, a number too big for long must give nothing, not
    // the nearest limit as strtol would.
    EXPECT_EQ(parseWhole("99999999999999999999999", LONG_MIN, LONG_MAX), std::nullopt);
    EXPECT_EQ(parseWhole("+-1", -100, 100), std::nullopt);
    EXPECT_EQ(parseWhole("1.0", -100, 100), std::nullopt);
}

TEST(ScriptTest, ParsesEveryCommand) {
    // One command to a line, with no blanks or comments, so the command at index n comes from line
    // n + 1; the checks below pick commands by that index.
    Script s = parseScript(
        "wait 0.5\nframes 3\ntap 1 2\ndown 3 4\nmove 5 6\nup 7 8\ndrag 0 0 10 20 0.25\n"
        "tap-node Sprite[file=UI/play.png]\ntilt 0.3 -0.1\nback\nbackground\nforeground\n"
        "screenshot out/shot.png\ndump tree.json\nexpect #12\nexpect-not Label[text=Game over]\n"
        "expect-scene HomeLayer\nquit\n");
    // The message is built only when the check fails, and so only when there is an error to read
    // from.
    ASSERT_FALSE(s.error) << s.error->line << ": " << s.error->message;
    std::vector<Op> ops;
    for (auto& c : s.commands) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<Op>{Op::Wait, Op::Frames, Op::Tap, Op::Down, Op::Move, Op::Up,
                                    Op::Drag, Op::TapNode, Op::Tilt, Op::Back, Op::Background,
                                    Op::Foreground, Op::Screenshot, Op::Dump, Op::Expect,
                                    Op::ExpectNot, Op::ExpectScene, Op::Quit}));
    // A drag keeps its numbers in the order written: start, end, then seconds.
    EXPECT_EQ(s.commands[6].numbers, (std::vector<double>{0, 0, 10, 20, 0.25}));
    EXPECT_EQ(s.commands[7].selector.file, "UI/play.png");
    EXPECT_EQ(s.commands[12].argument, "out/shot.png");
    EXPECT_EQ(s.commands[14].selector.tag, 12);
    // Inside the brackets a space belongs to the text, even without quotes.
    EXPECT_EQ(s.commands[15].selector.text, "Game over");
    EXPECT_EQ(s.commands[16].argument, "HomeLayer");
    EXPECT_EQ(s.commands[16].line, 17);
}

TEST(ScriptTest, ResizeTakesAFrameSizeAndRotateNothing) {
    Script s = parseScript("resize 2340x1080\nrotate\nresize 1X1\n");
    ASSERT_FALSE(s.error) << s.error->line << ": " << s.error->message;
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].op, Op::Resize);
    // The size is split into width and height and kept as two numbers, like the arguments of other
    // commands.
    EXPECT_EQ(s.commands[0].numbers, (std::vector<double>{2340, 1080}));
    EXPECT_EQ(s.commands[1].op, Op::Rotate);
    EXPECT_EQ(s.commands[2].numbers, (std::vector<double>{1, 1}));
}

TEST(ScriptTest, NodeGesturesTakeASelectorThenTheirNumbers) {
    // The selector comes first and may hold spaces inside its brackets, so the line cannot simply
    // be split at spaces. A question mark at the end of the command word sets ifPresent and leaves
    // the operation the same.
    Script s = parseScript(
        "drag-node GasBar 0 -200 0.6\n"
        "drag-node? Label[text=\"a b\"] -40 0 0.2\n"
        "turn-node WheelSprite 720 2\n"
        "tap-node? Sprite[file=UI/a.png]\n");
    ASSERT_FALSE(s.error) << s.error->line << ": " << s.error->message;
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[0].op, Op::DragNode);
    EXPECT_EQ(s.commands[0].selector.className, "GasBar");
    EXPECT_EQ(s.commands[0].numbers, (std::vector<double>{0, -200, 0.6}));
    EXPECT_FALSE(s.commands[0].ifPresent);
    EXPECT_EQ(s.commands[1].selector.text, "a b");  // a quoted text keeps its space
    EXPECT_EQ(s.commands[1].numbers, (std::vector<double>{-40, 0, 0.2}));
    EXPECT_TRUE(s.commands[1].ifPresent);
    EXPECT_EQ(s.commands[2].op, Op::TurnNode);
    EXPECT_EQ(s.commands[2].numbers, (std::vector<double>{720, 2}));
    EXPECT_EQ(s.commands[3].op, Op::TapNode);
    EXPECT_TRUE(s.commands[3].ifPresent);
    EXPECT_TRUE(touchPoints(s.commands[0]).empty());  // known only when it runs
}

TEST(ScriptTest, CommentsAreCutButTagsAndBracketsAreNot) {
    struct Case {
        const char* line;
        const char* kept;
    } cases[] = {
        {"# a whole-line comment", ""},
        {"wait 1   # then look", "wait 1   "},
        {"expect #5", "expect #5"},
        {"expect #-5 # negative tag", "expect #-5 "},
        {"expect Sprite#5", "expect Sprite#5"},
        {"expect [text=# 1]", "expect [text=# 1]"},
        {"expect [text=\"a ] # b\"] # c", "expect [text=\"a ] # b\"] "},
    };
    // A # followed by a number, negative or not, is a tag, and one inside brackets is text; the
    // others here start a comment. A quoted ] does not close the bracket, so the # after it is
    // still text. Spaces before a comment are left on.
    for (auto& c : cases) EXPECT_EQ(stripComment(c.line), c.kept) << c.line;
}

TEST(ScriptTest, BadLinesNameTheirLine) {
    using namespace std::string_literals;
    // A million digits make a line of 5 + 1000000 = 1000005 bytes, refused for its length before
    // the number matters.
    const std::string longNumber(1'000'000, '1');
    struct Case {
        std::string script;
        int line;
        const char* mentions;
    } cases[] = {
        {"wait 1\njump 3\n", 2, "unknown command \"jump\""},
        {"\n\ntap 1\n", 3, "tap X Y"},
        {"tap 1 two\n", 1, "\"two\" is not a number"},
        {"tap 1 2junk\n", 1, "\"2junk\" is not a number"},
        {"wait -1\n", 1, "SECONDS is 0 to 3600, not \"-1\""},
        {"wait nan\n", 1, "not a number"},
        {"wait 0x10\n", 1, "not a number"},
        // Numbers that would overflow a conversion or run for ever.
        {"wait 1e19\n", 1, "SECONDS is 0 to 3600"},
        {"wait 1e300\n", 1, "SECONDS is 0 to 3600"},
        {"wait 1e9\n", 1, "SECONDS is 0 to 3600"},
        {"wait 1e400\n", 1, "not a number"},
        {"drag 0 0 1 1 1e12\n", 1, "SECONDS is 0 to 3600"},
        {"drag 0 0 1e6 1 1\n", 1, "X2 is -100000 to 100000"},
        {"tap 0 -100001\n", 1, "Y is -100000 to 100000"},
        {"tilt 1000 0\n", 1, "AX is -100 to 100"},
        {"frames 1.5\n", 1, "whole number"},
        {"frames 216001\n", 1, "N is 0 to 216000"},
        {"drag 0 0 1 1\n", 1, "drag X1 Y1 X2 Y2 SECONDS"},
        {"back now\n", 1, "takes nothing"},
        {"expect\n", 1, "needs a selector"},
        {"expect Sprite[colour=red]\n", 1, "unknown key"},
        {"expect-scene Home Layer\n", 1, "one name"},
        {"screenshot shot.bmp\n", 1, ".png"},
        {"dump\n", 1, "file name"},
        {"offscreen-touches yes\n", 1, "on or off"},
        {"resize\n", 1, "resize wants WIDTHxHEIGHT"},
        {"resize 0x768\n", 1, "each 1 to 16384, not \"0x768\""},
        {"resize 1024 768\n", 1, "WIDTHxHEIGHT"},
        {"resize 16385x10\n", 1, "each 1 to 16384"},
        {"resize -5x10\n", 1, "WIDTHxHEIGHT"},
        {"rotate 90\n", 1, "takes nothing"},
        {"drag-node GasBar 0 -200\n", 1, "drag-node SELECTOR DX DY SECONDS"},
        {"drag-node 0 -200 1\n", 1, "drag-node SELECTOR DX DY SECONDS"},
        {"drag-node GasBar 0 -200 -1\n", 1, "SECONDS is 0 to 3600"},
        {"drag-node Gas[bar 0 -200 1\n", 1, "malformed"},
        {"turn-node WheelSprite 90\n", 1, "turn-node SELECTOR DEGREES SECONDS"},
        {"turn-node WheelSprite 1e9 1\n", 1, "DEGREES is -36000 to 36000"},
        {"expect? GasBar\n", 1, "unknown command \"expect?\""},
        // Bytes nobody can see.
        {"wait 1\0junk\n"s, 1, "a NUL byte at column 7"},
        {"wait 1\nscreenshot a\0.png\n"s, 2, "a NUL byte at column 13"},
        {"wait\x01 1\n", 1, "a control character \"\\x01\" at column 5"},
        {"wait 1\rtap 1 1\n", 1, "a control character \"\\r\""},
        {"wait 1\n\xEF\xBB\xBFwait 1\n", 2,
         "unknown command \"\\xEF\\xBB\\xBFwait\" (it starts with a UTF-8 byte-order mark"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFwait 1\n", 1, "byte-order mark"},
        // Huge input is refused without being echoed.
        {"wait " + longNumber + "\n", 1, "the line is 1000005 bytes long; at most 1024"},
        {"expect [text=" + std::string(900, 'a') + "\n", 1, "... (9"},
        {std::string(kMaxScriptBytes + 1, '\n'), 0, "at most 4194304 are read"},
    };
    for (auto& c : cases) {
        Script s = parseScript(c.script);
        std::string shown = c.script.substr(0, 60);
        // Stops here if there is no error, because the checks below read through it.
        ASSERT_TRUE(s.error) << shown;
        EXPECT_EQ(s.error->line, c.line) << shown;
        EXPECT_NE(s.error->message.find(c.mentions), std::string::npos)
            << shown << " -> " << s.error->message;
        EXPECT_LT(s.error->message.size(), 300u) << shown;
        // One bad line drops the whole script, even the good lines before it: "wait 1" then "jump
        // 3" leaves no commands, so a script cannot be half run.
        EXPECT_TRUE(s.commands.empty());
    }
}

TEST(ScriptTest, NumbersAtTheirBoundsAreFine) {
    // The limits themselves are allowed, one step inside values refused in the table above: 216000
    // frames pass where 216001 do not. Zero seconds is a valid wait and a valid drag.
    Script s = parseScript(
        "wait 3600\nframes 216000\ntap -100000 100000\ndrag 0 0 1 1 0\ntilt -100 100\nwait 0\n");
    ASSERT_FALSE(s.error) << s.error->line << ": " << s.error->message;
    EXPECT_EQ(s.commands.size(), 6u);
}

// A byte-order mark at the very start is how some editors save UTF-8; it
// is taken as nothing. Windows line ends are fine too.
TEST(ScriptTest, LeadingByteOrderMarkAndWindowsLineEndsAreAccepted) {
    // Only one mark is dropped, and only at the start; a second one, or one on a later line, is an
    // error. A carriage return likewise passes only as part of a line end.
    Script s = parseScript("\xEF\xBB\xBFwait 1\r\ntap 1 2\r\n# done\r\n");
    ASSERT_FALSE(s.error) << s.error->line << ": " << s.error->message;
    // The comment line makes no command, so three lines give two.
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].op, Op::Wait);
    EXPECT_EQ(s.commands[0].line, 1);
    EXPECT_EQ(s.commands[1].numbers, (std::vector<double>{1, 2}));
    // The stored text has lost its carriage return too, so it is the same whichever line ends the
    // file used.
    EXPECT_EQ(s.commands[1].text, "tap 1 2");
}

TEST(ScriptTest, OffscreenTouchesHoldFromTheirLineOn) {
    Script s = parseScript(
        "tap 1 1\noffscreen-touches on\ntap 2 2\ndrag 0 0 1 1 1\noffscreen-touches off\ntap 3 3\n");
    ASSERT_FALSE(s.error) << s.error->message;
    std::vector<bool> allowed;
    // The setting is stamped on each command as it is read, so a later switch does not change
    // earlier ones. Commands without touch points are left out of the list, which keeps the two
    // switch lines from adding entries.
    for (auto& c : s.commands)
        if (!touchPoints(c).empty()) allowed.push_back(c.offscreenTouches);
    EXPECT_EQ(allowed, (std::vector<bool>{false, true, true, false}));
    // The switch lines are commands themselves and take up indexes, which puts the drag at 3: tap,
    // switch, tap, drag. Its touch points are the two ends, without the seconds.
    EXPECT_EQ(touchPoints(s.commands[3]), (std::vector<engine::Vec2>{{0, 0}, {1, 1}}));
}

}  // namespace
}  // namespace firecrew
