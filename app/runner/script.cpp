#include "app/runner/script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace firecrew {
namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

struct Shape {
    Op op;
    enum Kind { Numbers, Selector, Word, File, Nothing } kind;
    int count = 0;  // how many numbers
};

const std::map<std::string, Shape>& commandTable() {
    static const std::map<std::string, Shape> table = {
        {"wait", {Op::Wait, Shape::Numbers, 1}},
        {"frames", {Op::Frames, Shape::Numbers, 1}},
        {"tap", {Op::Tap, Shape::Numbers, 2}},
        {"down", {Op::Down, Shape::Numbers, 2}},
        {"move", {Op::Move, Shape::Numbers, 2}},
        {"up", {Op::Up, Shape::Numbers, 2}},
        {"drag", {Op::Drag, Shape::Numbers, 5}},
        {"tap-node", {Op::TapNode, Shape::Selector}},
        {"tilt", {Op::Tilt, Shape::Numbers, 2}},
        {"back", {Op::Back, Shape::Nothing}},
        {"background", {Op::Background, Shape::Nothing}},
        {"foreground", {Op::Foreground, Shape::Nothing}},
        {"screenshot", {Op::Screenshot, Shape::File}},
        {"dump", {Op::Dump, Shape::File}},
        {"expect", {Op::Expect, Shape::Selector}},
        {"expect-not", {Op::ExpectNot, Shape::Selector}},
        {"expect-scene", {Op::ExpectScene, Shape::Word}},
        {"quit", {Op::Quit, Shape::Nothing}},
    };
    return table;
}

bool endsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i]) return false;
    }
    return true;
}

// Fills `command` from the words after the command name, or says what is wrong.
std::string parseArguments(const std::string& name, const Shape& shape, const std::string& rest, Command& command) {
    switch (shape.kind) {
        case Shape::Nothing:
            if (!rest.empty()) return name + " takes nothing after it";
            return {};
        case Shape::Numbers: {
            std::istringstream words(rest);
            std::string word;
            while (words >> word) {
                double n;
                if (!parseNumber(word, n)) return "\"" + word + "\" is not a number";
                command.numbers.push_back(n);
            }
            if (static_cast<int>(command.numbers.size()) != shape.count) {
                static const std::map<std::string, std::string> forms = {
                    {"wait", "wait SECONDS"}, {"frames", "frames N"},        {"tap", "tap X Y"},
                    {"down", "down X Y"},     {"move", "move X Y"},          {"up", "up X Y"},
                    {"tilt", "tilt AX AY"},   {"drag", "drag X1 Y1 X2 Y2 SECONDS"},
                };
                return "expected " + forms.at(name);
            }
            if (command.op == Op::Wait && command.numbers[0] < 0) return "wait needs seconds >= 0";
            if (command.op == Op::Drag && command.numbers[4] < 0) return "drag needs seconds >= 0";
            if (command.op == Op::Frames) {
                double n = command.numbers[0];
                if (n < 0 || n != std::floor(n) || n > 1e7) return "frames needs a whole number >= 0";
            }
            return {};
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
            if (rest.empty() || rest.find_first_of(" \t") != std::string::npos) return name + " needs one name";
            command.argument = rest;
            return {};
        case Shape::File:
            if (rest.empty()) return name + " needs a file name";
            if (command.op == Op::Screenshot && !endsWith(rest, ".png") && !endsWith(rest, ".jpg") &&
                !endsWith(rest, ".jpeg")) {
                return "screenshot writes .png (or .jpg), not \"" + rest + "\"";
            }
            command.argument = rest;
            return {};
    }
    return {};
}

}  // namespace

std::string stripComment(const std::string& line) {
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"' && depth > 0) quoted = !quoted;
        if (quoted) continue;
        if (c == '[') ++depth;
        if (c == ']' && depth > 0) --depth;
        if (c != '#' || depth > 0) continue;
        bool startsWord = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
        if (!startsWord) continue;
        char next = i + 1 < line.size() ? line[i + 1] : '\0';
        bool isTag = std::isdigit(static_cast<unsigned char>(next)) || next == '-';
        if (!isTag) return line.substr(0, i);
    }
    return line;
}

Script parseScript(const std::string& text) {
    Script script;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        std::string line = trim(stripComment(raw));
        if (line.empty()) continue;
        size_t space = line.find_first_of(" \t");
        std::string name = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : trim(line.substr(space));
        auto it = commandTable().find(name);
        if (it == commandTable().end()) {
            script.commands.clear();
            script.error = ScriptError{number, "unknown command \"" + name + "\""};
            return script;
        }
        Command command;
        command.op = it->second.op;
        command.line = number;
        command.text = line;
        if (std::string error = parseArguments(name, it->second, rest, command); !error.empty()) {
            script.commands.clear();
            script.error = ScriptError{number, error};
            return script;
        }
        script.commands.push_back(std::move(command));
    }
    return script;
}

}  // namespace firecrew
