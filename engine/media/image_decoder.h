// Decodes picture files on a worker thread, so that a window can have the
// next scene's pictures ready while the fade still shows the old one. Only
// pixels cross threads: the main thread collects each result, and logs any
// failure, itself.
#pragma once

#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

struct DecodeJob;
using DecodeTicket = std::shared_ptr<DecodeJob>;

// Queues `path` for decoding into RGBA, shrunk to width x height with
// bilinear filtering when that is smaller than the file (0 x 0: as it is).
DecodeTicket decodeInBackground(const std::string& path, int width, int height);
// Whether the job is done (collecting it will not wait).
bool decodeFinished(const DecodeTicket& ticket);
// Waits for the job to finish, leaving its result to be collected.
void waitForDecode(const DecodeTicket& ticket);
// Waits for the job and hands its surface over (the caller frees it); null
// with `error` set when the file could not be decoded. A ticket is
// collected once; dropping one uncollected frees its pixels when done.
SDL_Surface* collectDecoded(const DecodeTicket& ticket, std::string& error);

}  // namespace engine
