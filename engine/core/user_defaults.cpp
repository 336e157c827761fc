/*
 * Keeps typed settings in memory as text and moves them to and from one escaped text file. Loading
 * is lazy: a lookup or a change first makes sure the file has been read, and choosing another
 * directory drops what is held so that the next use reads again. Changes touch memory only and
 * mark the store dirty, so nothing reaches the disk until flush is called. A running byte count,
 * built up by the load and adjusted by each change, lets a setter refuse an entry that would make
 * the file too large to read back. The escaping and the parsing below mirror each other and have
 * to change together.
 */
#include "engine/core/user_defaults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/core/checked_file.h"
#include "engine/core/log.h"
#include "engine/core/quote.h"

namespace engine {
namespace {

constexpr const char* kFileName = "settings.txt";
// Begins with '#', so load skips it like a comment and does not check it. Its length plus a
// newline is where the byte count starts.
constexpr const char* kHeader = "# firecrew settings 1";

std::string defaultDirectory() {
    // A variable that is set but empty counts as unset; otherwise the path would start at the root
    // directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/firecrew";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/firecrew";
    return ".";
}

std::string escape(const std::string& s, bool isKey) {
    std::string out;
    // A line starting with '#' is a comment, so a key may not start with one.
    if (isKey && !s.empty() && s[0] == '#') out += '\\';
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            // Only a key needs this escape: the reader ends the key at the first unescaped '=',
            // and what follows the type is read to the end of the line. The key a=b is written
            // a\=b, while the value a=b stays as it is.
            case '=':
                if (isKey) {
                    out += "\\=";
                    break;
                }
                [[fallthrough]];
            default:
                out += c;
        }
    }
    return out;
}

// Reads one escaped run up to `stop` (or the end when stop is 0; a raw NUL
// byte is then text, as older files may hold one). Returns false on a bad
// escape. `pos` ends on the stop character.
bool unescape(const std::string& s, size_t& pos, char stop, std::string& out) {
    // An escaped stop character does not end the run, because the backslash branch consumes both
    // characters before this test sees the second. Reaching the end without finding `stop` still
    // returns true, so the caller compares `pos` with the size to tell the two apart.
    while (pos < s.size() && (stop == 0 || s[pos] != stop)) {
        char c = s[pos++];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A lone backslash at the end of the line has nothing to escape.
        if (pos >= s.size()) return false;
        switch (s[pos++]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '=':
                out += '=';
                break;
            case '0':
                out += '\0';
                break;
            case '#':
                out += '#';
                break;
            default:
                return false;
        }
    }
    return true;
}

// Takes only what fits a 32-bit int, even where long is wider: 3000000000 may parse without an
// error but is above 2147483647 and is refused. A number too large for long itself sets errno,
// which is why errno is cleared first.
bool parseInt(const std::string& text, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    // The whole text: a NUL byte inside must not end the number early.
    return errno == 0 && end == text.c_str() + text.size() && out >= INT32_MIN && out <= INT32_MAX;
}

bool parseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // An overflow such as 1e999 parses to infinity, and "nan" and "inf" are words strtof accepts;
    // the finite test turns them all away.
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// Run on each line at load, so that a value that does not fit its type counts as a bad line there
// instead of surfacing later in a getter. An unknown type letter is bad too.
bool validValue(char type, const std::string& text) {
    long i;
    float f;
    switch (type) {
        case 'b':
            return text == "0" || text == "1";
        case 'i':
            return parseInt(text, i);
        case 'f':
            return parseFloat(text, f);
        case 's':
            return true;
        default:
            return false;
    }
}

// mkdir -p. True when the directory exists at the end.
bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return true;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // The search starts one past the last slash, so the leading slash of an absolute path is
        // stepped over. For /a/b the loop makes /a, then /a/b, and ends when no slash is left.
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    // EEXIST is also what mkdir gives when a plain file has the name, so the final stat decides
    // whether it is a directory.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// write may take only part of the data, so this goes on from where it stopped; a call interrupted
// by a signal is repeated.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

