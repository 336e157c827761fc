#include "host/host_services.h"

#include "engine/core/log.h"

namespace host {
namespace {

// Stands in until the real host arrives: every call is only a log line.
class AbsentHost final : public HostServices {
  public:
    void requestAds() override { engine::log("STAds::requestAds() failed!"); }
    void setAdsVisibility(bool) override { engine::log("STAds::setAdsVisibility() failed!"); }
    void requestInterstitialAds(int) override {
        engine::log("STAds::requestInterstitialAds() failed!");
    }
    void showMoreGame() override { engine::log("STSystemFunction::showMoreGame() failed!"); }
    void newsBlast() override { engine::log("STSystemFunction::newsBlast() failed!"); }
    void endSession() override { engine::log("STSystemFunction::endSession() failed!"); }
    std::string getSdCardPath() override {
        engine::log("STSystemFunction::getSdCardPath() failed!");
        return {};
    }
    void refreshDCIM(const std::string&) override {
        engine::log("STSystemFunction::refreshDCIM() failed!");
    }
    void preloadLoopSound(const std::string&) override {}
    void unloadLoopSound(const std::string&) override {}
    void playLoopSound(const std::string&, bool) override {}
    void pauseLoopSound(const std::string&) override {}
    void stopLoopSound(const std::string&) override {}
};

std::unique_ptr<HostServices>& installed() {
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
