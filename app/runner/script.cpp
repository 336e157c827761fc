/*
 * Turns the text of a script into a list of commands, or into the first error with its line
 * number. parseScript walks the text line by line, cuts off the comment, looks the first word up
 * in commandTable and hands the rest to parseArguments, which picks its checks by the entry's
 * Shape. The helpers that can refuse a line return a message, and an empty string from them means
 * success. Numbers are stored in the order of the table's slots, and touchPoints later reads them
 * back by position, so the two must change together.
 */
#include "app/runner/script.h"

#include <cctype>
#include <cmath>
#include <map>

#include "app/runner/numbers.h"
#include "app/runner/options.h"
#include "engine/core/quote.h"

namespace firecrew {

using engine::quoteForMessage;
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Takes off spaces and tabs only. A line of nothing else comes back empty, which parseScript
// relies on to skip it.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Runs of blanks count as one separator, so no word is ever empty. Quotes mean nothing here, so a
// quoted text with spaces falls into several words.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t b = s.find_first_not_of(" \t", i);
        if (b == std::string::npos) break;
        size_t e = s.find_first_of(" \t", b);
        if (e == std::string::npos) e = s.size();
        out.push_back(s.substr(b, e - b));
        i = e;
    }
    return out;
}

// One number a command takes, with its bounds.
struct Slot {
    const char* name;
    // Both ends are allowed values.
    double low, high;
    bool whole = false;
};

const Slot kX{"X", -kMaxCoordinate, kMaxCoordinate};
const Slot kY{"Y", -kMaxCoordinate, kMaxCoordinate};
const Slot kSeconds{"SECONDS", 0, kMaxCommandSeconds};

// `kind` picks the branch of parseArguments. `slots` matters only to Numbers and SelectorNumbers,
// and its order is the order in Command::numbers.
struct Shape {
    Op op;
    // SelectorNumbers: a selector, then the slots' numbers as the last words.
    enum Kind { Numbers, Selector, SelectorNumbers, Word, File, Switch, FrameSize, Nothing } kind;
    std::vector<Slot> slots = {};
};

// The table is built once, on the first call. Names are matched exactly, case included, and stand
// here without the '?' form, which parseScript takes off before the lookup.
const std::map<std::string, Shape>& commandTable() {
    static const std::map<std::string, Shape> table = {
        {"wait", {Op::Wait, Shape::Numbers, {kSeconds}}},
        {"frames", {Op::Frames, Shape::Numbers, {{"N", 0, static_cast<double>(kMaxFrames), true}}}},
        {"tap", {Op::Tap, Shape::Numbers, {kX, kY}}},
        {"down", {Op::Down, Shape::Numbers, {kX, kY}}},
        {"move", {Op::Move, Shape::Numbers, {kX, kY}}},
        {"up", {Op::Up, Shape::Numbers, {kX, kY}}},
        {"drag",
         {Op::Drag,
          Shape::Numbers,
          {{"X1", kX.low, kX.high},
           {"Y1", kY.low, kY.high},
           {"X2", kX.low, kX.high},
           {"Y2", kY.low, kY.high},
           kSeconds}}},
        {"tap-node", {Op::TapNode, Shape::Selector}},
        {"drag-node",
         {Op::DragNode,
          Shape::SelectorNumbers,
          {{"DX", kX.low, kX.high}, {"DY", kY.low, kY.high}, kSeconds}}},
        {"turn-node",
         {Op::TurnNode,
          Shape::SelectorNumbers,
          {{"DEGREES", -kMaxTurnDegrees, kMaxTurnDegrees}, kSeconds}}},
        {"tilt",
         {Op::Tilt, Shape::Numbers, {{"AX", -kMaxTilt, kMaxTilt}, {"AY", -kMaxTilt, kMaxTilt}}}},
        {"back", {Op::Back, Shape::Nothing}},
        {"background", {Op::Background, Shape::Nothing}},
        {"foreground", {Op::Foreground, Shape::Nothing}},
        {"resize", {Op::Resize, Shape::FrameSize}},
        {"rotate", {Op::Rotate, Shape::Nothing}},
        {"screenshot", {Op::Screenshot, Shape::File}},
        {"dump", {Op::Dump, Shape::File}},
        {"expect", {Op::Expect, Shape::Selector}},
        {"expect-not", {Op::ExpectNot, Shape::Selector}},
        {"expect-scene", {Op::ExpectScene, Shape::Word}},
        {"offscreen-touches", {Op::OffscreenTouches, Shape::Switch}},
        {"quit", {Op::Quit, Shape::Nothing}},
    };
    return table;
}

// Only `s` is lowered, so `tail` must be given in lower case: "A.PNG" ends with ".png", but
// nothing ends with ".PNG". The cast is needed because tolower is undefined for negative char
// values.
bool endsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    }
    return true;
}

