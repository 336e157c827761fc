/*
 * Passes each request straight to the host services and keeps no ad state of its own. Showing the
 * banner requests ads and then makes them visible, while hiding it only switches the visibility
 * off.
 */
#include "Classes/app/AdvertiseAdapter.h"

#include "engine/core/log.h"
#include "host/host_services.h"

void AdvertiseAdapter::showBannerAd() {
    host::hostServices().requestAds();
    host::hostServices().setAdsVisibility(true);
}

void AdvertiseAdapter::hideBannerAd() {
    host::hostServices().setAdsVisibility(false);
}

void AdvertiseAdapter::showInterstitial(int type) {
    host::hostServices().requestInterstitialAds(type);
}

void AdvertiseAdapter::showMore() {
    engine::logDebug("AdvertiseAdapter::showMore");
    host::hostServices().showMoreGame();
}

bool AdvertiseAdapter::hasMoreGames() {
    return host::hostServices().offersMoreGames();
}

void AdvertiseAdapter::showNewsBlast() {
    host::hostServices().newsBlast();
}
