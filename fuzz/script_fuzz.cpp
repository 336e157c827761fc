// Any bytes as a runner script: the parser must answer with commands or with
// one error naming a line, never crash, and never hand on a number that is
// not finite.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/runner/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    firecrew::Script script = firecrew::parseScript(text);
    const long lines = 1 + static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    if (script.error) {
        if (!script.commands.empty()) std::abort();
        if (script.error->line < 1 || script.error->line > lines || script.error->message.empty()) std::abort();
        return 0;
    }
    int previous = 0;
    for (const firecrew::Command& c : script.commands) {
        if (c.line <= previous || c.line > lines) std::abort();
        previous = c.line;
        for (double n : c.numbers) {
            if (!std::isfinite(n)) std::abort();
        }
    }
    return 0;
}
