// The settings store two ways. The input's last byte picks one:
//  even: the rest is a settings file as found on disk. It is read; unless it
//        was corrupt nothing may be lost by a save and a reload, and a flush
//        without changes must leave it byte for byte as found.
//  odd:  the rest is a list of entries to store (key, type, value). After a
//        save and a fresh load every one must read back exactly.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <variant>

#include "engine/core/log.h"
#include "engine/core/user_defaults.h"

namespace {

std::string gDir;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "settings fuzz: %s\n", what);
        std::abort();
    }
}

void relaunch(engine::UserDefaults& d) {
    d.setDirectory(gDir);
}

void readFound(engine::UserDefaults& d, const std::string& text) {
    { std::ofstream(d.filePath(), std::ios::binary | std::ios::trunc) << text; }
    relaunch(d);
    const bool corrupt = d.loadedCorruptFile();
    const bool sound = d.boolForKey("sound", true);
    const int best = d.intForKey("best", 7);
    const std::string name = d.stringForKey("name", "none");
    check(d.flush(), "a flush without changes failed");
    check(readFile(d.filePath()) == text, "a flush without changes touched the file");

    // A real change is saved; what was read before comes back with it.
    d.setFloat("fuzz-marker", 0.25f);
    check(d.flush(), "saving a change failed");
    relaunch(d);
    check(!d.loadedCorruptFile(), "a file we wrote reads as corrupt");
    check(d.floatForKey("fuzz-marker") == 0.25f, "the change was lost");
    if (!corrupt) {
        check(d.boolForKey("sound", true) == sound, "a bool changed over a save");
        check(d.intForKey("best", 7) == best, "an int changed over a save");
        check(d.stringForKey("name", "none") == name, "a string changed over a save");
    }
}

using Stored = std::variant<bool, int, float, std::string>;

void storeAndReload(engine::UserDefaults& d, FuzzedDataProvider& in) {
    ::unlink(d.filePath().c_str());
    relaunch(d);
    std::map<std::string, Stored> expected;
    while (in.remaining_bytes() > 0 && expected.size() < 64) {
        std::string key = in.ConsumeRandomLengthString(32);
        if (key.empty()) continue;  // refused by the store as a misuse
        switch (in.ConsumeIntegralInRange(0, 4)) {
            case 0: {
                bool v = in.ConsumeBool();
                d.setBool(key, v);
                expected[key] = v;
                break;
            }
            case 1: {
                int v = in.ConsumeIntegral<int>();
                d.setInt(key, v);
                expected[key] = v;
                break;
            }
            case 2: {
                float v = in.ConsumeFloatingPoint<float>();
                d.setFloat(key, v);
                if (std::isfinite(v)) expected[key] = v;  // others are refused and logged
                break;
            }
            case 3: {
                std::string v = in.ConsumeRandomLengthString(64);
                d.setString(key, v);
                expected[key] = v;
                break;
            }
            default:
                d.removeKey(key);
                expected.erase(key);
        }
    }
    check(d.flush(), "saving failed");
    relaunch(d);
    check(!d.loadedCorruptFile(), "a file we wrote reads as corrupt");
    for (const auto& [key, value] : expected) {
        check(d.hasKey(key), "a stored key is gone");
        if (auto* b = std::get_if<bool>(&value))
            check(d.boolForKey(key, !*b) == *b, "a bool came back changed");
        if (auto* i = std::get_if<int>(&value))
            check(d.intForKey(key, ~*i) == *i, "an int came back changed");
        if (auto* f = std::get_if<float>(&value))
            check(d.floatForKey(key, NAN) == *f, "a float came back changed");
        if (auto* s = std::get_if<std::string>(&value)) {
            check(d.stringForKey(key, *s + "x") == *s, "a string came back changed");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogToStderr(false);
    engine::setMisuseAsserts(false);
    // In memory where there is a RAM disk: every save ends in an fsync.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/firecrew-settings-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    gDir = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    engine::UserDefaults& d = engine::UserDefaults::shared();
    const bool found = (data[size - 1] & 1) == 0;
    if (found) {
        readFound(d, std::string(reinterpret_cast<const char*>(data), size - 1));
    } else {
        FuzzedDataProvider in(data, size - 1);
        storeAndReload(d, in);
    }
    return 0;
}
