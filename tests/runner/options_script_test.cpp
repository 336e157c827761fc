#include <gtest/gtest.h>

#include "app/runner/options.h"
#include "app/runner/script.h"

namespace firecrew {
namespace {

TEST(RunnerOptionsTest, ReadsEveryOption) {
    ParsedOptions p = parseOptions({"--headless", "--frame-size", "800x600", "--fullscreen", "--seed", "-7",
                                    "--resources", "res", "--config-dir", "cfg", "--storage", "pics", "--script",
                                    "-", "--events=ev.jsonl", "--max-seconds", "2.5"});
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
    EXPECT_FALSE(o.help);
}

TEST(RunnerOptionsTest, FrameSizeDefaultsByMode) {
    EXPECT_EQ(parseOptions({"--headless"}).options.effectiveFrameSize(), (engine::Size{1024, 768}));
    EXPECT_EQ(parseOptions({}).options.effectiveFrameSize(), (engine::Size{1280, 720}));
}

TEST(RunnerOptionsTest, RefusesBadCommandLinesWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frame-size", "0x768"}, "--frame-size"},
        {{"--frame-size", "big"}, "--frame-size"},
        {{"--frame-size", "1024x"}, "--frame-size"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--seed"}, "needs a value"},
        {{"--max-seconds", "-1"}, "--max-seconds"},
        {{"--max-seconds", "inf"}, "--max-seconds"},
        {{"--script", ""}, "--script"},
        {{"--headless=yes"}, "takes no value"},
        {{"--speed", "2"}, "--speed"},
        {{"stray"}, "stray"},
    };
    for (auto& c : cases) {
        ParsedOptions p = parseOptions(c.args);
        EXPECT_NE(p.error.find(c.mentions), std::string::npos) << c.args[0] << " -> " << p.error;
    }
}

TEST(ScriptTest, ParsesEveryCommand) {
    Script s = parseScript(
        "wait 0.5\nframes 3\ntap 1 2\ndown 3 4\nmove 5 6\nup 7 8\ndrag 0 0 10 20 0.25\n"
        "tap-node Sprite[file=UI/play.png]\ntilt 0.3 -0.1\nback\nbackground\nforeground\n"
        "screenshot out/shot.png\ndump tree.json\nexpect #12\nexpect-not Label[text=Game over]\n"
        "expect-scene HomeLayer\nquit\n");
    ASSERT_FALSE(s.error) << s.error->line << ": " << s.error->message;
    std::vector<Op> ops;
    for (auto& c : s.commands) ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<Op>{Op::Wait, Op::Frames, Op::Tap, Op::Down, Op::Move, Op::Up, Op::Drag,
                                    Op::TapNode, Op::Tilt, Op::Back, Op::Background, Op::Foreground,
                                    Op::Screenshot, Op::Dump, Op::Expect, Op::ExpectNot, Op::ExpectScene,
                                    Op::Quit}));
    EXPECT_EQ(s.commands[6].numbers, (std::vector<double>{0, 0, 10, 20, 0.25}));
    EXPECT_EQ(s.commands[7].selector.file, "UI/play.png");
    EXPECT_EQ(s.commands[12].argument, "out/shot.png");
    EXPECT_EQ(s.commands[14].selector.tag, 12);
    EXPECT_EQ(s.commands[15].selector.text, "Game over");
    EXPECT_EQ(s.commands[16].argument, "HomeLayer");
    EXPECT_EQ(s.commands[16].line, 17);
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
    for (auto& c : cases) EXPECT_EQ(stripComment(c.line), c.kept) << c.line;
}

TEST(ScriptTest, BadLinesNameTheirLine) {
    struct Case {
        const char* script;
        int line;
        const char* mentions;
    } cases[] = {
        {"wait 1\njump 3\n", 2, "unknown command"},
        {"\n\ntap 1\n", 3, "tap X Y"},
        {"tap 1 two\n", 1, "\"two\" is not a number"},
        {"wait -1\n", 1, ">= 0"},
        {"wait nan\n", 1, "not a number"},
        {"frames 1.5\n", 1, "whole number"},
        {"drag 0 0 1 1\n", 1, "drag X1 Y1 X2 Y2 SECONDS"},
        {"back now\n", 1, "takes nothing"},
        {"expect\n", 1, "needs a selector"},
        {"expect Sprite[colour=red]\n", 1, "unknown key"},
        {"expect-scene Home Layer\n", 1, "one name"},
        {"screenshot shot.bmp\n", 1, ".png"},
        {"dump\n", 1, "file name"},
    };
    for (auto& c : cases) {
        Script s = parseScript(c.script);
        ASSERT_TRUE(s.error) << c.script;
        EXPECT_EQ(s.error->line, c.line) << c.script;
        EXPECT_NE(s.error->message.find(c.mentions), std::string::npos) << c.script << " -> " << s.error->message;
        EXPECT_TRUE(s.commands.empty());
    }
}

}  // namespace
}  // namespace firecrew
