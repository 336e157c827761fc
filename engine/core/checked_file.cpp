/*
 * Opens and reads files under a size bound that depends on their kind, and puts failures into
 * words. The constructor leaves either an open descriptor on a regular file within its bound, or a
 * problem text. The read methods check ok() first and read at explicit offsets, so they do not
 * depend on a file position or on each other's order. Problem texts start with a verb, ready to
 * follow the file's name. readCheckedFile() runs the whole sequence for callers who want all the
 * bytes at once.
 */
#include "engine/core/checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

constexpr uint64_t kMiB = 1 << 20;

// What a thing that is not a regular file is, to name it in the message.
const char* whatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// ENOTDIR means that a part of the path before the last is not a folder, so the file cannot exist:
// it counts as missing, like ENOENT.
std::string becauseOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return "is missing";
        case ELOOP:
            return "is a symlink loop";
        default:
            return std::string("cannot be read (") + std::strerror(error) + ")";
    }
}

// The size is given in exact bytes because a rounded one could look like the bound: one byte over
// 16 MiB would read "16.0 MiB".
std::string overBound(uint64_t size, FileKind kind) {
    return "is " + std::to_string(size) + " bytes: larger than " +
           byteSizeText(maxFileBytes(kind)) + ", the most " + fileKindName(kind) + " may be";
}

}  // namespace

// The bounds are inclusive: a file of exactly this size is accepted.
uint64_t maxFileBytes(FileKind kind) {
    switch (kind) {
        case FileKind::Picture:
            // The largest picture we ship is under 1 MiB; a 4096 x 4096 PNG
            // of photo-like art stays well below this.
            return 16 * kMiB;
        case FileKind::Particles:
            return kMiB;
        case FileKind::SoundEffect:
            // Decoded whole: 8 MiB of MP3 is already well over 80 MB of samples.
            return 8 * kMiB;
        case FileKind::Music:
        case FileKind::Font:
            return 32 * kMiB;
        case FileKind::PictureSizes:
        case FileKind::PictureTrims:
            return kMiB;
        case FileKind::PictureCover:
            // A line of runs a picture; lines may be long, but not many.
            return 4 * kMiB;
        case FileKind::Script:
            return 4 * kMiB;
        case FileKind::Settings:
            return kMiB;
    }
    // A value outside the enumerators gets the smallest bound in use.
    return kMiB;
}

const char* fileKindName(FileKind kind) {
    switch (kind) {
        case FileKind::Picture:
            return "a picture";
        case FileKind::Particles:
            return "a particle description";
        case FileKind::SoundEffect:
            return "a sound effect";
        case FileKind::Music:
            return "a piece of music";
        case FileKind::Font:
            return "a font";
        case FileKind::PictureSizes:
            return "the picture size index";
        case FileKind::PictureCover:
            return "the picture cover index";
        case FileKind::PictureTrims:
            return "the picture trim index";
        case FileKind::Script:
            return "a script";
        case FileKind::Settings:
            return "the settings file";
    }
    return "a file";
}

std::string byteSizeText(uint64_t bytes) {
    if (bytes < kMiB) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    char text[32];
    // Whole MiB are written without decimals, as in "16 MiB"; 1572864 bytes become "1.5 MiB".
    if (bytes % kMiB == 0)
        std::snprintf(text, sizeof text, "%llu MiB", static_cast<unsigned long long>(bytes / kMiB));
    else
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / kMiB);
    return text;
}

CheckedFile::CheckedFile(const std::string& path, FileKind kind) : kind_(kind) {
    if (path.empty()) {
        missing_ = true;
        problem_ = "is missing";
        return;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer that never comes.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        // Kept aside because the stat() call below may overwrite errno.
        const int error = errno;
        struct stat st {};
        // A socket cannot be opened at all; say what it is all the same.
        if (error == ENXIO && ::stat(path.c_str(), &st) == 0) {
            problem_ = whatItIs(st.st_mode);
        } else {
            // Set only when nothing is at the path. A file that exists but cannot be opened, for
            // want of permission say, is a problem but not missing.
            missing_ = error == ENOENT || error == ENOTDIR;
            problem_ = becauseOf(error);
        }
        return;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the thing checked is the thing read later
    // even if the path is replaced meanwhile.
    if (::fstat(fd_, &st) != 0) {
        problem_ = becauseOf(errno);
    } else if (!S_ISREG(st.st_mode)) {
        problem_ = whatItIs(st.st_mode);
    } else if (static_cast<uint64_t>(st.st_size) > maxFileBytes(kind)) {
        size_ = static_cast<uint64_t>(st.st_size);
        tooLarge_ = true;
        problem_ = overBound(size_, kind);
    } else {
        // The one branch that leaves the descriptor open; the others fall through to the close
        // below.
        size_ = static_cast<uint64_t>(st.st_size);
        return;
    }
    ::close(fd_);
    // Keeps the destructor from closing the number again, which by then may belong to another open
    // file.
    fd_ = -1;
}

CheckedFile::~CheckedFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Reaching the end of the file early is a success with fewer bytes: 10 bytes asked at offset 95 of
// a 100-byte file give 5. Callers that need all of them must compare out.size() with count.
bool CheckedFile::readAt(uint64_t offset, size_t count, std::string& out) {
    out.clear();
    if (!ok()) return false;
    out.resize(count);
    size_t got = 0;
    while (got < count) {
        ssize_t n = ::pread(fd_, out.data() + got, count - got, static_cast<off_t>(offset + got));
        // A signal interrupted the call before anything was read, so the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem_ = becauseOf(errno);
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return true;
}

bool CheckedFile::readAll(std::string& out) {
    out.clear();
    if (!ok()) return false;
    const uint64_t bound = maxFileBytes(kind_);
    // One byte past the bound tells a file that grew since it was opened.
    out.resize(static_cast<size_t>(size_ + 1));
    size_t got = 0;
    for (;;) {
        // For an unchanged file the buffer never fills: 100 bytes get a buffer of 101, the first
        // read may bring 100, and the next finds the end. A full buffer means the file grew, so it
        // doubles, up to one byte past the bound. Once that is full too, the file is too large and
        // reading stops.
        if (got == out.size()) {
            if (out.size() > bound) break;
            out.resize(std::min<size_t>(out.size() * 2, static_cast<size_t>(bound + 1)));
        }
        ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem_ = becauseOf(errno);
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > bound) {
        tooLarge_ = true;
        problem_ = "grew while it was read: larger than " + byteSizeText(bound) + ", the most " +
                   fileKindName(kind_) + " may be";
        out.clear();
        return false;
    }
    // Cuts off the spare byte, and more if the file shrank after it was opened.
    out.resize(got);
    return true;
}

FileBytes readCheckedFile(const std::string& path, FileKind kind) {
    FileBytes result;
    CheckedFile file(path, kind);
    // On failure readAll() leaves the bytes empty, just as an empty file does, so the problem text
    // is what tells the two apart.
    if (!file.readAll(result.bytes)) {
        result.problem = file.problem();
        result.missing = file.missing();
    }
    return result;
}

}  // namespace engine
