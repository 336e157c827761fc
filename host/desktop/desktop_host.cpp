/*
 * Answers host calls by writing a debug line and emitting a "host" event that holds the call's
 * name and at most one argument. Two calls differ: endSession() also ends the director, and
 * getSdCardPath() only returns a stored path. Both folders are worked out once, in the
 * constructor, so later changes to the environment don't reach an existing host.
 */
#include "host/desktop/desktop_host.h"

#include <cstdlib>

#include "engine/core/director.h"
#include "engine/core/event_stream.h"
#include "engine/core/log.h"
#include "host/desktop/user_dirs.h"

namespace host {
namespace {

void hostEvent(const char* call) {
    engine::logDebug("host: %s", call);
    engine::EventStream::shared().emit("host", {{"call", std::string(call)}});
}

// The argument goes into the event only; the log line names just the call.
void hostEvent(const char* call, const char* key, engine::EventValue value) {
    engine::logDebug("host: %s", call);
    engine::EventStream::shared().emit("host", {{"call", std::string(call)}, {key, value}});
}

}  // namespace

// Both folders come from the same option: "/tmp/x" gives "/tmp/x" for storage and
// "/tmp/x/Marovine" for photos.
DesktopHost::DesktopHost(DesktopHostOptions options)
    : storageDir_(resolveStorageDir(options.storageDir)),
      photoFolder_(photoFolderFor(options.storageDir)) {}

std::string DesktopHost::resolveStorageDir(const std::string& option) {
    // A given folder is returned as it stands, neither created nor checked here.
    if (!option.empty()) return option;
    return userPicturesDir();
}

std::string DesktopHost::photoFolderFor(const std::string& option) {
    // Photos saved before the desktop had a folder of its own stay in
    // <pictures>/Marovine; they are the parent's to keep, so none is moved.
    if (!option.empty()) return option + "/Marovine";
    return userPicturesDir() + "/" + kDesktopPhotoFolderName;
}

void DesktopHost::requestAds() {
    hostEvent("requestAds");
}
void DesktopHost::setAdsVisibility(bool visible) {
    hostEvent("setAdsVisibility", "visible", visible);
}
void DesktopHost::requestInterstitialAds(int type) {
    // A double holds any 32-bit int exactly, so the type reaches the event unchanged.
    hostEvent("requestInterstitialAds", "type", static_cast<double>(type));
}
void DesktopHost::showMoreGame() {
    hostEvent("showMoreGame");
}
void DesktopHost::newsBlast() {
    hostEvent("newsBlast");
}

void DesktopHost::endSession() {
    // Emitted first, so the event is in the stream before the director is told to end.
    hostEvent("endSession");
    engine::Director::shared().end();
}

std::string DesktopHost::getSdCardPath() {
    return storageDir_;
}

void DesktopHost::refreshDCIM(const std::string& path) {
    hostEvent("refreshDCIM", "path", path);
}

// The desktop plays loops through the engine, so these only note the call.
void DesktopHost::preloadLoopSound(const std::string& path) {
    hostEvent("preloadLoopSound", "path", path);
}
void DesktopHost::unloadLoopSound(const std::string& path) {
    hostEvent("unloadLoopSound", "path", path);
}
// The loop flag is left out of the event, so looping and single plays look alike there.
void DesktopHost::playLoopSound(const std::string& path, bool) {
    hostEvent("playLoopSound", "path", path);
}
void DesktopHost::pauseLoopSound(const std::string& path) {
    hostEvent("pauseLoopSound", "path", path);
}
void DesktopHost::stopLoopSound(const std::string& path) {
    hostEvent("stopLoopSound", "path", path);
}

}  // namespace host
