// A picture of one frame on its way to whoever keeps it (the photo's saver),
// handed on without a copy on the main thread. Headless its pixels are there
// when it is made; in a window the GPU may still be reading the frame back
// when it is handed over, and the pixels arrive on a later frame, lent from
// the read-back buffer until they have been read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/geometry.h"

struct SDL_Surface;

namespace engine {

// Pixels that stay where they were read to; whoever reads them says when.
struct LentPixels {
    const unsigned char* data = nullptr;
    int width = 0, height = 0, pitch = 0;
    uint32_t format = 0;    // an SDL pixel format of 4 bytes a pixel
    bool bottomUp = false;  // the bottom row first, as GL reads a frame
    // Called once, on whichever thread read them, when they are not needed.
    std::function<void()> giveBack;
};

// Copies share one picture. Once it has arrived and is handed to a save,
// the save's worker reads it: the lender then asks only heldElsewhere()
// until the pixels are given back.
class FramePicture {
  public:
    // No picture: the frame could not be read.
    FramePicture() = default;
    // Pixels that are here: takes `owned` (null gives no picture).
    static FramePicture holding(SDL_Surface* owned);
    // Pixels on their way. `hurry` (main thread) makes them arrive at once.
    static FramePicture arriving(int width, int height, std::function<void()> hurry);

    explicit operator bool() const { return state_ != nullptr; }
    int width() const;
    int height() const;

    // For whoever reads the frame, on the main thread: the pixels are here,
    // or will never be (`why` says why).
    void arrive(SDL_Surface* owned);
    void arrive(LentPixels lent);
    void fail(std::string why);

    // Main thread. Whether the pixels have arrived (or failed to).
    bool arrived() const;
    // Runs `then` once they have (at once if they have); main thread.
    void whenArrived(std::function<void()> then);
    // Makes them arrive now, waiting for the read if need be.
    void hurry();

    // Once arrived, on any thread, once: the pixels, upright, as a surface
    // the caller frees (lent ones are copied and given back). Null with the
    // reason in `error` when there are none.
    SDL_Surface* takePixels(std::string& error);
    // Once arrived: the pixel at (x, y), top left origin; transparent black
    // outside or before (for checking what a picture shows).
    Color4 pixelAt(int x, int y) const;

    // For the lender, on the main thread while no other thread reads them:
    // lent pixels still held are copied into the picture's own and given
    // back (their buffer is about to go).
    void ownPixels();
    // Whether anyone but this copy holds the picture.
    bool heldElsewhere() const { return state_.use_count() > 1; }

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace engine
