// The host in a browser page: the desktop host's log lines for ads and
// "more games", and photos offered to the parent as a real picture — the
// system's share sheet where the browser has one (on a phone: "save to
// photos"), else a download.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "host/desktop/desktop_host.h"

namespace host {

class WebHost final : public DesktopHost {
  public:
    explicit WebHost(DesktopHostOptions options);
    ~WebHost() override;

    void offerPhoto(const std::string& path, std::function<void(PhotoHandOver)> done) override;
    // A page held upright is mostly a phone or tablet.
    bool screenTurns() const override { return true; }

    // The page's answer for offer `id`: 1 downloaded, 2 shared, 0 failed,
    // -1 declined.
    // Arrives between frames; the game hears of it in the next frame.
    static void answer(int id, int result);

  private:
    void deliver(int id, int result);

    int nextId_ = 1;
    std::map<int, std::function<void(PhotoHandOver)>> waiting_;
};

}  // namespace host
