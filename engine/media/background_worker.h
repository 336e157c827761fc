// One thread behind the main one that runs the jobs handed to it, in order:
// the picture decoder and the photo saver each have one. It runs below the
// main thread and the renderer's own threads, so work handed off is never
// what makes a frame late.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class BackgroundWorker {
  public:
    // Starts the thread. The thread keeps using this object until the
    // process ends, so make it once and never destroy it.
    BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Runs `job` once those queued before it have ended.
    void queue(std::function<void()> job);
    // While held no job starts; one under way ends.
    void hold(bool held);
    bool held();
    // Lifts a hold and waits until every job queued so far has ended.
    void finishAll();

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    int unfinished_ = 0;
    bool held_ = false;
};

}  // namespace engine