// Writes a bound without the six decimals of to_string: 3600 goes from "3600.000000" to "3600." to
// "3600". The decimal point stops the erasing, so the zeros of the whole part stay.
std::string bound(double n) {
    std::string s = std::to_string(n);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

// Builds the usage text for a wrong word count, such as "drag-node SELECTOR DX DY SECONDS".
std::string form(const std::string& name, const Shape& shape) {
    std::string out = name;
    if (shape.kind == Shape::SelectorNumbers) out += " SELECTOR";
    for (const Slot& slot : shape.slots) out += std::string(" ") + slot.name;
    return out;
}

// Fills `command.numbers` from `given`, one word a slot, or says what is wrong.
std::string parseSlots(const std::string& name, const Shape& shape,
                       const std::vector<std::string>& given, Command& command) {
    // Indexes the slots by word, so the caller must have made sure there are no more words than
    // slots.
    for (size_t i = 0; i < given.size(); ++i) {
        const Slot& slot = shape.slots[i];
        auto n = parseDecimal(given[i]);
        if (!n) return quoteForMessage(given[i]) + " is not a number";
        // Tested before the range, so "frames 2.5" is told about the whole number and not about
        // the bounds.
        if (slot.whole && *n != std::floor(*n)) {
            return name + " needs a whole number " + slot.name + ", not " +
                   quoteForMessage(given[i]);
        }
        if (*n < slot.low || *n > slot.high) {
            return std::string(slot.name) + " is " + bound(slot.low) + " to " + bound(slot.high) +
                   ", not " + quoteForMessage(given[i]);
        }
        command.numbers.push_back(*n);
    }
    return {};
}

// Fills `command` from the words after the command name, or says what is wrong.
std::string parseArguments(const std::string& name, const Shape& shape, const std::string& rest,
                           Command& command) {
    switch (shape.kind) {
        case Shape::Nothing:
            if (!rest.empty()) return name + " takes nothing after it";
            return {};
        case Shape::SelectorNumbers: {
            // The numbers are the last words, so a quoted text in the
            // selector may hold spaces.
            std::vector<std::string> all = words(rest);
            // The extra word is the selector, which needs at least one. This check also guarantees
            // that each cut below finds a blank to cut at.
            if (all.size() < shape.slots.size() + 1) return "expected " + form(name, shape);
            std::vector<std::string> given(all.end() - static_cast<long>(shape.slots.size()),
                                           all.end());
            // The selector is cut out of the original text and not joined again from `all`, so
            // runs of spaces inside it survive. With three slots, "A  B 10 -5 2" loses one word a
            // turn and ends as "A  B".
            std::string head = rest;
            for (size_t i = 0; i < shape.slots.size(); ++i)
                head = trim(head.substr(0, head.find_last_of(" \t")));
            // The numbers are checked first, so when both they and the selector are wrong, the
            // message is about the number.
            if (std::string error = parseSlots(name, shape, given, command); !error.empty())
                return error;
            std::string error;
            auto selector = engine::parseSelector(head, &error);
            if (!selector) return error;
            command.selector = *selector;
            return {};
        }
        case Shape::Numbers: {
            std::vector<std::string> given = words(rest);
            if (given.size() != shape.slots.size()) return "expected " + form(name, shape);
            return parseSlots(name, shape, given, command);
        }
        case Shape::Selector: {
            if (rest.empty()) return name + " needs a selector";
            std::string error;
            auto selector = engine::parseSelector(rest, &error);
            if (!selector) return error;
            command.selector = *selector;
            return {};
        }
        case Shape::Word:
            if (rest.empty() || rest.find_first_of(" \t") != std::string::npos)
                return name + " needs one name";
            command.argument = rest;
            return {};
        case Shape::FrameSize: {
            auto size = parseFrameSize(rest);
            if (!size)
                return name + " wants WIDTHxHEIGHT in pixels, each 1 to " +
                       std::to_string(kMaxFrameSide) + ", not " + quoteForMessage(rest);
            // Width first, then height. This shape has no slots, so parseFrameSize alone decides
            // which sizes pass.
            command.numbers = {size->width, size->height};
            return {};
        }
        case Shape::Switch:
            if (rest != "on" && rest != "off") return name + " takes on or off";
            command.argument = rest;
            return {};
        case Shape::File:
            if (rest.empty()) return name + " needs a file name";
            // Only screenshot is held to an extension; dump takes any name that is not empty. The
            // name is the whole rest of the line, so it may hold spaces.
            if (command.op == Op::Screenshot && !endsWith(rest, ".png") &&
                !endsWith(rest, ".jpg") && !endsWith(rest, ".jpeg")) {
                return "screenshot writes .png (or .jpg), not " + quoteForMessage(rest);
            }
            command.argument = rest;
            return {};
    }
    return {};
}

// Bytes a script line may not hold: they are invisible in a terminal and
// would be cut off by the C functions a file name goes to.
std::string badByte(const std::string& line) {
    // Bytes from 0x80 up pass, so UTF-8 text is accepted. The column counts bytes from 1, not
    // characters, and so runs ahead of what an editor shows after a non-ASCII letter.
    for (size_t i = 0; i < line.size(); ++i) {
        auto c = static_cast<unsigned char>(line[i]);
        if (c == '\t' || (c >= 0x20 && c != 0x7f)) continue;
        std::string column = std::to_string(i + 1);
        if (c == 0) return "a NUL byte at column " + column;
        return "a control character " + quoteForMessage(line.substr(i, 1)) + " at column " + column;
    }
    return {};
}

}  // namespace

