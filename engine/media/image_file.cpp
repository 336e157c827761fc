#include "engine/media/image_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/sdl_setup.h"

namespace engine {
namespace {

// An SDL_RWops that appends to a growable buffer, so encoders write to memory
// and the file itself is written by code that checks every step.
struct MemoryWriter {
    std::vector<unsigned char> bytes;
    size_t cursor = 0;
};

Sint64 memSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<MemoryWriter*>(rw->hidden.unknown.data1)->bytes.size());
}

Sint64 memSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* w = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(w->cursor)
                                          : static_cast<Sint64>(w->bytes.size());
    Sint64 to = base + offset;
    if (to < 0) return SDL_SetError("seek before start");
    w->cursor = static_cast<size_t>(to);
    return to;
}

size_t memRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t memWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* w = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    size_t n = size * count;
    if (w->cursor + n > w->bytes.size()) w->bytes.resize(w->cursor + n);
    std::memcpy(w->bytes.data() + w->cursor, data, n);
    w->cursor += n;
    return count;
}

int memClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

SDL_RWops* openMemoryWriter(MemoryWriter* w) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->size = memSize;
    rw->seek = memSeek;
    rw->read = memRead;
    rw->write = memWrite;
    rw->close = memClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = w;
    return rw;
}

bool endsWithNoCase(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

}  // namespace

ImageFormat imageFormatForPath(const std::string& path) {
    return endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg") ? ImageFormat::Jpeg
                                                                         : ImageFormat::Png;
}

SDL_Surface* loadImageSurface(const std::string& path) {
    ensureImageLibrary();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("picture '%s' could not be loaded: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) log("picture '%s' could not be converted: %s", path.c_str(), SDL_GetError());
    return rgba;
}

bool saveImageSurface(SDL_Surface* surface, const std::string& path, ImageFormat format,
                      int jpegQuality) {
    if (!surface) {
        log("saving '%s': there is no picture to save", path.c_str());
        return false;
    }
    ensureImageLibrary();
    MemoryWriter writer;
    SDL_RWops* rw = openMemoryWriter(&writer);
    if (!rw) {
        log("saving '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc;
    if (format == ImageFormat::Jpeg) {
        // JPEG has no alpha; flatten to RGB so the encoder does not guess.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        if (!rgb) {
            SDL_RWclose(rw);
            log("saving '%s': %s", path.c_str(), SDL_GetError());
            return false;
        }
        int q = jpegQuality < 1 ? 1 : jpegQuality > 100 ? 100 : jpegQuality;
        rc = IMG_SaveJPG_RW(rgb, rw, 1, q);
        SDL_FreeSurface(rgb);
    } else {
        rc = IMG_SavePNG_RW(surface, rw, 1);
    }
    if (rc != 0 || writer.bytes.empty()) {
        log("saving '%s': encoding failed: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return writeFileAtomically(path, writer.bytes.data(), writer.bytes.size());
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("saving '%s': cannot create a file there: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    const char* failedStep = nullptr;
    int err = 0;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failedStep = "write";
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (!failedStep && ::fsync(fd) != 0 && errno != EINVAL) {
        failedStep = "flush";
        err = errno;
    }
    if (::close(fd) != 0 && !failedStep) {
        failedStep = "close";
        err = errno;
    }
    if (!failedStep && ::rename(tmp.c_str(), path.c_str()) != 0) {
        failedStep = "rename";
        err = errno;
    }
    if (failedStep) {
        ::unlink(tmp.c_str());
        log("saving '%s': %s failed: %s", path.c_str(), failedStep, std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace engine
