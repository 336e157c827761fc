/*
 * Reads picture files into RGBA surfaces and writes surfaces out as PNG or JPEG. Loading reads the
 * file through the checked reader, decodes it from memory and converts it if needed. Saving goes
 * the other way: encodeImage() fills a byte buffer, by the PNG writer here or by SDL_image through
 * a memory stream, and writeFileAtomically() puts the bytes in place. The header and cut-short
 * checks look only at a file's first or last bytes and decode no pixels. Errors come back as text,
 * and the shorter wrappers log them.
 */
#include "engine/media/image_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>
#if FIRECREW_FAST_PNG
#include <zlib.h>
#endif

#include <strings.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/sdl_setup.h"

namespace engine {
namespace {

// An SDL_RWops that appends to a growable buffer, so encoders write to memory
// and the file itself is written by code that checks every step.
struct MemoryWriter {
    std::vector<unsigned char> bytes;
    // Where the next write goes. It may lie past the end after a seek; the next write then fills
    // the gap with zeros.
    size_t cursor = 0;
};

Sint64 memSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<MemoryWriter*>(rw->hidden.unknown.data1)->bytes.size());
}

Sint64 memSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* w = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(w->cursor)
                                          : static_cast<Sint64>(w->bytes.size());
    // With 10 bytes written, an offset of -4 from the end gives 6.
    Sint64 to = base + offset;
    // SDL_SetError() returns -1, which is also how a seek reports failure.
    if (to < 0) return SDL_SetError("seek before start");
    w->cursor = static_cast<size_t>(to);
    return to;
}

// The stream is for writing only: a read reports zero objects.
size_t memRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t memWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* w = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    size_t n = size * count;
    // Grows only when the write passes the end, so an encoder can seek back and patch earlier
    // bytes. With 100 bytes held and the cursor at 90, writing 20 makes 110.
    if (w->cursor + n > w->bytes.size()) w->bytes.resize(w->cursor + n);
    std::memcpy(w->bytes.data() + w->cursor, data, n);
    w->cursor += n;
    return count;
}

// Frees only the stream. The bytes stay with the MemoryWriter, which the caller reads after
// closing.
int memClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// The stream keeps a bare pointer to `w`, so `w` must outlive it. Whoever gets the stream must
// close it, or pass it to a save call that does.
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

