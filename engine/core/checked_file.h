// Every file the game reads is opened here: without blocking, so that a FIFO
// in a file's place cannot hang the game, checked to be a regular file, and
// read no further than a size that fits its kind. Anything else (a FIFO, a
// device, a folder, a file over its bound) is to the caller what a missing
// file is: a reason for its log line, then its usual fallback.
//
// No logging here, so the window's decoding worker may use it too.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// What a file is for; each kind has its own size bound (maxFileBytes).
enum class FileKind {
    Picture,       // PNG or JPEG art
    Particles,     // a particle description (.plist)
    SoundEffect,   // decoded whole into memory when loaded
    Music,         // kept compressed in memory while it plays
    Font,          // TrueType, kept in memory while it is open
    PictureSizes,  // the picture size index the asset build writes
    PictureCover,  // the picture cover index the asset build writes
    PictureTrims,  // the picture trim index the asset build writes
    Script,        // a runner script
    Settings,      // the settings file
};

// The largest file of `kind` that is read, in bytes.
uint64_t maxFileBytes(FileKind kind);
// What the kind is called in a message: "a picture", "a script".
const char* fileKindName(FileKind kind);
// A byte count the way a person says it: "4 MiB", "1.5 MiB", "512 bytes".
std::string byteSizeText(uint64_t bytes);

class CheckedFile {
  public:
    // Opens `path` for reading without blocking and checks what it is.
    CheckedFile(const std::string& path, FileKind kind);
    ~CheckedFile();
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    bool ok() const { return problem_.empty(); }
    // Why it cannot be used, worded to follow the file's name in a log line:
    // "is missing", "is a FIFO, not a regular file", "is a symlink loop",
    // "is 12000007 bytes: larger than 4 MiB, the most a script may be", ...
    const std::string& problem() const { return problem_; }
    // Nothing is there at all (the ordinary case for a file not made yet).
    bool missing() const { return missing_; }
    // A regular file, but larger than its kind's bound.
    bool tooLarge() const { return tooLarge_; }
    // The size when it was opened (also when too large); 0 otherwise.
    uint64_t size() const { return size_; }

    // Up to `count` bytes from `offset` (fewer at the end) into `out`.
    // False, with problem() set, on a read error.
    bool readAt(uint64_t offset, size_t count, std::string& out);
    // The whole file into `out`. False, with problem() set, when it cannot
    // be read or has grown past its bound since it was opened.
    bool readAll(std::string& out);

  private:
    int fd_ = -1;
    FileKind kind_;
    uint64_t size_ = 0;
    bool missing_ = false;
    bool tooLarge_ = false;
    std::string problem_;
};

// The whole of a file of `kind`: `bytes` when ok(), else `problem` (and
// `missing`) as CheckedFile reports them.
struct FileBytes {
    std::string bytes;
    std::string problem;
    bool missing = false;
    bool ok() const { return problem.empty(); }
};
FileBytes readCheckedFile(const std::string& path, FileKind kind);

}  // namespace engine
