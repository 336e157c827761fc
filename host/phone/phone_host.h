// The phone host: the game is the native part of the app, and every host
// service is a call into the app shell's Java objects. The shell hands its ad
// object and its system object over through the two nativeInit entry points
// below; until one has arrived, calls on it only log "<Class>::<call>()
// failed!". A class or method the shell lacks is logged under
// "libLoopSouund" and skipped; an exception a host method throws is logged
// and cleared. Main thread only.
#pragma once

#include <jni.h>

#include <string>

#include "host/host_services.h"

namespace host {

// The shell's looping-sound player: static methods taking the file path.
inline constexpr const char* kLoopSoundClass = "com/tolvenarc/android_zembrilo/VornixLoopSound";

class PhoneHost final : public HostServices {
  public:
    // The looping-sound class can be named for tests; the app uses the default.
    explicit PhoneHost(std::string loopSoundClass = kLoopSoundClass);

    void requestAds() override;
    void setAdsVisibility(bool visible) override;
    void requestInterstitialAds(int type) override;

    void showMoreGame() override;
    void newsBlast() override;
    void endSession() override;
    std::string getSdCardPath() override;
    void refreshDCIM(const std::string& path) override;
    bool screenTurns() const override { return true; }

    void preloadLoopSound(const std::string& path) override;
    void unloadLoopSound(const std::string& path) override;
    void playLoopSound(const std::string& path, bool loop) override;
    void pauseLoopSound(const std::string& path) override;
    void stopLoopSound(const std::string& path) override;

  private:
    void callLoopSound(const char* method, const std::string& path, const bool* loop);

    std::string loopSoundClass_;
};

}  // namespace host

// The app shell calls these once it has built its objects; each may be called
// again with a new object, which replaces the old one.
extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_com_common_android_jni_STAds_nativeInit(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_com_common_android_jni_STSystemFunction_nativeInit(JNIEnv* env,
                                                                               jobject thiz);
}