#if FIRECREW_FAST_PNG
// Highest byte first, as PNG stores its numbers: 0x01020304 is written 01 02 03 04.
void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// Writes length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data, hence `start` is taken after the length.
void putChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data,
              size_t size) {
    put32(out, static_cast<uint32_t>(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<uint32_t>(crc));
}

// An RGBA PNG written for speed rather than size: every row filtered by its
// left neighbour and deflated with run-length matching only. Screenshots are
// mostly flat colour and gradients, where that keeps files small anyway.
bool encodePng(SDL_Surface* surface, std::vector<unsigned char>& out) {
    SDL_Surface* rgba = surface;
    // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which is the order PNG
    // wants. A converted copy has to be freed on every way out below; the caller's surface must
    // not be.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) return false;
    }
    const size_t w = static_cast<size_t>(rgba->w), h = static_cast<size_t>(rgba->h);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.assign(kSignature, kSignature + 8);
    unsigned char ihdr[13];
    for (int i = 0; i < 4; ++i) {
        // Highest byte first again: a width of 1920 (0x780) becomes 00 00 07 80.
        ihdr[i] = static_cast<unsigned char>(w >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    ihdr[8] = 8;  // bits per channel
    ihdr[9] = 6;  // RGBA
    // Deflate compression, the standard filter set and no interlacing.
    ihdr[10] = ihdr[11] = ihdr[12] = 0;
    putChunk(out, "IHDR", ihdr, sizeof ihdr);

    // One filtered row at a time into the compressor, the compressed bytes
    // straight into the IDAT chunk: no frame-sized buffer to clear or fault in.
    z_stream z{};
    // Level 1 is the fastest that compresses; 15 asks for the largest window with the zlib wrapper
    // PNG requires. Z_RLE looks only for repeats of the byte just before, which suits the filter
    // below: a row of one colour becomes zeros after its first pixel.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
        if (rgba != surface) SDL_FreeSurface(rgba);
        return false;
    }
    // An offset, not a pointer, because `out` moves in memory as it grows.
    const size_t idat = out.size();
    out.resize(idat + 8);  // length and type, filled in below
    std::memcpy(out.data() + idat + 4, "IDAT", 4);
    // One byte for the filter type, then four for each pixel.
    std::vector<unsigned char> row(w * 4 + 1);
    unsigned char chunk[1 << 16];
    int rc = Z_OK;
    // Makes one pass more than there are rows. The last, at y == h, adds no input and only has
    // deflate finish the stream.
    for (size_t y = 0; y <= h && rc != Z_STREAM_END; ++y) {
        const bool last = y == h;
        if (!last) {
            const auto* src = static_cast<const unsigned char*>(rgba->pixels) +
                              y * static_cast<size_t>(rgba->pitch);
            row[0] = 1;  // Sub: each byte less the same channel of the pixel to its left
            for (size_t i = 0; i < 4 && i < w * 4; ++i) row[1 + i] = src[i];
            for (size_t i = 4; i < w * 4; ++i)
                row[1 + i] = static_cast<unsigned char>(src[i] - src[i - 4]);
            z.next_in = row.data();
            z.avail_in = static_cast<uInt>(row.size());
        }
        // A full chunk may mean more output is waiting, so deflate is called again until it leaves
        // room. On the last pass it goes on until the stream has ended.
        do {
            z.next_out = chunk;
            z.avail_out = sizeof chunk;
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // Z_BUF_ERROR is let through: it only says that this call had nothing left to do, as
            // when the output before it filled the chunk exactly.
            if (rc == Z_STREAM_ERROR) break;
            out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
        if (rc == Z_STREAM_ERROR) break;
    }
    deflateEnd(&z);
    if (rgba != surface) SDL_FreeSurface(rgba);
    if (rc != Z_STREAM_END) return false;
    // The length leaves out the 8 bytes reserved for length and type. The checksum below takes in
    // the 4 type bytes, hence packed + 4.
    const size_t packed = out.size() - idat - 8;
    for (int i = 0; i < 4; ++i) out[idat + i] = static_cast<unsigned char>(packed >> (24 - 8 * i));
    uLong crc = crc32(0L, out.data() + idat + 4, static_cast<uInt>(packed + 4));
    put32(out, static_cast<uint32_t>(crc));
    putChunk(out, "IEND", nullptr, 0);
    return true;
}

#endif  // FIRECREW_FAST_PNG

}  // namespace

// Goes by the name alone: a path with any other extension, or none, means PNG.
ImageFormat imageFormatForPath(const std::string& path) {
    return endsWithNoCase(path, ".jpg") || endsWithNoCase(path, ".jpeg") ? ImageFormat::Jpeg
                                                                         : ImageFormat::Png;
}

// A picture whose file stops before its end marker: a JPEG (by its start
// marker) without the end-of-image marker near its end, or a PNG whose last
// chunk is not IEND. Some writers pad after a JPEG's marker, so its tail is
// searched, not just the last two bytes.
bool isCutShortPicture(CheckedFile& file) {
    std::string head, tail;
    if (!file.readAt(0, 8, head)) return false;
    const auto* h = reinterpret_cast<const unsigned char*>(head.data());
    const bool jpeg = head.size() >= 2 && h[0] == 0xFF && h[1] == 0xD8;
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const bool png = head.size() == 8 && std::memcmp(h, kPng, 8) == 0;
    const uint64_t size = file.size();
    // A file that is neither kind, or is empty, is not called cut short; what is wrong with it is
    // left to the decoder.
    if (!(jpeg || png) || size == 0) return false;
    // A file under 64 bytes is searched whole, which also keeps the offset below from wrapping
    // under zero.
    const uint64_t want = size < 64 ? size : 64;
    if (!file.readAt(size - want, static_cast<size_t>(want), tail) || tail.size() != want)
        return false;
    const auto* buf = reinterpret_cast<const unsigned char*>(tail.data());
    const size_t n = tail.size();
    if (jpeg) {
        for (size_t i = 0; i + 1 < n; ++i)
            if (buf[i] == 0xFF && buf[i + 1] == 0xD9) return false;
        return true;
    }
    // IEND has no data, so it takes 12 bytes: length, type and checksum, 4 each. In a whole file
    // its type therefore starts 8 bytes before the end.
    return !(n >= 12 && std::memcmp(buf + n - 8, "IEND", 4) == 0);
}

bool isCutShortPicture(const std::string& path) {
    CheckedFile file(path, FileKind::Picture);
    return file.ok() && isCutShortPicture(file);
}

bool readImageHeader(CheckedFile& file, ImageHeader& header) {
    // A JPEG's frame header may follow large metadata blocks; 64 KB covers
    // every picture we ship, and anything else falls back to a full decode.
    std::string head;
    if (!file.readAt(0, 65536, head)) return false;
    const auto* buf = reinterpret_cast<const unsigned char*>(head.data());
    const size_t n = head.size();
    auto be16 = [&](size_t at) { return (buf[at] << 8) | buf[at + 1]; };
    auto be32 = [&](size_t at) {
        return (static_cast<uint32_t>(buf[at]) << 24) | (buf[at + 1] << 16) | (buf[at + 2] << 8) |
               buf[at + 3];
    };
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature takes 8 bytes, the first chunk's length 4 and its type 4, so width is at 16
    // and height at 20; 24 bytes cover both.
    if (n >= 24 && std::memcmp(buf, kPng, 8) == 0 && std::memcmp(buf + 12, "IHDR", 4) == 0) {
        uint32_t w = be32(16), h = be32(20);
        // Checked while still unsigned, so the casts to int below can't overflow.
        if (w == 0 || h == 0 || w > 65535 || h > 65535) return false;
        header = {static_cast<int>(w), static_cast<int>(h), ImageFormat::Png};
        return true;
    }
    if (n < 4 || buf[0] != 0xFF || buf[1] != 0xD8) return false;
    // Walks the JPEG's segments from just after the start marker. Each is 0xFF, a marker byte and
    // a two-byte length, with its contents after that, until a frame header gives the size.
    size_t at = 2;
    while (at + 4 <= n) {
        if (buf[at] != 0xFF) return false;
        unsigned char marker = buf[at + 1];
        if (marker == 0xFF) {  // fill byte
            // Moves one byte only, as the second 0xFF may itself begin the marker.
            ++at;
            continue;
        }
        // These markers stand alone with no length after them, so only their two bytes are
        // skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        size_t length = static_cast<size_t>(be16(at + 2));
        // The length counts its own two bytes, so a smaller one can't be right.
        if (length < 2) return false;
        // Frame headers lie in 0xC0 to 0xCF, but 0xC4 (Huffman tables), 0xC8 (reserved) and 0xCC
        // (arithmetic coding settings) share that range without being frames.
        bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > n) return false;
            // After the marker, the length and one byte of sample precision come the height and
            // then the width, the reverse of PNG's order.
            int h = be16(at + 5), w = be16(at + 7);
            if (w == 0 || h == 0) return false;
            header = {w, h, ImageFormat::Jpeg};
            return true;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // pixels before any frame header
        // Two for the marker, and the length covers the rest: a segment at 2 of length 16 puts the
        // next at 20.
        at += 2 + length;
    }
    return false;
}

