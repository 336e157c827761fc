/*
 * Copies a drawn frame into a GL pixel-pack buffer and lends the mapped memory to a FramePicture.
 * start() queues the copy, with a fence where there are any; collect() polls the fences, maps
 * finished buffers through arrive() and unmaps them when the borrower is done; hurry() maps one
 * ahead of its turn. A Read goes from pending to mapped to buffer 0, and collect() then drops it.
 * GL work needs the renderer's context current, so a borrower only sets the givenBack flag. Under
 * Emscripten the methods do nothing.
 */
#include "engine/platform/sdl/gl_read_back.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/media/image_saver.h"

#ifndef __EMSCRIPTEN__
#include <SDL_opengl.h>
#endif

namespace engine {

#ifndef __EMSCRIPTEN__

namespace {

// A read the GPU has not finished by then is waited for: the photo must not
// wait on a busy GPU for ever.
constexpr int kMostFramesWaited = 3;

template <typename F>
bool find(F& function, const char* name) {
    function = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

}  // namespace

struct GlReadBack::Gl {
    const GLubyte*(APIENTRY* getString)(GLenum) = nullptr;
    GLenum(APIENTRY* getError)() = nullptr;
    void(APIENTRY* pixelStorei)(GLenum, GLint) = nullptr;
    void(APIENTRY* readPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
    PFNGLGENBUFFERSPROC genBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;
    PFNGLBUFFERDATAPROC bufferData = nullptr;
    PFNGLMAPBUFFERPROC mapBuffer = nullptr;
    PFNGLMAPBUFFERRANGEPROC mapBufferRange = nullptr;  // GL 3.0, else mapBuffer
    PFNGLUNMAPBUFFERPROC unmapBuffer = nullptr;
    PFNGLFENCESYNCPROC fenceSync = nullptr;  // GL 3.2, else no fences
    PFNGLCLIENTWAITSYNCPROC clientWaitSync = nullptr;
    PFNGLDELETESYNCPROC deleteSync = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Window* window = nullptr;

    void makeCurrent() const {
        if (SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(window, context);
    }
    // GL keeps an error until it is read, so old ones are drained before a call whose own error
    // matters. The bound of 16 ends the loop even if errors keep coming.
    void clearErrors() const {
        for (int i = 0; i < 16 && getError() != GL_NO_ERROR; ++i) {
        }
    }
};

GlReadBack::GlReadBack(SDL_Renderer* renderer) : gl_(new Gl) {
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::strcmp(info.name, "opengl") != 0)
        return;
    Gl& gl = *gl_;
    gl.context = SDL_GL_GetCurrentContext();
    gl.window = SDL_GL_GetCurrentWindow();
    if (!gl.context || !find(gl.getString, "glGetString")) return;
    // Every name has an address on some systems: what the context supports
    // is read from its version.
    const auto* version = reinterpret_cast<const char*>(gl.getString(GL_VERSION));
    int major = 0, minor = 0;
    // A string such as "4.6.0" gives 4 and 6, so `at` is 46. One that starts with other words, as
    // OpenGL ES's does, fails to parse and leaves read-back off.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return;
    const int at = major * 10 + minor;
    if (at < 21) return;  // pixel-buffer objects came with 2.1
    available_ = find(gl.getError, "glGetError") && find(gl.pixelStorei, "glPixelStorei") &&
                 find(gl.readPixels, "glReadPixels") && find(gl.genBuffers, "glGenBuffers") &&
                 find(gl.deleteBuffers, "glDeleteBuffers") && find(gl.bindBuffer, "glBindBuffer") &&
                 find(gl.bufferData, "glBufferData") && find(gl.mapBuffer, "glMapBuffer") &&
                 find(gl.unmapBuffer, "glUnmapBuffer");
    // The result needs no check: arrive() uses mapBuffer when this pointer is null.
    if (at >= 30) find(gl.mapBufferRange, "glMapBufferRange");
    // The three fence functions are of use only together: if one is missing, fenceSync is nulled
    // and start() makes no fences.
    if (at >= 32 &&
        !(find(gl.fenceSync, "glFenceSync") && find(gl.clientWaitSync, "glClientWaitSync") &&
          find(gl.deleteSync, "glDeleteSync")))
        gl.fenceSync = nullptr;
}

GlReadBack::~GlReadBack() {
    if (!available_) return;
    gl_->makeCurrent();
    // The buffers go with this object: a picture still on its way comes now.
    for (auto& read : reads_)
        if (read->buffer && !read->mapped) arrive(*read);
    // A save may be reading lent pixels on its worker: it ends first.
    const bool reading = std::any_of(reads_.begin(), reads_.end(), [](const auto& read) {
        return read->mapped && !read->givenBack->load() && read->picture.heldElsewhere();
    });
    if (reading) finishAllSaves();
    for (auto& read : reads_) {
        if (!read->mapped) continue;
        // Held, but not by a save: the holder gets its own copy.
        if (!read->givenBack->load() && read->picture.heldElsewhere()) read->picture.ownPixels();
        // The picture's hold goes before the unmap, because the pixels it was lent lie in the
        // mapped buffer.
        read->picture = {};
        unmap(*read);
    }
    reads_.clear();
    // unmap() may just have kept a buffer as the spare, so this comes after the loop.
    if (spare_) gl_->deleteBuffers(1, &spare_);
}

FramePicture GlReadBack::start(int width, int height) {
    if (!available_ || width < 1 || height < 1) return {};
    const Gl& gl = *gl_;
    gl.makeCurrent();
    gl.clearErrors();
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    GLuint buffer = 0;
    // The spare's storage was allocated for spareBytes_, so it serves only a frame of that size;
    // after a resize it is deleted and a new buffer made.
    if (spare_ && spareBytes_ == bytes) {
        buffer = std::exchange(spare_, 0u);
        gl.bindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    } else {
        if (spare_) gl.deleteBuffers(1, &spare_);
        spare_ = 0;
        gl.genBuffers(1, &buffer);
        // While this binding lasts, glReadPixels takes its last argument as an offset into the
        // buffer, so the null passed below means its start.
        gl.bindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        gl.bufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr,
                      GL_STREAM_READ);
    }
    // SDL sets both itself before its own reads.
    gl.pixelStorei(GL_PACK_ALIGNMENT, 4);
    // Row length 0 means rows are `width` pixels long, which matches the pitch of width * 4 that
    // arrive() lends.
    gl.pixelStorei(GL_PACK_ROW_LENGTH, 0);
    // The frame's own layout: no conversion on the way.
    gl.readPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // SDL reads into memory, not into a buffer of ours.
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    const GLenum error = gl.getError();
    if (error != GL_NO_ERROR) {
        logWarning("window: the frame could not be read into a buffer (GL error 0x%x)", error);
        gl.deleteBuffers(1, &buffer);
        return {};
    }
    auto read = std::make_unique<Read>();
    read->buffer = buffer;
    read->width = width;
    read->height = height;
    // Signalled once the GPU has finished the commands issued so far, the copy among them. Without
    // a fence the next collect() maps the buffer.
    if (gl.fenceSync) read->fence = gl.fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The callback finds its read by buffer name; once that read is mapped or gone, hurry() does
    // nothing.
    read->picture = FramePicture::arriving(width, height, [this, buffer] { hurry(buffer); });
    FramePicture handed = read->picture;
    reads_.push_back(std::move(read));
    return handed;
}

void GlReadBack::collect() {
    if (!available_ || reads_.empty()) return;
    const Gl& gl = *gl_;
    gl.makeCurrent();
    for (auto& read : reads_) {
        // A read that failed in hurry() since the last frame only waits for the erase below.
        if (!read->buffer) continue;
        if (!read->mapped) {
            // The timeout of 0 asks without waiting. A failed wait counts as ready too, so a
            // broken fence does not hold the read back.
            const bool ready = !read->fence || gl.clientWaitSync(static_cast<GLsync>(read->fence),
                                                                 0, 0) != GL_TIMEOUT_EXPIRED;
            // With a fence still unsignalled, framesWaited goes 1, 2, 3, and the third call maps
            // anyway.
            if (ready || ++read->framesWaited >= kMostFramesWaited) arrive(*read);
        } else if (read->givenBack->load() || !read->picture.heldElsewhere()) {
            // Read, or let go unread: nobody looks at the buffer any more.
            read->picture = {};
            unmap(*read);
        }
    }
    reads_.erase(std::remove_if(reads_.begin(), reads_.end(),
                                [](const auto& read) { return read->buffer == 0; }),
                 reads_.end());
}

void GlReadBack::hurry(unsigned buffer) {
    gl_->makeCurrent();
    for (auto& read : reads_)
        if (read->buffer == buffer && !read->mapped) arrive(*read);
}

// Ends a read's pending state: either its buffer is mapped and the pixels lent, or the buffer is
// deleted and the picture told why. Callers pass only reads with a buffer that is not yet mapped.
void GlReadBack::arrive(Read& read) {
    const Gl& gl = *gl_;
    if (read.fence) {
        gl.deleteSync(static_cast<GLsync>(read.fence));
        read.fence = nullptr;
    }
    const size_t bytes = static_cast<size_t>(read.width) * static_cast<size_t>(read.height) * 4;
    gl.clearErrors();
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer);
    // Waits here if the GPU is still copying.
    void* data = gl.mapBufferRange
                     ? gl.mapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                                         GL_MAP_READ_BIT)
                     : gl.mapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // A second handle, so the picture can still be failed after read.picture is cleared.
    FramePicture picture = read.picture;
    if (!data) {
        const GLenum error = gl.getError();
        gl.deleteBuffers(1, &read.buffer);
        read.buffer = 0;
        read.picture = {};
        char why[64];
        std::snprintf(why, sizeof why, "the frame could not be read back (GL error 0x%x)", error);
        picture.fail(why);
        return;
    }
    read.mapped = true;
    // Shared with the giveBack callback, which can then outlive this Read. It only sets the flag,
    // since unmapping needs the GL context; collect() sees the flag and unmaps.
    read.givenBack = std::make_shared<std::atomic<bool>>(false);
    LentPixels lent;
    lent.data = static_cast<const unsigned char*>(data);
    lent.width = read.width;
    lent.height = read.height;
    lent.pitch = read.width * 4;
    // This is SDL's name for the GL_BGRA, 8_8_8_8_REV layout that start() reads. GL's first row is
    // the bottom of the frame, hence bottomUp.
    lent.format = SDL_PIXELFORMAT_ARGB8888;
    lent.bottomUp = true;
    lent.giveBack = [flag = read.givenBack] { flag->store(true); };
    picture.arrive(std::move(lent));
}

// The lent pointer is invalid from here on, so callers first make sure that nobody is reading
// through it.
void GlReadBack::unmap(Read& read) {
    const Gl& gl = *gl_;
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, read.buffer);
    gl.unmapBuffer(GL_PIXEL_PACK_BUFFER);
    gl.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    const size_t bytes = static_cast<size_t>(read.width) * static_cast<size_t>(read.height) * 4;
    if (!spare_) {
        spare_ = read.buffer;
        spareBytes_ = bytes;
    } else {
        gl.deleteBuffers(1, &read.buffer);
    }
    read.buffer = 0;
    read.mapped = false;
}

#else  // __EMSCRIPTEN__: WebGL maps no buffers; the page reads its frame the plain way

struct GlReadBack::Gl {};

GlReadBack::GlReadBack(SDL_Renderer*) {}
GlReadBack::~GlReadBack() = default;
FramePicture GlReadBack::start(int, int) {
    return {};
}
void GlReadBack::collect() {}
void GlReadBack::hurry(unsigned) {}
void GlReadBack::arrive(Read&) {}
void GlReadBack::unmap(Read&) {}

#endif

}  // namespace engine