UserDefaults& UserDefaults::shared() {
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() : directory_(defaultDirectory()) {}

void UserDefaults::setDirectory(const std::string& dir) {
    directory_ = dir.empty() ? std::string(".") : dir;
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
    // The remaining load state, such as the byte count and the dropped line count, is reset by
    // load itself.
    values_.clear();
    loaded_ = false;
    dirty_ = false;
    corrupt_ = false;
}

std::string UserDefaults::filePath() const {
    return directory_ + "/" + kFileName;
}

void UserDefaults::setTemporaryPathForTesting(const std::string& path) {
    tempPathForTesting_ = path;
}

// Also false again after a flush has rewritten the file, since that clears the flag.
bool UserDefaults::loadedCorruptFile() {
    ensureLoaded();
    return corrupt_;
}

void UserDefaults::ensureLoaded() {
    if (!loaded_) load();
}

void UserDefaults::load() {
    // Set before reading, so a missing or unreadable file is not tried again on each lookup; the
    // store then simply starts empty.
    loaded_ = true;
    dirty_ = false;
    corrupt_ = false;
    unreadable_.clear();
    droppedLines_ = 0;
    values_.clear();
    bytes_ = std::string(kHeader).size() + 1;
    const std::string path = filePath();
    FileBytes file = readCheckedFile(path, FileKind::Settings);
    if (!file.ok()) {
        if (file.missing) return;  // the first launch
        logWarning("UserDefaults: %s %s; using defaults and leaving the file as it is",
                   path.c_str(), file.problem.c_str());
        corrupt_ = true;
        unreadable_ = file.problem;
        return;
    }
    std::istringstream lines(file.bytes);
    std::string line;
    int number = 0;
    int firstBad = 0;
    int bad = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        size_t pos = 0;
        std::string key, text;
        // Stopping at the end of the line means there was no '=', and an empty key is refused, as
        // it is in set.
        bool ok = unescape(line, pos, '=', key) && pos < line.size() && !key.empty();
        char type = 0;
        if (ok) {
            ++pos;  // '='
            // For sound=b:1, `pos` is now 6, on the type letter; the colon must be at 7, and the
            // text starts at 8. The text may be empty, which is valid for a string but not for the
            // other types.
            ok = pos + 1 < line.size() && line[pos + 1] == ':';
            if (ok) {
                type = line[pos];
                pos += 2;
                ok = unescape(line, pos, 0, text) && validValue(type, text);
            }
        }
        if (!ok) {
            // Line numbers start at 1, so 0 means no bad line yet.
            if (!firstBad) firstBad = number;
            ++bad;
            continue;
        }
        // A key found twice: the later line wins, as it would have for the
        // writer that put it there.
        if (auto it = values_.find(key); it != values_.end()) bytes_ -= lineBytes(key, it->second);
        Value value{type, text};
        bytes_ += lineBytes(key, value);
        values_[key] = std::move(value);
    }
    droppedLines_ = bad;
    if (bad) {
        // What could be read is kept, and goes back into the file with the
        // next save; only the lines that make no sense are lost then.
        logWarning(
            "UserDefaults: %s is corrupt at line %d (%d unreadable line%s); keeping the %zu "
            "settings that could be read and leaving the file as it is until a setting changes",
            path.c_str(), firstBad, bad, bad == 1 ? "" : "s", values_.size());
        corrupt_ = true;
    }
}

// The size after escaping, as flush writes it: the 3 covers '=', the type letter and ':', the 1
// the newline. sound=b:1 takes 5 + 3 + 1 + 1 = 10 bytes. A change to the line format in flush must
// be made here as well.
size_t UserDefaults::lineBytes(const std::string& key, const Value& value) {
    return escape(key, true).size() + 3 + escape(value.text, false).size() + 1;
}

