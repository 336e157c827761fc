// What the game asks of the app that hosts it: ads, the system's pages and
// gallery, storage, and a looping-sound player. The desktop build and the
// phone build each provide one; exactly one is installed at launch.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace host {

// What a host did with a photo it was handed, so the game can say so.
enum class PhotoHandOver {
    Failed,           // it could not be kept
    SavedToPictures,  // a file in the user's pictures folder (desktop)
    SavedToGallery,   // the system's photo gallery (phone)
    Downloaded,       // the browser's downloads
    Shared,           // the system's share sheet took it (the parent chose where)
};

class HostServices {
  public:
    virtual ~HostServices() = default;

    // Ad object.
    virtual void requestAds() = 0;
    virtual void setAdsVisibility(bool visible) = 0;
    virtual void requestInterstitialAds(int type) = 0;

    // System object.
    virtual void showMoreGame() = 0;
    // Whether showMoreGame() leads anywhere: a phone opens the studio's
    // page; a desktop or a browser has none, so the game shows no button.
    virtual bool offersMoreGames() const { return true; }
    virtual void newsBlast() = 0;
    virtual void endSession() = 0;
    virtual std::string getSdCardPath() = 0;  // empty when the host has no answer
    virtual void refreshDCIM(const std::string& path) = 0;
    // The folder saved photos go to: on a phone, the game's folder on its
    // storage; a desktop has a folder of the user's pictures.
    virtual std::string photoFolder() { return getSdCardPath() + "/Marovine"; }
    // Hands a saved photo to the system's gallery. `done` says what became
    // of it (PhotoHandOver::Failed when it could not be handed over); never
    // called when the parent turned the offer down. Hosts whose gallery
    // picks the file up by itself tell the gallery and answer at once with
    // keptAs(); a browser asks the parent first and answers in a later frame.
    virtual void offerPhoto(const std::string& path, std::function<void(PhotoHandOver)> done) {
        refreshDCIM(path);
        if (done) done(keptAs());
    }
    // Where a photo this host keeps by itself ends up.
    virtual PhotoHandOver keptAs() const { return PhotoHandOver::SavedToGallery; }

    // Whether the player can turn the screen by turning the device (a phone,
    // a browser on a phone or tablet): held upright, the game then asks to
    // be turned instead of showing a narrow picture.
    virtual bool screenTurns() const { return false; }

    // Looping-sound player (used only when the target platform is the phone).
    virtual void preloadLoopSound(const std::string& path) = 0;
    virtual void unloadLoopSound(const std::string& path) = 0;
    virtual void playLoopSound(const std::string& path, bool loop) = 0;
    virtual void pauseLoopSound(const std::string& path) = 0;
    virtual void stopLoopSound(const std::string& path) = 0;
};

// The installed host. Before one is installed this returns a host that only
// logs, so no call can crash.
HostServices& hostServices();

// Installs the host for the rest of the run (the runner does this once).
void setHostServices(std::unique_ptr<HostServices> services);

}  // namespace host
