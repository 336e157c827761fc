// The runner's script language: one command a line, coordinates in world
// points, times in seconds of game time. See docs/runner.md.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/harness/node_query.h"

namespace firecrew {

enum class Op {
    Wait,         // wait S
    Frames,       // frames N
    Tap,          // tap X Y
    Down,         // down X Y
    Move,         // move X Y
    Up,           // up X Y
    Drag,         // drag X1 Y1 X2 Y2 S
    TapNode,      // tap-node SELECTOR
    Tilt,         // tilt AX AY
    Back,         // back
    Background,   // background
    Foreground,   // foreground
    Screenshot,   // screenshot FILE.png
    Dump,         // dump FILE.json
    Expect,       // expect SELECTOR
    ExpectNot,    // expect-not SELECTOR
    ExpectScene,  // expect-scene NAME
    Quit,         // quit
};

struct Command {
    Op op;
    int line = 0;                 // 1-based, for messages
    std::string text;             // the line as written (without comment)
    std::vector<double> numbers;  // coordinates, seconds, frame count
    std::string argument;         // file name or scene name
    engine::Selector selector;    // tap-node, expect, expect-not
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<Command> commands;
    std::optional<ScriptError> error;  // the first bad line; commands then empty
};

// The whole script is checked before anything runs.
Script parseScript(const std::string& text);

// The line without its comment. A comment starts at a '#' at the start of
// the line or after a space, unless it is a tag (#12, #-3); a '#' inside
// [...] is text.
std::string stripComment(const std::string& line);

}  // namespace firecrew
