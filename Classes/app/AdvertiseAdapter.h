// The game's door to the host's ads and its "more games" page.
#pragma once

class AdvertiseAdapter {
  public:
    // Banner: requested and shown when a game scene has faded in.
    static void showBannerAd();
    static void hideBannerAd();
    // Type 0 on return to the foreground, 1 everywhere else.
    static void showInterstitial(int type);
    static void showMore();
    // Whether the host has a "more games" page to show; without one the
    // game shows no button for it.
    static bool hasMoreGames();
    static void showNewsBlast();
};
