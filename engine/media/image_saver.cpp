#include "engine/media/image_saver.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <map>
#endif

#include "engine/core/log.h"
#include "engine/media/background_worker.h"
#include "engine/media/image_file.h"
#include "engine/media/sdl_setup.h"

namespace engine {

struct SaveJob {
    SaveRequest request;
    FramePicture picture;  // its pixels are taken by whoever writes the file
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool saved = false;
    std::string error;
    bool reported = false;  // main thread only
};

namespace {

std::atomic<SaveDelivery> g_delivery{SaveDelivery::AtFirstCheck};

void endJob(SaveJob& job, bool saved, std::string error) {
    {
        std::lock_guard<std::mutex> lock(job.mutex);
        job.saved = saved;
        job.error = std::move(error);
        job.done = true;
    }
    job.ended.notify_all();
}

// Encodes and writes on whatever thread it is called; no log line.
void writeJob(SaveJob& job) {
    std::vector<unsigned char> bytes;
    std::string error;
    SDL_Surface* pixels = job.picture.takePixels(error);
    bool saved = pixels &&
                 encodeImage(pixels, imageFormatForPath(job.request.path), job.request.jpegQuality,
                             bytes, error) &&
                 writeFileAtomically(job.request.path, bytes.data(), bytes.size(), error);
    SDL_FreeSurface(pixels);
    if (!saved && job.request.removeClaimOnFailure) ::unlink(job.request.path.c_str());
    endJob(job, saved, std::move(error));
}

SDL_Surface* copyPixels(SDL_Surface* surface) {
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!copy) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32 && surface->pitch == copy->pitch) {
        std::memcpy(copy->pixels, surface->pixels,
                    static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h));
    } else if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                 surface->pitch, SDL_PIXELFORMAT_RGBA32, copy->pixels,
                                 copy->pitch) != 0) {
        SDL_FreeSurface(copy);
        return nullptr;
    }
    return copy;
}

// Main thread: the saves whose pictures are still on their way.
std::vector<std::weak_ptr<SaveJob> >& waitingForPixels() {
    static std::vector<std::weak_ptr<SaveJob> > jobs;
    return jobs;
}

// A save about to be waited for cannot wait for its pixels to come by a
// later frame: they are read back now.
void hurryPixels(const SaveJob* only) {
    std::vector<SaveTicket> jobs;
    for (const auto& weak : waitingForPixels())
        if (SaveTicket job = weak.lock())
            if (!only || job.get() == only) jobs.push_back(job);
    for (const SaveTicket& job : jobs) {
        job->picture.hurry();
        // Nothing more will bring them: waiting on would never end.
        if (!job->picture.arrived()) job->picture.fail("the frame's pixels did not come");
    }
}

#ifndef __EMSCRIPTEN__

BackgroundWorker& worker() {
    // One is enough: a child takes a photo a second at most, and each is
    // written well within that.
    static auto* shared = new BackgroundWorker();
    return *shared;
}

void start(const SaveTicket& job) {
    worker().queue([job] { writeJob(*job); });
}

bool isHeld() {
    return worker().held();
}

#else  // __EMSCRIPTEN__: no threads; the page's encoder works between frames

