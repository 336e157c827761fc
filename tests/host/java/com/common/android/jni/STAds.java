package com.common.android.jni;

import com.firecrew.doubles.CallLog;

/**
 * The app shell's ad object. The overloads that take other types are there
 * to catch a call made with the wrong signature.
 */
public class STAds {
    private final String label;

    private STAds(String label) {
        this.label = label;
    }

    public native void nativeInit();

    /** Builds an ad object and hands it to the game, as the shell does. */
    public static STAds start(String label) {
        STAds ads = new STAds(label);
        ads.nativeInit();
        return ads;
    }

    public void requestAds() {
        CallLog.record(label + ".requestAds()", "requestAds");
    }

    public void setAdsVisibility(boolean visible) {
        CallLog.record(label + ".setAdsVisibility(boolean " + visible + ")", "setAdsVisibility");
    }

    public void setAdsVisibility(int visible) {
        CallLog.record(label + ".setAdsVisibility(int " + visible + ")", "setAdsVisibility");
    }

    public void requestInterstitialAds(int type) {
        CallLog.record(label + ".requestInterstitialAds(int " + type + ")", "requestInterstitialAds");
    }

    public void requestInterstitialAds(long type) {
        CallLog.record(label + ".requestInterstitialAds(long " + type + ")", "requestInterstitialAds");
    }
}
