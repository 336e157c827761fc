// The small persisted key-value store (the sound switch lives here).
//
// File: "settings.txt" in the chosen directory, UTF-8 text, one entry a line:
//   # firecrew settings 1
//   sound=b:1
//   best=i:42
//   volume=f:0.5
//   name=s:Fire\nCrew
// The type letter is b (bool, 0 or 1), i (int), f (float) or s (string). In
// keys and values a backslash escapes: \\ \n \r \t \0 (a NUL byte), and
// inside keys \= and a leading \# (so that the line is not a comment).
// Lines starting with # and empty lines are ignored. A line that does not
// parse makes the file count as corrupt: the log names the file, the store
// keeps the lines that could be read, and the file stays untouched until a
// flush of real changes rewrites it with them (saying that the bad lines are
// gone). A file that cannot be read at all (larger than 1 MiB, or something
// other than a regular file in its place: a FIFO, a device) is corrupt too;
// the store starts from the defaults, and the flush that replaces the file
// says plainly that what it held is lost.
// The store never holds more than the reader reads: a set that would make
// the file larger than 1 MiB is refused with a log line, and the other keys
// stay as they were.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace engine {

class UserDefaults {
  public:
    static UserDefaults& shared();

    // Where the file lives. Changing it forgets unflushed changes and reads
    // the file there on next use. The default is $XDG_CONFIG_HOME/firecrew,
    // else ~/.config/firecrew, else the current directory.
    void setDirectory(const std::string& dir);
    const std::string& directory() const { return directory_; }
    std::string filePath() const;

    // A getter returns `fallback` when the key is absent or holds another
    // type (an int key is readable as float).
    bool boolForKey(const std::string& key, bool fallback = false);
    int intForKey(const std::string& key, int fallback = 0);
    float floatForKey(const std::string& key, float fallback = 0.0f);
    std::string stringForKey(const std::string& key, const std::string& fallback = "");
    bool hasKey(const std::string& key);

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    void removeKey(const std::string& key);

    // Writes the store if it changed since the last load or flush: a
    // temporary file beside the real one, fsync, rename, so a crash leaves
    // either the old file or the new one. Creates the directory (and its
    // parents) when missing. False, with a log line, when it cannot write;
    // the changes stay in memory for a later flush.
    bool flush();

    // True when the file on disk was unreadable or corrupt at load.
    bool loadedCorruptFile();

    // Test seam: write the temporary file at this path instead of a fresh
    // one beside the settings (e.g. /dev/full to see a full disk). The file
    // is opened for writing, never created or deleted. Empty turns it off.
    void setTemporaryPathForTesting(const std::string& path);

  private:
    UserDefaults();
    struct Value {
        char type;  // 'b', 'i', 'f', 's'
        std::string text;
        bool operator==(const Value&) const = default;
    };
    void ensureLoaded();
    void load();
    void set(const std::string& key, Value value);
    const Value* find(const std::string& key);
    // The bytes this entry takes in the file.
    static size_t lineBytes(const std::string& key, const Value& value);

    std::string directory_;
    std::map<std::string, Value> values_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool corrupt_ = false;
    size_t bytes_ = 0;        // the file's size if it were written now
    std::string unreadable_;  // why the file found at load could not be read at all
    int droppedLines_ = 0;    // lines of the file found at load that did not parse
    std::string tempPathForTesting_;
};

}  // namespace engine