// The page encodes (OffscreenCanvas or a canvas, both asynchronous) and
// writes the file itself, then answers through firecrew_image_saved: 0 saved,
// 1 the encoder failed, 2 the file could not be made or written, 3 it could
// not be renamed into place; the second number is the errno.
// The body is JavaScript, which the formatter would break.
// clang-format off
EM_JS(void, pageEncode, (int id, int w, int h, const unsigned char* at, int pitch,
                         const char* pathText, int qualityPercent, const char* typeText), {
    const path = UTF8ToString(pathText);
    const type = UTF8ToString(typeText);
    const quality = qualityPercent / 100;
    const answer = (step, errno) => Module._firecrew_image_saved(id, step, errno || 0);
    const rgba = new Uint8ClampedArray(w * h * 4);
    for (let y = 0; y < h; ++y)
        rgba.set(HEAPU8.subarray(at + y * pitch, at + y * pitch + w * 4), y * w * 4);
    let blob;
    try {
        const picture = new ImageData(rgba, w, h);
        if (typeof OffscreenCanvas !== 'undefined') {
            const canvas = new OffscreenCanvas(w, h);
            canvas.getContext('2d').putImageData(picture, 0, 0);
            blob = canvas.convertToBlob({type: type, quality: quality});
        } else {
            const canvas = document.createElement('canvas');
            canvas.width = w;
            canvas.height = h;
            canvas.getContext('2d').putImageData(picture, 0, 0);
            blob = new Promise((ok, no) => canvas.toBlob(
                b => b ? ok(b) : no(new Error('no picture')), type, quality));
        }
    } catch (e) {
        answer(1, 0);
        return;
    }
    blob.then(b => b.arrayBuffer()).then(bytes => {
        const tmp = path + '.tmp-page';
        try {
            FS.writeFile(tmp, new Uint8Array(bytes));
        } catch (e) {
            try { FS.unlink(tmp); } catch (ignored) {}
            answer(2, e.errno);
            return;
        }
        try {
            FS.rename(tmp, path);
        } catch (e) {
            try { FS.unlink(tmp); } catch (ignored) {}
            answer(3, e.errno);
            return;
        }
        answer(0, 0);
    }, () => answer(1, 0));
});
// clang-format on

using PageJobs = std::map<int, std::weak_ptr<SaveJob> >;

PageJobs& pageJobs() {
    static PageJobs jobs;
    return jobs;
}
int g_nextPageJob = 1;
bool g_held = false;
std::deque<std::pair<int, SaveTicket> > g_heldJobs;

void startInPage(int id, const SaveTicket& job) {
    std::string error;
    SDL_Surface* s = job->picture.takePixels(error);
    if (s && s->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) error = std::string("no memory for a copy of the picture: ") + SDL_GetError();
        SDL_FreeSurface(s);
        s = rgba;
    }
    if (!s) {
        if (job->request.removeClaimOnFailure) ::unlink(job->request.path.c_str());
        endJob(*job, false, error);
        return;
    }
    const char* type =
        imageFormatForPath(job->request.path) == ImageFormat::Jpeg ? "image/jpeg" : "image/png";
    pageJobs()[id] = job;
    pageEncode(id, s->w, s->h, static_cast<const unsigned char*>(s->pixels), s->pitch,
               job->request.path.c_str(), job->request.jpegQuality, type);
    // The page holds its own copy now.
    SDL_FreeSurface(s);
}

void start(const SaveTicket& job) {
    if (g_delivery.load() == SaveDelivery::AtFirstCheck) {
        // A headless page replays frame for frame: the save ends right here.
        writeJob(*job);
        return;
    }
    const int id = g_nextPageJob++;
    if (g_held) {
        g_heldJobs.emplace_back(id, job);
        return;
    }
    startInPage(id, job);
}

bool isHeld() {
    return g_held;
}

#endif

}  // namespace

void setSaveDelivery(SaveDelivery delivery) {
    g_delivery.store(delivery);
}

SaveDelivery saveDelivery() {
    return g_delivery.load();
}

namespace {

SaveTicket failedAtOnce(SaveRequest request, std::string why) {
    auto job = std::make_shared<SaveJob>();
    job->request = std::move(request);
    if (job->request.removeClaimOnFailure) ::unlink(job->request.path.c_str());
    endJob(*job, false, std::move(why));
    return job;
}

}  // namespace

SaveTicket saveInBackground(SDL_Surface* surface, SaveRequest request) {
    if (!surface) return failedAtOnce(std::move(request), "there is no picture to save");
    SDL_Surface* copy = copyPixels(surface);
    if (!copy)
        return failedAtOnce(std::move(request),
                            std::string("no memory for a copy of the picture: ") + SDL_GetError());
    return saveInBackground(FramePicture::holding(copy), std::move(request));
}