bool readImageHeader(const std::string& path, ImageHeader& header) {
    CheckedFile file(path, FileKind::Picture);
    return file.ok() && readImageHeader(file, header);
}

SDL_Surface* decodeImageSurface(const std::string& path, std::string& error) {
    // Read through the one checked path, then decoded from memory: the image
    // library never opens a file of its own (a FIFO would hang it).
    FileBytes file = readCheckedFile(path, FileKind::Picture);
    if (!file.ok()) {
        error = "could not be loaded: it " + file.problem;
        return nullptr;
    }
    // The stream reads from file.bytes without copying, so `file` has to live until decoding is
    // done.
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
    if (!rw) {
        error = std::string("could not be loaded: ") + SDL_GetError();
        return nullptr;
    }
    // The name's extension is the image library's first guess, as when it
    // opens the file itself.
    const size_t dot = path.find_last_of("./");
    // Searching for a slash too keeps a dot in a folder's name from counting: "pics/fire.png"
    // gives "png", while "pics.old/fire" stops at the slash and has no extension.
    const char* type = dot != std::string::npos && path[dot] == '.' ? path.c_str() + dot + 1 : "";
    // The 1 has the library close `rw`, on failure as well, so it must not be closed here.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded) {
        error = std::string("could not be loaded: ") + SDL_GetError();
        return nullptr;
    }
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) error = std::string("could not be converted: ") + SDL_GetError();
    return rgba;
}