// The pointer is into the map: it lasts until the entry is removed or the store is reloaded.
const UserDefaults::Value* UserDefaults::find(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void UserDefaults::set(const std::string& key, Value value) {
    ensureLoaded();
    if (key.empty()) {
        reportMisuse("UserDefaults::set: empty key");
        return;
    }
    auto it = values_.find(key);
    // Storing the same type and text again leaves the store clean, so flush has nothing to write.
    // The same text under another type is a change.
    if (it != values_.end() && it->second == value) return;
    // The file is read back only up to its size bound, so a store that would
    // take it past the bound is refused here: saved, it would cost every
    // other setting at the next launch.
    const size_t before = it == values_.end() ? 0 : lineBytes(key, it->second);
    // The old line is taken out before the new one is added: best=i:9 becoming best=i:42 goes from
    // 9 bytes to 10, so the total grows by 1.
    const size_t after = bytes_ - before + lineBytes(key, value);
    // The second test lets a store already over the bound still shrink or keep its size. It can
    // start that way because a raw NUL in the file is one byte but two once escaped.
    if (after > maxFileBytes(FileKind::Settings) && after > bytes_) {
        logWarning(
            "UserDefaults: not storing %s (%zu bytes): it would make %s %zu bytes, larger than "
            "the %s it may be; the other settings are kept",
            quoteForMessage(key).c_str(), value.text.size(), kFileName, after,
            byteSizeText(maxFileBytes(FileKind::Settings)).c_str());
        return;
    }
    bytes_ = after;
    values_[key] = std::move(value);
    dirty_ = true;
}

bool UserDefaults::hasKey(const std::string& key) {
    return find(key) != nullptr;
}

bool UserDefaults::boolForKey(const std::string& key, bool fallback) {
    const Value* v = find(key);
    return v && v->type == 'b' ? v->text == "1" : fallback;
}

int UserDefaults::intForKey(const std::string& key, int fallback) {
    const Value* v = find(key);
    long n;
    // The text is parsed anew on each call; the range test in parseInt makes the cast lossless.
    return v && v->type == 'i' && parseInt(v->text, n) ? static_cast<int>(n) : fallback;
}

float UserDefaults::floatForKey(const std::string& key, float fallback) {
    const Value* v = find(key);
    float f;
    // An int is read through its text, so one beyond float precision is rounded: 16777217 comes
    // back as 16777216.
    return v && (v->type == 'f' || v->type == 'i') && parseFloat(v->text, f) ? f : fallback;
}

std::string UserDefaults::stringForKey(const std::string& key, const std::string& fallback) {
    const Value* v = find(key);
    return v && v->type == 's' ? v->text : fallback;
}

void UserDefaults::setBool(const std::string& key, bool value) {
    set(key, {'b', value ? "1" : "0"});
}

void UserDefaults::setInt(const std::string& key, int value) {
    set(key, {'i', std::to_string(value)});
}

void UserDefaults::setFloat(const std::string& key, float value) {
    // parseFloat refuses such a value, so writing it would make the file count as corrupt at the
    // next load.
    if (!std::isfinite(value)) {
        logWarning("UserDefaults::setFloat(\"%s\"): not a finite number; ignored", key.c_str());
        return;
    }
    char buf[32];
    // Nine significant digits are enough for a float to read back as the same value; 0.1f is
    // stored as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    set(key, {'f', buf});
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
    set(key, {'s', value});
}

void UserDefaults::removeKey(const std::string& key) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return;
    bytes_ -= lineBytes(key, it->second);
    values_.erase(it);
    dirty_ = true;
}

bool UserDefaults::flush() {
    ensureLoaded();
    // This is also what leaves a corrupt file untouched while no setting has changed.
    if (!dirty_) return true;
    const std::string path = filePath();
    if (!makeDirectories(directory_)) {
        logError("UserDefaults: cannot create %s (%s); settings not saved", directory_.c_str(),
                 std::strerror(errno));
        return false;
    }

    std::string data = std::string(kHeader) + "\n";
    // The map is sorted by key, so equal settings give an identical file. Comments and empty lines
    // found at load are not held and so not written back.
    for (auto& [key, value] : values_) {
        data += escape(key, true) + "=" + value.type + ":" + escape(value.text, false) + "\n";
    }
    // Only a file read with raw NUL bytes (which are written escaped) can
    // get here; writing it would make a file the next launch refuses.
    if (data.size() > maxFileBytes(FileKind::Settings)) {
        logError(
            "UserDefaults: the settings would make %s %zu bytes, larger than the %s it may be; "
            "settings not saved",
            path.c_str(), data.size(), byteSizeText(maxFileBytes(FileKind::Settings)).c_str());
        return false;
    }

    // Beside the real file, so that the rename stays on one file system.
    std::string temp;
    int fd;
    bool ownTemp = tempPathForTesting_.empty();
    if (ownTemp) {
        temp = path + ".XXXXXX";
        // mkstemp replaces the X's in `temp` itself, so the rename and the unlink below use the
        // real name.
        fd = ::mkstemp(temp.data());
        if (fd >= 0) ::fchmod(fd, 0644);  // mkstemp makes it private
    } else {
        temp = tempPathForTesting_;
        fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    }
    if (fd < 0) {
        logError("UserDefaults: cannot write in %s (%s); settings not saved", directory_.c_str(),
                 std::strerror(errno));
        return false;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the settings name
    // on an incomplete file.
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    // Kept at once because close and unlink may change errno; the first failure is the one
    // reported.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        logError("UserDefaults: writing %s failed (%s); settings not saved", path.c_str(),
                 std::strerror(savedErrno));
        if (ownTemp) ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    if (int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (!unreadable_.empty()) {
        // Nothing of the old file could be read, so nothing of it is kept:
        // say so, where the load said it was left as it was.
        logError(
            "UserDefaults: replaced %s, which %s, with this run's %zu settings; what it held is "
            "lost",
            path.c_str(), unreadable_.c_str(), values_.size());
        unreadable_.clear();
    } else if (droppedLines_ > 0) {
        logWarning(
            "UserDefaults: rewrote %s with the settings read from it and this run's changes; its "
            "%d unreadable line%s gone",
            path.c_str(), droppedLines_, droppedLines_ == 1 ? " is" : "s are");
        droppedLines_ = 0;
    }
    // Reached only after a successful rename. The failure returns above leave the store dirty, so
    // a later flush tries again.
    dirty_ = false;
    corrupt_ = false;
    return true;
}

}  // namespace engine
