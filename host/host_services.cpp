/*
 * Holds the installed host in one slot and lends it out by reference. Until setHostServices
 * supplies a host, and again if it is handed null, the slot holds a fallback that logs ad and
 * system requests as failed and ignores loop sounds. Installing destroys the host that was there,
 * so callers should ask for the reference again after a change instead of keeping it.
 */
#include "host/host_services.h"

#include "engine/core/log.h"

namespace host {
namespace {

// Stands in until the real host arrives: every call is only a log line.
class AbsentHost final : public HostServices {
  public:
    void requestAds() override { engine::logWarning("STAds::requestAds() failed!"); }
    void setAdsVisibility(bool) override {
        engine::logWarning("STAds::setAdsVisibility() failed!");
    }
    void requestInterstitialAds(int) override {
        engine::logWarning("STAds::requestInterstitialAds() failed!");
    }
    void showMoreGame() override { engine::logWarning("STSystemFunction::showMoreGame() failed!"); }
    bool offersMoreGames() const override { return false; }
    void newsBlast() override { engine::logWarning("STSystemFunction::newsBlast() failed!"); }
    void endSession() override { engine::logWarning("STSystemFunction::endSession() failed!"); }
    std::string getSdCardPath() override {
        engine::logWarning("STSystemFunction::getSdCardPath() failed!");
        return {};
    }
    void refreshDCIM(const std::string&) override {
        engine::logWarning("STSystemFunction::refreshDCIM() failed!");
    }
    void preloadLoopSound(const std::string&) override {}
    void unloadLoopSound(const std::string&) override {}
    void playLoopSound(const std::string&, bool) override {}
    void pauseLoopSound(const std::string&) override {}
    void stopLoopSound(const std::string&) override {}
};

std::unique_ptr<HostServices>& installed() {
    // Built on first use, so even a call made while other globals are being constructed finds a
    // filled slot.
    static std::unique_ptr<HostServices> services = std::make_unique<AbsentHost>();
    return services;
}

}  // namespace

HostServices& hostServices() {
    return *installed();
}

void setHostServices(std::unique_ptr<HostServices> services) {
    installed() = services ? std::move(services) : std::make_unique<AbsentHost>();
}

}  // namespace host
