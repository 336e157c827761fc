#include "engine/media/image_decoder.h"

#include <SDL.h>

#include <condition_variable>
#include <mutex>

#include "engine/media/background_worker.h"
#include "engine/media/image_file.h"
#include "engine/media/sdl_setup.h"

namespace engine {

struct DecodeJob {
    std::string path;
    int width = 0, height = 0;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    SDL_Surface* surface = nullptr;
    std::string error;
    ~DecodeJob() { SDL_FreeSurface(surface); }
};

namespace {

SDL_Surface* decode(const DecodeJob& job, std::string& error) {
    SDL_Surface* s = decodeImageSurface(job.path, error);
    if (!s || job.width <= 0 || job.height <= 0 || (job.width >= s->w && job.height >= s->h))
        return s;
    SDL_Surface* small =
        SDL_CreateRGBSurfaceWithFormat(0, job.width, job.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (small && SDL_SoftStretchLinear(s, nullptr, small, nullptr) == 0) {
        SDL_FreeSurface(s);
        return small;
    }
    SDL_FreeSurface(small);
    return s;  // full size still draws right, only larger
}

void run(const DecodeTicket& job) {
    // Its picture was let go before we got to it: nobody will collect.
    SDL_Surface* s = nullptr;
    std::string error;
    if (job.use_count() > 1) s = decode(*job, error);
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        job->surface = s;
        job->error = std::move(error);
        job->done = true;
    }
    job->finished.notify_all();
}

BackgroundWorker& worker() {
    // One: a worker holds a whole picture at full size and its converted
    // copies while it decodes (a second one cost 8 MB at the peak of a
    // scene change at 1920 x 1080), and one alone has a scene's pictures
    // ready well within the half of a fade before they show.
    static auto* shared = new BackgroundWorker();
    return *shared;
}

}  // namespace

DecodeTicket decodeInBackground(const std::string& path, int width, int height) {
    ensureImageLibrary();  // starts the decoders on this thread, once
    auto job = std::make_shared<DecodeJob>();
    job->path = path;
    job->width = width;
    job->height = height;
    // The queue's copy is the job's own: the worker sees whether anyone
    // else still holds the ticket.
    worker().queue([job] { run(job); });
    return job;
}

bool decodeFinished(const DecodeTicket& ticket) {
    if (!ticket) return true;
    std::lock_guard<std::mutex> lock(ticket->mutex);
    return ticket->done;
}

void waitForDecode(const DecodeTicket& ticket) {
    if (!ticket) return;
    std::unique_lock<std::mutex> lock(ticket->mutex);
    ticket->finished.wait(lock, [&] { return ticket->done; });
}

SDL_Surface* collectDecoded(const DecodeTicket& ticket, std::string& error) {
    if (!ticket) {
        error = "nothing was queued";
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(ticket->mutex);
    ticket->finished.wait(lock, [&] { return ticket->done; });
    SDL_Surface* s = ticket->surface;
    ticket->surface = nullptr;
    error = ticket->error;
    if (!s && error.empty()) error = "already collected";
    return s;
}

}  // namespace engine