SDL_Surface* loadImageSurface(const std::string& path) {
    // decodeImageSurface() does not set the library up itself; whoever calls it directly has to do
    // this first.
    ensureImageLibrary();
    std::string error;
    SDL_Surface* rgba = decodeImageSurface(path, error);
    if (!rgba) logWarning("picture '%s' %s", path.c_str(), error.c_str());
    return rgba;
}

// Use `bytes` only when this returns true: a failed PNG encoding can leave part of a file in it.
bool encodeImage(SDL_Surface* surface, ImageFormat format, int jpegQuality,
                 std::vector<unsigned char>& bytes, std::string& error) {
    bytes.clear();
    if (!surface) {
        error = "there is no picture to save";
        return false;
    }
#if FIRECREW_FAST_PNG
    if (format == ImageFormat::Png) {
        if (surface->w <= 0 || surface->h <= 0 || !encodePng(surface, bytes)) {
            error = "encoding failed";
            return false;
        }
        return true;
    }
#endif
    MemoryWriter writer;
    SDL_RWops* rw = openMemoryWriter(&writer);
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    int rc;
    if (format == ImageFormat::Jpeg) {
        // JPEG has no alpha; flatten to RGB so the encoder does not guess.
        SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
        if (!rgb) {
            // The save call that would have closed the stream is not reached on this path.
            SDL_RWclose(rw);
            error = SDL_GetError();
            return false;
        }
        // Brought into 1 to 100: 0 becomes 1 and 150 becomes 100.
        int q = jpegQuality < 1 ? 1 : jpegQuality > 100 ? 100 : jpegQuality;
        // The 1 closes the stream, yet the encoded bytes remain in `writer`.
        rc = IMG_SaveJPG_RW(rgb, rw, 1, q);
        SDL_FreeSurface(rgb);
    } else {
        rc = IMG_SavePNG_RW(surface, rw, 1);
    }
    // An encoder that reports success but wrote nothing counts as failed too, so no empty file is
    // saved.
    if (rc != 0 || writer.bytes.empty()) {
        error = std::string("encoding failed: ") + SDL_GetError();
        return false;
    }
    bytes = std::move(writer.bytes);
    return true;
}

bool saveImageSurface(SDL_Surface* surface, const std::string& path, ImageFormat format,
                      int jpegQuality) {
    ensureImageLibrary();
    std::vector<unsigned char> bytes;
    std::string error;
    if (!encodeImage(surface, format, jpegQuality, bytes, error)) {
        logError("saving '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return writeFileAtomically(path, bytes.data(), bytes.size());
}

// Writes everything to a temporary file beside the target, flushes it and renames it over the
// target. A reader of `path` finds either the old contents or the complete new ones. The first
// step to fail is the one reported; the later steps are skipped, apart from closing and removing
// the temporary file.
bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string& error) {
    // In the target's own folder, since a rename can't cross file systems. The process id keeps
    // two processes saving the same path from sharing a temporary file.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::string("cannot create a file there: ") + std::strerror(errno);
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    const char* failedStep = nullptr;
    int err = 0;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        // A signal interrupted the call before anything was written, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failedStep = "write";
            // A write of zero bytes sets no errno, so it is reported as a full disk.
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        // write() may take only part of what it is given; the loop carries on from there.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename, so that after a power cut the name does not stand for data that
    // never reached the disk. EINVAL means the file can't be synced at all, which is no reason to
    // refuse the save.
    if (!failedStep && ::fsync(fd) != 0 && errno != EINVAL) {
        failedStep = "flush";
        err = errno;
    }
    // Closes after a failed write as well, but then keeps the earlier error.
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
        error = std::string(failedStep) + " failed: " + std::strerror(err);
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size) {
    std::string error;
    if (writeFileAtomically(path, data, size, error)) return true;
    logError("saving '%s': %s", path.c_str(), error.c_str());
    return false;
}

}  // namespace engine
