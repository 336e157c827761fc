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
// Lines starting with # and empty lines are ignored. Anything else that does
// not parse, a file larger than 1 MiB, or something other than a regular
// file in its place (a FIFO, a device) makes the whole file count as
// corrupt: the store starts from the defaults, logs the file's name, and
// leaves the file untouched until a flush of real changes replaces it.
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

    std::string directory_;
    std::map<std::string, Value> values_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool corrupt_ = false;
    std::string tempPathForTesting_;
};

}  // namespace engine
