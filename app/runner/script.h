// The runner's script language: one command a line, coordinates in world
// points, times in seconds of game time. See docs/runner.md.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/harness/node_query.h"

namespace firecrew {

// The bounds of a script (docs/runner.md). Anything outside is refused
// before the game starts, so no command can run for ever or overflow.
constexpr size_t kMaxScriptBytes = 4 << 20;
constexpr size_t kMaxLineBytes = 1024;
constexpr double kMaxCommandSeconds = 3600;                              // wait, drag
constexpr long kMaxFrames = static_cast<long>(kMaxCommandSeconds) * 60;  // frames
constexpr double kMaxCoordinate = 100000;                                // |x|, |y| in world points
constexpr double kMaxTilt = 100;                                         // |ax|, |ay| in g
constexpr double kMaxTurnDegrees = 36000;                                // |degrees| of turn-node

enum class Op {
    Wait,              // wait S
    Frames,            // frames N
    Tap,               // tap X Y
    Down,              // down X Y
    Move,              // move X Y
    Up,                // up X Y
    Drag,              // drag X1 Y1 X2 Y2 S
    TapNode,           // tap-node SELECTOR
    DragNode,          // drag-node SELECTOR DX DY S
    TurnNode,          // turn-node SELECTOR DEGREES S
    Tilt,              // tilt AX AY
    Back,              // back
    Background,        // background
    Foreground,        // foreground
    Resize,            // resize WxH
    Rotate,            // rotate
    Screenshot,        // screenshot FILE.png
    Dump,              // dump FILE.json
    Expect,            // expect SELECTOR
    ExpectNot,         // expect-not SELECTOR
    ExpectScene,       // expect-scene NAME
    OffscreenTouches,  // offscreen-touches on|off
    Quit,              // quit
};

struct Command {
    Op op;
    int line = 0;                 // 1-based, for messages
    std::string text;             // the line as written (without comment)
    std::vector<double> numbers;  // coordinates, seconds, frame count, frame width and height
    std::string argument;         // file name, scene name, on/off
    engine::Selector selector;    // tap-node, drag-node, turn-node, expect, expect-not
    // tap-node?, drag-node?, turn-node?: a node that is not there is no failure.
    bool ifPresent = false;
    // Touches outside the visible area are allowed at this line (an
    // "offscreen-touches on" above it).
    bool offscreenTouches = false;
};

struct ScriptError {
    int line = 0;  // 0: the script as a whole (too large)
    std::string message;
};

struct Script {
    std::vector<Command> commands;
    std::optional<ScriptError> error;  // the first bad line; commands then empty
};

// The whole script is checked before anything runs. Pure: text in, commands
// or the first error out; any bytes at all are safe to pass.
Script parseScript(const std::string& text);

// The line without its comment. A comment starts at a '#' at the start of
// the line or after a space, unless it is a tag (#12, #-3); a '#' inside
// [...] is text.
std::string stripComment(const std::string& line);

// The points a touch command puts a finger on, as written (tap, down, move,
// up: one; drag: its two ends, the path between is a straight line). Empty
// for every other command, tap-node, drag-node and turn-node included: their
// points are known only when they run.
std::vector<engine::Vec2> touchPoints(const Command& command);

}  // namespace firecrew
