// The desktop host: no ads and no phone pages, so each call becomes a line in
// the log and an event in the runner's stream; photos go to a folder of the
// user's pictures.
#pragma once

#include <functional>
#include <string>

#include "host/host_services.h"

namespace host {

struct DesktopHostOptions {
    std::string storageDir;  // --storage; empty: $XDG_PICTURES_DIR, else ~/Pictures
};

class DesktopHost : public HostServices {
  public:
    explicit DesktopHost(DesktopHostOptions options);

    void requestAds() override;
    void setAdsVisibility(bool visible) override;
    void requestInterstitialAds(int type) override;
    void showMoreGame() override;
    void newsBlast() override;
    void endSession() override;
    std::string getSdCardPath() override;
    void refreshDCIM(const std::string& path) override;
    // Photos are files in the storage folder: the user's pictures folder.
    PhotoHandOver keptAs() const override { return PhotoHandOver::SavedToPictures; }
    void preloadLoopSound(const std::string& path) override;
    void unloadLoopSound(const std::string& path) override;
    void playLoopSound(const std::string& path, bool loop) override;
    void pauseLoopSound(const std::string& path) override;
    void stopLoopSound(const std::string& path) override;

    // The storage folder the options and the environment lead to.
    static std::string resolveStorageDir(const std::string& option);

  private:
    std::string storageDir_;
};

}  // namespace host
