// Reads a window's frame back without stopping for it: the GPU copies the
// frame into a pixel-buffer object as it finishes drawing it, and a frame
// later the buffer is mapped and its pixels lent, where they lie, to whoever
// keeps the picture (the photo's saver reads them on its worker). Only on
// SDL's desktop OpenGL renderer; elsewhere available() is false and the
// window reads its frame the plain way.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <vector>

#include "engine/media/frame_picture.h"

namespace engine {

class GlReadBack {
  public:
    // Finds the GL functions it needs on the renderer's context.
    explicit GlReadBack(SDL_Renderer* renderer);
    // Every picture still on its way arrives, and lent pixels are taken
    // back, before the buffers go; the GL context must still be there.
    ~GlReadBack();
    GlReadBack(const GlReadBack&) = delete;
    GlReadBack& operator=(const GlReadBack&) = delete;

    bool available() const { return available_; }
    // Right after the frame was drawn (SDL's queue flushed), before the
    // present: starts reading the frame's pixels. The picture is handed
    // over at once; its pixels arrive on a later collect().
    FramePicture start(int width, int height);
    // Once a frame, before it is drawn: reads the GPU has finished arrive,
    // and the buffers of pixels given back are unmapped for another photo.
    void collect();

  private:
    struct Gl;
    struct Read {
        unsigned buffer = 0;
        void* fence = nullptr;
        int width = 0, height = 0;
        int framesWaited = 0;
        FramePicture picture;  // until its pixels are given back
        bool mapped = false;
        std::shared_ptr<std::atomic<bool>> givenBack;
    };

    void arrive(Read& read);
    void unmap(Read& read);
    void hurry(unsigned buffer);

    std::unique_ptr<Gl> gl_;
    bool available_ = false;
    std::vector<std::unique_ptr<Read>> reads_;
    // One buffer kept after a photo, so the next does not make another.
    unsigned spare_ = 0;
    size_t spareBytes_ = 0;
};

}  // namespace engine