// One pass that tracks bracket depth and, inside brackets only, quotes. "tap 1 2 # note" becomes
// "tap 1 2 ", with the trailing space left for the caller to trim. After a '[' or a quote that is
// never closed, the rest of the line counts as text.
std::string stripComment(const std::string& line) {
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"' && depth > 0) quoted = !quoted;
        // Brackets within quotes are skipped too, so a quoted ']' does not end the selector's
        // brackets.
        if (quoted) continue;
        if (c == '[') ++depth;
        if (c == ']' && depth > 0) --depth;
        if (c != '#' || depth > 0) continue;
        bool startsWord = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
        if (!startsWord) continue;
        // A '#' as the last character gets '\0' here, which is no tag, so it starts an empty
        // comment.
        char next = i + 1 < line.size() ? line[i + 1] : '\0';
        bool isTag = std::isdigit(static_cast<unsigned char>(next)) || next == '-';
        if (!isTag) return line.substr(0, i);
    }
    return line;
}

Script parseScript(const std::string& text) {
    Script script;
    // Drops the commands gathered so far, so a caller never sees half a script next to an error.
    auto fail = [&](int line, std::string message) {
        script.commands.clear();
        script.error = ScriptError{line, std::move(message)};
        return script;
    };
    if (text.size() > kMaxScriptBytes) {
        return fail(0, "the script is " + std::to_string(text.size()) + " bytes; at most " +
                           std::to_string(kMaxScriptBytes) + " are read");
    }
    // Editors on some systems start a UTF-8 file with a byte-order mark; it
    // means nothing here.
    size_t pos = std::string_view(text).substr(0, kByteOrderMark.size()) == kByteOrderMark
                     ? kByteOrderMark.size()
                     : 0;
    // Carries the switch from line to line; a script starts with it off.
    bool offscreen = false;
    int number = 0;
    while (pos < text.size()) {
        size_t newline = text.find('\n', pos);
        size_t end = newline == std::string::npos ? text.size() : newline;
        std::string raw = text.substr(pos, end - pos);
        // For a last line without a newline this lands one past the size, which ends the loop.
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches the one in an
        // editor.
        ++number;
        // Accepts CRLF line ends. Just one '\r' is removed, and badByte refuses any other in the
        // line.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.size() > kMaxLineBytes) {
            return fail(number, "the line is " + std::to_string(raw.size()) +
                                    " bytes long; at most " + std::to_string(kMaxLineBytes) +
                                    " are allowed");
        }
        // Runs on the raw line, so a control character inside a comment is refused as well.
        if (std::string bad = badByte(raw); !bad.empty()) return fail(number, bad);
        std::string line = trim(stripComment(raw));
        if (line.empty()) continue;
        size_t space = line.find_first_of(" \t");
        std::string name = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : trim(line.substr(space));
        // tap-node?, drag-node? and turn-node? pass over a line whose node is
        // not there (a piece that may already have done its job).
        bool ifPresent = false;
        // Just these three names may carry the '?'. On any other it stays part of the name, and
        // the lookup fails as an unknown command.
        if (name == "tap-node?" || name == "drag-node?" || name == "turn-node?") {
            ifPresent = true;
            name.pop_back();
        }
        auto it = commandTable().find(name);
        if (it == commandTable().end()) {
            std::string message = "unknown command " + quoteForMessage(name);
            if (name.rfind(kByteOrderMark, 0) == 0) {
                message +=
                    " (it starts with a UTF-8 byte-order mark, which only the first line may have)";
            }
            return fail(number, message);
        }
        Command command;
        command.op = it->second.op;
        command.line = number;
        // Keeps the '?' that was taken off `name`, as well as the spacing between the words.
        command.text = line;
        command.ifPresent = ifPresent;
        if (std::string error = parseArguments(name, it->second, rest, command); !error.empty()) {
            return fail(number, error);
        }
        // Set before the copy below, so the switch's own line already has the new state, as does
        // each command after it until the next switch.
        if (command.op == Op::OffscreenTouches) offscreen = command.argument == "on";
        command.offscreenTouches = offscreen;
        script.commands.push_back(std::move(command));
    }
    return script;
}

// Expects a command filled by parseScript, since `numbers` is indexed without a check. For "drag
// 10 20 30 40 1.5", point(0) is (10, 20) and point(2) is (30, 40); the seconds in numbers[4] are
// not used.
std::vector<engine::Vec2> touchPoints(const Command& command) {
    auto point = [&](size_t i) {
        return engine::Vec2{static_cast<float>(command.numbers[i]),
                            static_cast<float>(command.numbers[i + 1])};
    };
    switch (command.op) {
        case Op::Tap:
        case Op::Down:
        case Op::Move:
        case Op::Up:
            return {point(0)};
        case Op::Drag:
            return {point(0), point(2)};
        default:
            return {};
    }
}

}  // namespace firecrew