SaveTicket saveInBackground(FramePicture picture, SaveRequest request) {
    if (!picture) return failedAtOnce(std::move(request), "there is no picture to save");
    auto job = std::make_shared<SaveJob>();
    job->request = std::move(request);
    job->picture = std::move(picture);
    ensureImageLibrary();  // the encoders start on this thread, once
    if (job->picture.arrived()) {
        start(job);
        return job;
    }
    auto& waiting = waitingForPixels();
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [](const std::weak_ptr<SaveJob>& w) { return w.expired(); }),
                  waiting.end());
    waiting.push_back(job);
    // Whoever reads the frame keeps the job alive until the pixels are here.
    job->picture.whenArrived([job] {
        auto& jobs = waitingForPixels();
        jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                                  [&](const std::weak_ptr<SaveJob>& w) {
                                      return w.expired() || w.lock() == job;
                                  }),
                   jobs.end());
        start(job);
    });
    return job;
}

namespace {

SaveOutcome collect(const SaveTicket& ticket, bool wait) {
    if (!ticket) return SaveOutcome::Failed;
    bool saved = false;
    std::string error;
    {
        if (wait) hurryPixels(ticket.get());
        std::unique_lock<std::mutex> lock(ticket->mutex);
        if (!ticket->done) {
            if (!wait) return SaveOutcome::Pending;
            ticket->ended.wait(lock, [&] { return ticket->done; });
        }
        saved = ticket->saved;
        error = ticket->error;
    }
    if (!saved && !ticket->reported) {
        ticket->reported = true;
        logError("saving '%s': %s", ticket->request.path.c_str(), error.c_str());
    }
    return saved ? SaveOutcome::Saved : SaveOutcome::Failed;
}

}  // namespace

SaveOutcome checkSave(const SaveTicket& ticket) {
    // Waiting on a held save would never end.
    return collect(ticket, g_delivery.load() == SaveDelivery::AtFirstCheck && !isHeld());
}

SaveOutcome waitForSave(const SaveTicket& ticket) {
#ifdef __EMSCRIPTEN__
    // The page answers between frames, never while we wait here.
    if (!ticket || !ticket->done) return SaveOutcome::Failed;
#else
    if (isHeld()) holdSaves(false);
#endif
    return collect(ticket, true);
}

void finishAllSaves() {
    hurryPixels(nullptr);
#ifndef __EMSCRIPTEN__
    worker().finishAll();
#else
    // A page is never quit mid-save; a held save is let go to the page.
    g_held = false;
    while (!g_heldJobs.empty()) {
        auto [id, job] = g_heldJobs.front();
        g_heldJobs.pop_front();
        startInPage(id, job);
    }
#endif
}

void holdSaves(bool held) {
#ifndef __EMSCRIPTEN__
    worker().hold(held);
#else
    if (held) {
        g_held = true;
    } else {
        finishAllSaves();
    }
#endif
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void firecrew_image_saved(int id, int step, int error) {
    auto& jobs = engine::pageJobs();
    auto it = jobs.find(id);
    if (it == jobs.end()) return;
    engine::SaveTicket job = it->second.lock();
    jobs.erase(it);
    if (!job) return;  // nobody is waiting for it any more
    std::string why;
    switch (step) {
        case 0:
            break;
        case 1:
            why = "encoding failed: the page's encoder gave no picture";
            break;
        case 2:
            why = std::string("cannot create a file there: ") + std::strerror(error);
            break;
        default:
            why = std::string("rename failed: ") + std::strerror(error);
            break;
    }
    if (step != 0 && job->request.removeClaimOnFailure) ::unlink(job->request.path.c_str());
    engine::endJob(*job, step == 0, why);
}
#endif
