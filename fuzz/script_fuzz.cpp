// Any bytes as a runner script: the parser must answer with commands or with
// one short error naming a line, never crash, and never hand on a number
// outside the script's bounds.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/runner/script.h"

// Runs one input through the parser and aborts on any broken promise; the fuzzer records the abort
// as a finding. A script is judged either by its error or by its commands, never both.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    firecrew::Script script = firecrew::parseScript(text);
    // Counts from 1 because text without a newline is still one line: "a\nb" gives 2, and "a\n"
    // also gives 2, its last line being empty.
    const long lines = 1 + static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    if (script.error) {
        // A failed parse must hand on no commands, not even those read before the bad line.
        if (!script.commands.empty()) std::abort();
        if (script.error->line < 0 || script.error->line > lines || script.error->message.empty())
            std::abort();
        // Bad input is quoted shortened, never echoed whole.
        if (script.error->message.size() > 400) std::abort();
        return 0;
    }
    auto within = [](double n, double lo, double hi) {
        return std::isfinite(n) && n >= lo && n <= hi;
    };
    using namespace firecrew;
    int previous = 0;
    for (const firecrew::Command& c : script.commands) {
        if (c.line <= previous || c.line > lines) std::abort();
        previous = c.line;
        // Checked ahead of the switch so that it also covers the ops that end in its default case.
        for (double n : c.numbers) {
            if (!std::isfinite(n)) std::abort();
        }
        const auto& n = c.numbers;
        bool ok = true;
        switch (c.op) {
            case Op::Wait:
                // The size test comes first in each case, so a short list fails before it is
                // indexed.
                ok = n.size() == 1 && within(n[0], 0, kMaxCommandSeconds);
                break;
            case Op::Frames:
                ok = n.size() == 1 && within(n[0], 0, static_cast<double>(kMaxFrames));
                break;
            case Op::Tilt:
                ok = n.size() == 2 && within(n[0], -kMaxTilt, kMaxTilt) &&
                     within(n[1], -kMaxTilt, kMaxTilt);
                break;
            case Op::Tap:
            case Op::Down:
            case Op::Move:
            case Op::Up:
                ok = n.size() == 2 && within(n[0], -kMaxCoordinate, kMaxCoordinate) &&
                     within(n[1], -kMaxCoordinate, kMaxCoordinate);
                break;
            case Op::Drag:
                // Four coordinates, then the seconds in n[4]. The loop stops at the first
                // coordinate out of range, so a later good one can't reset ok.
                ok = n.size() == 5 && within(n[4], 0, kMaxCommandSeconds);
                for (size_t i = 0; ok && i < 4; ++i)
                    ok = within(n[i], -kMaxCoordinate, kMaxCoordinate);
                break;
            case Op::DragNode:
                ok = n.size() == 3 && within(n[0], -kMaxCoordinate, kMaxCoordinate) &&
                     within(n[1], -kMaxCoordinate, kMaxCoordinate) &&
                     within(n[2], 0, kMaxCommandSeconds);
                break;
            case Op::TurnNode:
                ok = n.size() == 2 && within(n[0], -kMaxTurnDegrees, kMaxTurnDegrees) &&
                     within(n[1], 0, kMaxCommandSeconds);
                break;
            default:
                break;
        }
        if (!ok) std::abort();
    }
    return 0;
}
