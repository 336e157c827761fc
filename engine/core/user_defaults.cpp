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

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kFileName = "settings.txt";
constexpr const char* kHeader = "# firecrew settings 1";

std::string defaultDirectory() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/firecrew";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/firecrew";
    return ".";
}

// The file is read whole into memory; anything bigger is not ours.
constexpr off_t kMaxFileSize = 1 << 20;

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
    while (pos < s.size() && (stop == 0 || s[pos] != stop)) {
        char c = s[pos++];
        if (c != '\\') {
            out += c;
            continue;
        }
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
    return end == text.c_str() + text.size() && std::isfinite(out);
}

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
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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

bool UserDefaults::loadedCorruptFile() {
    ensureLoaded();
    return corrupt_;
}

void UserDefaults::ensureLoaded() {
    if (!loaded_) load();
}

void UserDefaults::load() {
    loaded_ = true;
    dirty_ = false;
    corrupt_ = false;
    values_.clear();
    const std::string path = filePath();
    std::string contents;
    // Non-blocking, so that a FIFO in the file's place cannot hang the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) {
            logWarning("UserDefaults: cannot read %s (%s); using defaults", path.c_str(),
                       std::strerror(errno));
            corrupt_ = true;
        }
        return;
    }
    auto refuse = [&](const char* why) {
        logWarning("UserDefaults: %s %s; using defaults and leaving the file as it is",
                   path.c_str(), why);
        corrupt_ = true;
        ::close(fd);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return refuse("is not a regular file");
    if (st.st_size > kMaxFileSize) return refuse("is larger than 1 MiB");
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            logWarning("UserDefaults: cannot read %s (%s); using defaults", path.c_str(),
                       std::strerror(errno));
            corrupt_ = true;
            ::close(fd);
            return;
        }
        if (n == 0) break;
        contents.append(buffer, static_cast<size_t>(n));
        // It may be growing while we read.
        if (contents.size() > static_cast<size_t>(kMaxFileSize))
            return refuse("is larger than 1 MiB");
    }
    ::close(fd);
    std::istringstream lines(contents);
    std::string line;
    int number = 0;
    std::map<std::string, Value> parsed;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        size_t pos = 0;
        std::string key, text;
        bool ok = unescape(line, pos, '=', key) && pos < line.size() && !key.empty();
        char type = 0;
        if (ok) {
            ++pos;  // '='
            ok = pos + 1 < line.size() && line[pos + 1] == ':';
            if (ok) {
                type = line[pos];
                pos += 2;
                ok = unescape(line, pos, 0, text) && validValue(type, text);
            }
        }
        if (!ok) {
            logWarning(
                "UserDefaults: %s is corrupt at line %d; using defaults and leaving the file as it "
                "is",
                path.c_str(), number);
            corrupt_ = true;
            return;
        }
        parsed[key] = Value{type, text};
    }
    values_ = std::move(parsed);
}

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
    if (it != values_.end() && it->second == value) return;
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
    return v && v->type == 'i' && parseInt(v->text, n) ? static_cast<int>(n) : fallback;
}

float UserDefaults::floatForKey(const std::string& key, float fallback) {
    const Value* v = find(key);
    float f;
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
    if (!std::isfinite(value)) {
        logWarning("UserDefaults::setFloat(\"%s\"): not a finite number; ignored", key.c_str());
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    set(key, {'f', buf});
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
    set(key, {'s', value});
}

void UserDefaults::removeKey(const std::string& key) {
    ensureLoaded();
    if (values_.erase(key) > 0) dirty_ = true;
}

bool UserDefaults::flush() {
    ensureLoaded();
    if (!dirty_) return true;
    const std::string path = filePath();
    if (!makeDirectories(directory_)) {
        logError("UserDefaults: cannot create %s (%s); settings not saved", directory_.c_str(),
                 std::strerror(errno));
        return false;
    }

    std::string data = std::string(kHeader) + "\n";
    for (auto& [key, value] : values_) {
        data += escape(key, true) + "=" + value.type + ":" + escape(value.text, false) + "\n";
    }

    // Beside the real file, so that the rename stays on one file system.
    std::string temp;
    int fd;
    bool ownTemp = tempPathForTesting_.empty();
    if (ownTemp) {
        temp = path + ".XXXXXX";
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
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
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
    dirty_ = false;
    corrupt_ = false;
    return true;
}

}  // namespace engine
