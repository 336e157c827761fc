// Reading and writing picture files. Saves go through a temporary file in the
// destination folder and a rename, so a failed save never leaves a half file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/checked_file.h"

struct SDL_Surface;

namespace engine {

enum class ImageFormat { Png, Jpeg };

// ".jpg" / ".jpeg" (any case) is JPEG, anything else PNG.
ImageFormat imageFormatForPath(const std::string& path);

// What a picture file's header says, read without decoding its pixels.
struct ImageHeader {
    int width = 0;
    int height = 0;
    ImageFormat format = ImageFormat::Png;
};

// False when the file cannot be read or is neither a PNG nor a JPEG with a
// usable size (no log line: the caller decides what a failure means).
bool readImageHeader(const std::string& path, ImageHeader& header);
bool readImageHeader(CheckedFile& file, ImageHeader& header);

// True for a PNG or JPEG file that stops before its end marker (cut short by
// a failed copy or download). Reads only the file's first and last bytes.
bool isCutShortPicture(const std::string& path);
bool isCutShortPicture(CheckedFile& file);

// Decodes a PNG or JPEG into a new 32-bit RGBA surface the caller frees.
// The file is read through CheckedFile (a picture's size bound; a FIFO or
// a folder is refused like a missing file) and decoded from memory.
// A missing or undecodable file logs a line naming it and yields nullptr.
SDL_Surface* loadImageSurface(const std::string& path);
// The same without the log line (safe off the main thread once the image
// library has started): null with the reason in `error`.
SDL_Surface* decodeImageSurface(const std::string& path, std::string& error);

// Encodes `surface` (JPEG as RGB, quality 1-100) and writes it to `path`.
// Returns false, with a log line, when encoding or any write step fails.
bool saveImageSurface(SDL_Surface* surface, const std::string& path, ImageFormat format,
                      int jpegQuality = 90);

// Writes bytes to `path` through "<path>.tmp-<pid>" and a rename; checks every
// write, the flush and the close. On failure nothing is left behind.
bool writeFileAtomically(const std::string& path, const void* data, size_t size);

// The same two steps without a log line, safe off the main thread once the
// image library has started: false with the reason in `error`, in the words
// the logging forms above use after "saving '<path>': ".
bool encodeImage(SDL_Surface* surface, ImageFormat format, int jpegQuality,
                 std::vector<unsigned char>& bytes, std::string& error);
bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string& error);

}  // namespace engine
