#include "host/web/web_host.h"

#include <emscripten.h>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace host {
namespace {

WebHost* installed = nullptr;

}  // namespace

WebHost::WebHost(DesktopHostOptions options) : DesktopHost(std::move(options)) {
    installed = this;
}

WebHost::~WebHost() {
    if (installed == this) installed = nullptr;
    if (engine::Scheduler* s = engine::Director::shared().scheduler())
        s->unscheduleAllForTarget(this);
}

void WebHost::offerPhoto(const std::string& path, std::function<void(PhotoHandOver)> done) {
    refreshDCIM(path);  // the same log line and event as on the desktop
    int id = nextId_++;
    waiting_[id] = std::move(done);
    // The page's firecrewOfferPhoto reads the file and answers through
    // firecrew_web_photo_answer.
    // The body is JavaScript, which the formatter would break.
    // clang-format off
    int started = EM_ASM_INT({
        if (typeof Module.firecrewOfferPhoto !== 'function') return 0;
        Module.firecrewOfferPhoto($0, UTF8ToString($1));
        return 1;
    }, id, path.c_str());
    // clang-format on
    if (!started) {
        engine::logWarning("web host: this page cannot offer photos");
        deliver(id, 0);
    }
}

void WebHost::answer(int id, int result) {
    if (!installed) return;  // the run ended while the parent was choosing
    engine::Scheduler* scheduler = engine::Director::shared().scheduler();
    if (!scheduler) return;
    // Answers enter the game at the start of a frame, like input does.
    scheduler->scheduleOnce(
        installed, engine::TimerKey::of(static_cast<std::uintptr_t>(id)),
        [id, result](float) {
            if (installed) installed->deliver(id, result);
        },
        0, false);
}

void WebHost::deliver(int id, int result) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    std::function<void(PhotoHandOver)> done = std::move(it->second);
    waiting_.erase(it);
    if (result < 0) {
        engine::log("web host: photo %d declined", id);
        return;
    }
    engine::log("web host: photo %d %s", id,
                result > 0 ? "handed over" : "could not be handed over");
    const PhotoHandOver outcome = result == 2   ? PhotoHandOver::Shared
                                  : result == 1 ? PhotoHandOver::Downloaded
                                                : PhotoHandOver::Failed;
    if (done) done(outcome);
}

}  // namespace host

extern "C" EMSCRIPTEN_KEEPALIVE void firecrew_web_photo_answer(int id, int result) {
    host::WebHost::answer(id, result);
}
