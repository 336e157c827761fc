#include "engine/media/background_worker.h"

#include <thread>
#include <utility>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine {

BackgroundWorker::BackgroundWorker() {
    std::thread([this] { run(); }).detach();
}

void BackgroundWorker::queue(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
        ++unfinished_;
    }
    wake_.notify_all();
}

void BackgroundWorker::hold(bool held) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = held;
    }
    wake_.notify_all();
}

bool BackgroundWorker::held() {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

void BackgroundWorker::finishAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = false;
    wake_.notify_all();
    idle_.wait(lock, [this] { return unfinished_ == 0; });
}

void BackgroundWorker::run() {
#ifdef __linux__
    // Behind the main thread and the renderer's own threads: work handed off
    // must never be what makes a frame late.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return !held_ && !jobs_.empty(); });
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        // What the job holds goes before it counts as ended: whoever waits
        // in finishAll finds nothing of it left on this thread.
        job = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --unfinished_;
        }
        idle_.notify_all();
    }
}

}  // namespace engine
