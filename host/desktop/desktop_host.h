// The desktop host: no ads and no phone pages, so each call becomes an event
// in the runner's stream and a debug line (nothing at the default level: a
// desktop has no ads to speak of); photos go to a folder of the user's
// pictures.
#pragma once

#include <functional>
#include <string>

#include "host/host_services.h"

namespace host {

struct DesktopHostOptions {
    // --storage: a stand-in for a phone's storage, photos in its Marovine
    // folder; empty: the user's pictures folder (see photoFolderFor).
    std::string storageDir;
};

// The folder in the user's pictures that photos go to: the game's name.
inline constexpr const char* kDesktopPhotoFolderName = "Fire Crew";

class DesktopHost : public HostServices {
  public:
    explicit DesktopHost(DesktopHostOptions options);

    void requestAds() override;
    void setAdsVisibility(bool visible) override;
    void requestInterstitialAds(int type) override;
    void showMoreGame() override;
    bool offersMoreGames() const override { return false; }
    void newsBlast() override;
    void endSession() override;
    std::string getSdCardPath() override;
    void refreshDCIM(const std::string& path) override;
    // Photos are files in the storage folder: the user's pictures folder.
    PhotoHandOver keptAs() const override { return PhotoHandOver::SavedToPictures; }
    std::string photoFolder() override { return photoFolder_; }
    void preloadLoopSound(const std::string& path) override;
    void unloadLoopSound(const std::string& path) override;
    void playLoopSound(const std::string& path, bool loop) override;
    void pauseLoopSound(const std::string& path) override;
    void stopLoopSound(const std::string& path) override;

    // The storage folder the options and the environment lead to.
    static std::string resolveStorageDir(const std::string& option);
    // Where photos go: with --storage DIR, DIR/Marovine (a phone's layout,
    // for scripts and tests); else "Fire Crew" in the user's pictures folder
    // (user-dirs.dirs, then ~/Pictures).
    static std::string photoFolderFor(const std::string& option);

  private:
    std::string storageDir_;
    std::string photoFolder_;
};

}  // namespace host
