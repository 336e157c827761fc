// A host double that writes down every call, for tests of what the game asks
// of the host.
#pragma once

#include <string>
#include <vector>

#include "host/host_services.h"

namespace gametest {

class RecordingHost final : public host::HostServices {
  public:
    explicit RecordingHost(std::vector<std::string>* calls) : calls_(calls) {}

    void requestAds() override { note("requestAds"); }
    void setAdsVisibility(bool v) override {
        note(std::string("setAdsVisibility ") + (v ? "1" : "0"));
    }
    void requestInterstitialAds(int type) override {
        note("requestInterstitialAds " + std::to_string(type));
    }
    void showMoreGame() override { note("showMoreGame"); }
    void newsBlast() override { note("newsBlast"); }
    void endSession() override { note("endSession"); }
    std::string getSdCardPath() override { return sdCardPath; }
    void refreshDCIM(const std::string& p) override { note("refreshDCIM " + p); }
    void preloadLoopSound(const std::string& p) override { note("preload " + p); }
    void unloadLoopSound(const std::string& p) override { note("unload " + p); }
    void playLoopSound(const std::string& p, bool loop) override {
        note("play " + p + (loop ? " loop" : ""));
    }
    void pauseLoopSound(const std::string& p) override { note("pause " + p); }
    void stopLoopSound(const std::string& p) override { note("stop " + p); }

    bool screenTurns() const override { return turns; }

    std::string sdCardPath;
    bool turns = false;  // a phone or a browser: held upright, it asks to be turned

  private:
    void note(std::string s) { calls_->push_back(std::move(s)); }
    std::vector<std::string>* calls_;
};

}  // namespace gametest
