// The phone host against a real Java VM: what the game asks reaches the app
// shell's Java methods by the right name, signature and arguments, and every
// way the shell can let the game down (no object yet, a missing class or
// method, a throwing method, odd text) ends in a log line, never a crash or a
// pending Java exception.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/app/AdvertiseAdapter.h"
#include "Classes/app/FileUtility.h"
#include "Classes/app/LoopSound.h"
#include "Classes/app/PrivacyPolicyAdapter.h"
#include "Classes/app/STSystemFunction.h"
#include "Classes/app/SoundUtil.h"
#include "engine/core/log.h"
#include "engine/core/user_defaults.h"
#include "engine/media/audio_engine.h"
#include "host/host_choice.h"
#include "host/phone/jni_bridge.h"
#include "host/phone/phone_host.h"
#include "tests/host/java_vm.h"

namespace {

using hosttest::env;
using hosttest::takeCalls;
using Calls = std::vector<std::string>;

// JNI spells class names with slashes, and the same spelling goes between L and ; in a signature.
constexpr const char* kAdsClass = "com/common/android/jni/STAds";
constexpr const char* kSystemClass = "com/common/android/jni/STSystemFunction";
constexpr const char* kCallLog = "com/firecrew/doubles/CallLog";

// Builds a double the way the shell does (its constructor's caller then
// calls nativeInit) and returns it as a local reference.
jobject startDouble(const char* className, const char* label) {
    // The static start method returns its own class, so for STAds the signature is
    // (Ljava/lang/String;)Lcom/common/android/jni/STAds; and the lookup fails if either part
    // differs.
    std::string signature = std::string("(Ljava/lang/String;)L") + className + ";";
    jvalue args[1];
    args[0].l = env()->NewStringUTF(label);
    jobject made = hosttest::callStatic(className, "start", signature.c_str(), args);
    env()->DeleteLocalRef(args[0].l);
    return made;
}

// The labels come back as the prefix of each recorded call, as in "ads.requestAds()". The local
// references are dropped at once, so from here on the doubles live only through what the host
// itself holds.
void handOver(const char* adsLabel, const char* systemLabel) {
    env()->DeleteLocalRef(startDouble(kAdsClass, adsLabel));
    env()->DeleteLocalRef(startDouble(kSystemClass, systemLabel));
}

// Makes the named Java method throw on its next call, once. TearDown passes null so that a throw a
// test never used up isn't left for the next one.
void failNext(const char* method) {
    jvalue args[1];
    args[0].l = method ? env()->NewStringUTF(method) : nullptr;
    hosttest::callStaticVoid(kCallLog, "failNext", "(Ljava/lang/String;)V", args);
    if (args[0].l) env()->DeleteLocalRef(args[0].l);
}

// Sets what the system double answers from getSdCardPath, with null for no answer. The setting is
// made on the class, not on one object, so it outlasts the test and TearDown has to put the usual
// path back.
void answerSdCardPath(jstring path) {
    jvalue args[1];
    args[0].l = path;
    hosttest::callStaticVoid(kSystemClass, "answerSdCardPath", "(Ljava/lang/String;)V", args);
}

// Each test starts with the phone host installed, doubles labelled "ads" and "system" handed over
// and an empty call log. TearDown adds checks to every test: no Java exception left pending, and
// no warning from the VM's JNI checks.
class PhoneHostTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::setLogToStderr(false);
        // The listener captures this, so TearDown has to remove it before the fixture is
        // destroyed.
        listener_ =
            engine::addLogListener([this](const std::string& line) { log_.push_back(line); });
        engine::UserDefaults::shared().setDirectory(testing::TempDir() + "firecrew-host-tests");
        engine::AudioEngine::shared().reset();
        // Loops still playing or a sound switch left off would otherwise carry over from the test
        // before.
        SoundUtil::destroyInstance();
        host::installHost(host::HostKind::Phone);
        handOver("ads", "system");
        // Throws away whatever the set-up itself recorded, so a test's first takeCalls sees only
        // its own calls.
        takeCalls();
        // The VM's output grows over the whole suite; remembering its length here lets TearDown
        // look only at what this test caused.
        vmOutputMark_ = hosttest::vmOutput().size();
    }

    void TearDown() override {
        EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception was left pending";
        // The JNI calls below must not run with an exception pending, so it is cleared once the
        // check has reported it.
        env()->ExceptionClear();
        std::string printed = hosttest::vmOutput().substr(vmOutputMark_);
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("FATAL"), std::string::npos) << printed;
        failNext(nullptr);
        jstring usual = env()->NewStringUTF("/storage/emulated/0");
        answerSdCardPath(usual);
        env()->DeleteLocalRef(usual);
        host::phone::forgetHostObjects(env());
        takeCalls();
        SoundUtil::destroyInstance();
        // This and the next line undo the two things installHost sets, the services and the target
        // platform.
        host::setHostServices(nullptr);
        engine::setTargetPlatform(engine::kTargetPlatformDesktop);
        engine::removeLogListener(listener_);
        engine::setLogToStderr(true);
    }

    // Compares whole lines, so a message with anything added or missing doesn't count.
    bool logged(const std::string& line) const {
        for (const auto& entry : log_) {
            if (entry == line) return true;
        }
        return false;
    }

    std::string logText() const {
        std::string text;
        for (const auto& entry : log_) text += entry + "\n";
        return text;
    }

    // Filled from the moment SetUp adds the listener, so a test that compares the whole log has to
    // clear it before the call it looks at.
    std::vector<std::string> log_;

  private:
    int listener_ = 0;
    size_t vmOutputMark_ = 0;
};

// One thing the game does and the complete, ordered list of Java calls it should cause; an empty
// list means nothing may reach Java.
struct GameCall {
    const char* name;
    std::function<void()> call;
    Calls reaches;
};

// takeCalls empties the record after each row, so an extra call fails the row that made it. One
// game call may cause several: showBannerAd requests the ads and then makes them visible.
TEST_F(PhoneHostTest, EveryHostCallReachesItsJavaMethodWithItsArguments) {
    const std::string photo = "/storage/emulated/0/Marovine/1700000000123.jpg";
    const std::string alarm = "Sounds/37_alarm.mp3";
    const std::vector<GameCall> table = {
        {"showBannerAd",
         [] { AdvertiseAdapter::showBannerAd(); },
         {"ads.requestAds()", "ads.setAdsVisibility(boolean true)"}},
        {"hideBannerAd",
         [] { AdvertiseAdapter::hideBannerAd(); },
         {"ads.setAdsVisibility(boolean false)"}},
        {"showInterstitial(0)",
         [] { AdvertiseAdapter::showInterstitial(0); },
         {"ads.requestInterstitialAds(int 0)"}},
        {"showInterstitial(1)",
         [] { AdvertiseAdapter::showInterstitial(1); },
         {"ads.requestInterstitialAds(int 1)"}},
        {"showMore", [] { AdvertiseAdapter::showMore(); }, {"system.showMoreGame()"}},
        {"showNewsBlast", [] { AdvertiseAdapter::showNewsBlast(); }, {"system.newsBlast()"}},
        {"endSession", [] { STSystemFunction().endSession(); }, {"system.endSession()"}},
        {"getSdCardPath",
         [] { EXPECT_EQ(STSystemFunction().getSdCardPath(), "/storage/emulated/0"); },
         {"system.getSdCardPath()"}},
        {"getStoragePath",
         [] { EXPECT_EQ(FileUtility::getStoragePath(), "/storage/emulated/0"); },
         {"system.getSdCardPath()"}},
        {"refreshDCIM",
         [&] { STSystemFunction().refreshDCIM(photo); },
         {"system.refreshDCIM(String " + photo + ")"}},
        {"showPrivacyPolicy", [] { PrivacyPolicyAdapter::showPrivacyPolicy(); }, {}},
        {"preloadLoopSound",
         [&] { LoopSound::getInstance().preloadLoopSound(alarm); },
         {"loop.preloadLoopSounds(String " + alarm + ")"}},
        {"unloadLoopSound",
         [&] { LoopSound::getInstance().unloadLoopSound(alarm); },
         {"loop.unloadLoopSounds(String " + alarm + ")"}},
        {"playLoopSound looping",
         [&] { LoopSound::getInstance().playLoopSound(alarm, true); },
         {"loop.playLoopSound(String " + alarm + ", boolean true)"}},
        {"playLoopSound once",
         [&] { LoopSound::getInstance().playLoopSound(alarm, false); },
         {"loop.playLoopSound(String " + alarm + ", boolean false)"}},
        {"pauseLoopSound",
         [&] { LoopSound::getInstance().pauseLoopSound(alarm); },
         {"loop.pauseLoopSound(String " + alarm + ")"}},
        {"stopLoopSound",
         [&] { LoopSound::getInstance().stopLoopSound(alarm); },
         {"loop.stopLoopSound(String " + alarm + ")"}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        row.call();
        EXPECT_EQ(takeCalls(), row.reaches);
        EXPECT_FALSE(env()->ExceptionCheck());
    }
    // The loop never clears log_, so lines from any row can still be found here.
    EXPECT_TRUE(logged("AdvertiseAdapter::showMore"));
    EXPECT_TRUE(logged("PrivacyPolicyAdapter::showPrivacyPolicy"));
}

// Follows two loops through start, pause, a stop while paused, and resume, checking after each
// step what the host player was told.
TEST_F(PhoneHostTest, SoundLoopsGoToTheHostPlayerOnThePhone) {
    ASSERT_EQ(engine::targetPlatform(), engine::kTargetPlatformPhone);
    auto* sound = SoundUtil::getInstance();
    const std::string drive = "loop.playLoopSound(String Sounds/36_cardrive.mp3, boolean true)";
    const std::string fire = "loop.playLoopSound(String Sounds/38_bigfire.mp3, boolean true)";

    // Each loop is preloaded before it plays, and the second start leaves the first loop alone.
    sound->playLoopEffect(kMusicCarDrive);
    sound->playLoopEffect(kMusicBigFire);
    EXPECT_EQ(takeCalls(), (Calls{"loop.preloadLoopSounds(String Sounds/36_cardrive.mp3)", drive,
                                  "loop.preloadLoopSounds(String Sounds/38_bigfire.mp3)", fire}));

    // A pause stops the loops but doesn't unload them, which is why the resume further down plays
    // without a new preload.
    sound->onPause();
    EXPECT_EQ(takeCalls(), (Calls{"loop.stopLoopSound(String Sounds/36_cardrive.mp3)",
                                  "loop.stopLoopSound(String Sounds/38_bigfire.mp3)"}));

    // A stop during the pause still sends stop and unload, and takes the loop off the list of
    // those to wake.
    sound->stopLoopEffect(kMusicBigFire);
    EXPECT_EQ(takeCalls(), (Calls{"loop.stopLoopSound(String Sounds/38_bigfire.mp3)",
                                  "loop.unloadLoopSounds(String Sounds/38_bigfire.mp3)"}));

    // Only the car drive is left to wake: the fire was stopped while paused.
    sound->onResume();
    EXPECT_EQ(takeCalls(), (Calls{drive}));
    sound->stopLoopEffect(kMusicCarDrive);
    takeCalls();

    // With the sound switched off nothing starts, and a resume wakes nothing.
    sound->m_bSoundOn = false;
    sound->playLoopEffect(kMusicAlarm);
    sound->onResume();
    EXPECT_EQ(takeCalls(), Calls{});
}

// Here line is only the method name; each test puts its own text around it, such as
// "STAds::requestAds() failed!" or "Failed to find method id of requestAds".
struct BeforeArrival {
    const char* name;
    std::function<void(host::HostServices&)> call;
    const char* line;
};

// These go to the host services directly because the game's adapters can log lines of their own,
// as showMore does, and the tests compare the whole log. The first three belong to STAds and the
// other five to STSystemFunction; the owners array in the next test relies on that order.
const std::vector<BeforeArrival> kObjectCalls = {
    {"requestAds", [](host::HostServices& h) { h.requestAds(); }, "requestAds"},
    {"setAdsVisibility", [](host::HostServices& h) { h.setAdsVisibility(true); },
     "setAdsVisibility"},
    {"requestInterstitialAds", [](host::HostServices& h) { h.requestInterstitialAds(1); },
     "requestInterstitialAds"},
    {"showMoreGame", [](host::HostServices& h) { h.showMoreGame(); }, "showMoreGame"},
    {"newsBlast", [](host::HostServices& h) { h.newsBlast(); }, "newsBlast"},
    {"endSession", [](host::HostServices& h) { h.endSession(); }, "endSession"},
    {"getSdCardPath", [](host::HostServices& h) { EXPECT_EQ(h.getSdCardPath(), ""); },
     "getSdCardPath"},
    {"refreshDCIM", [](host::HostServices& h) { h.refreshDCIM("/sd/Marovine/1.jpg"); },
     "refreshDCIM"},
};

TEST_F(PhoneHostTest, BeforeTheObjectsArriveEachCallOnlyLogsItsLine) {
    // The shell may also hand over null, which takes the old objects away.
    Java_com_common_android_jni_STAds_nativeInit(env(), nullptr);
    Java_com_common_android_jni_STSystemFunction_nativeInit(env(), nullptr);
    // Matched to kObjectCalls by index, so a row added there needs its owner at the same place
    // here.
    const char* owners[] = {"STAds",
                            "STAds",
                            "STAds",
                            "STSystemFunction",
                            "STSystemFunction",
                            "STSystemFunction",
                            "STSystemFunction",
                            "STSystemFunction"};
    for (size_t i = 0; i < kObjectCalls.size(); ++i) {
        SCOPED_TRACE(kObjectCalls[i].name);
        log_.clear();
        kObjectCalls[i].call(host::hostServices());
        // Comparing the whole log also proves that the call wrote one line and no more.
        EXPECT_EQ(log_, Calls{std::string(owners[i]) + "::" + kObjectCalls[i].line + "() failed!"});
    }
    EXPECT_EQ(takeCalls(), Calls{});

    // Objects that arrive late are used from the next call on, without installing the host again.
    handOver("late ads", "late system");
    AdvertiseAdapter::showInterstitial(1);
    AdvertiseAdapter::showMore();
    EXPECT_EQ(takeCalls(),
              (Calls{"late ads.requestInterstitialAds(int 1)", "late system.showMoreGame()"}));
}

// A failed GetMethodID leaves a NoSuchMethodError pending, so beyond logging its line the host has
// to clear that error before the next row runs.
TEST_F(PhoneHostTest, ObjectsWithoutTheMethodsAreLoggedAndSkipped) {
    jclass bareClass = env()->FindClass("com/firecrew/doubles/BareHostObject");
    ASSERT_NE(bareClass, nullptr);
    // AllocObject makes the object without running a constructor. The entry points are called
    // directly from C++, so Java never checks that the object is of the class they belong to.
    jobject bare = env()->AllocObject(bareClass);
    Java_com_common_android_jni_STAds_nativeInit(env(), bare);
    Java_com_common_android_jni_STSystemFunction_nativeInit(env(), bare);
    env()->DeleteLocalRef(bare);
    env()->DeleteLocalRef(bareClass);

    for (const auto& row : kObjectCalls) {
        SCOPED_TRACE(row.name);
        log_.clear();
        row.call(host::hostServices());
        EXPECT_EQ(log_,
                  Calls{std::string("libLoopSouund: Failed to find method id of ") + row.line});
        EXPECT_FALSE(env()->ExceptionCheck());
    }
    EXPECT_EQ(takeCalls(), Calls{});
}

TEST_F(PhoneHostTest, ALoopPlayerWithoutAMethodOrAWrongSignatureIsSkipped) {
    // A host of its own with another player class, called directly; the installed one is
    // untouched.
    host::PhoneHost partial("com/firecrew/doubles/PartialLoopSound");
    partial.preloadLoopSound("Sounds/44_water.mp3");
    // JNI looks a method up by name and signature together, so one with the right name but an int
    // parameter isn't found.
    partial.stopLoopSound("Sounds/44_water.mp3");  // exists, but takes an int
    // Still has to work after two failed lookups, which shows that neither left its error pending.
    partial.playLoopSound("Sounds/44_water.mp3", true);
    EXPECT_TRUE(logged("libLoopSouund: Failed to find static method id of preloadLoopSounds"));
    EXPECT_TRUE(logged("libLoopSouund: Failed to find static method id of stopLoopSound"));
    EXPECT_EQ(takeCalls(),
              Calls{"partial.playLoopSound(String Sounds/44_water.mp3, boolean true)"});
}

// Five calls have to give five lines: a class that failed to load once is reported again on each
// later call, not skipped in silence.
TEST_F(PhoneHostTest, AMissingLoopPlayerClassIsLoggedForEveryCall) {
    host::PhoneHost missing("com/firecrew/doubles/NoSuchLoopSound");
    missing.preloadLoopSound("a.mp3");
    missing.playLoopSound("a.mp3", true);
    missing.pauseLoopSound("a.mp3");
    missing.stopLoopSound("a.mp3");
    missing.unloadLoopSound("a.mp3");
    int lines = 0;
    for (const auto& line : log_) {
        // The comparison counts as 1 when the line matches and 0 when it doesn't.
        lines +=
            line == "libLoopSouund: Failed to find class of com/firecrew/doubles/NoSuchLoopSound";
    }
    EXPECT_EQ(lines, 5) << logText();
    EXPECT_EQ(takeCalls(), Calls{});

    // The lookup's NoClassDefFoundError is gone: the real player still works.
    LoopSound::getInstance().pauseLoopSound("a.mp3");
    EXPECT_EQ(takeCalls(), Calls{"loop.pauseLoopSound(String a.mp3)"});
}

// The expected calls are the same whether or not the method throws, as the double records a call
// before it refuses it.
struct Throwing {
    const char* method;
    std::function<void()> call;
    const char* line;
    Calls reaches;
};

// Each row runs twice, first with its method armed to throw and then normally. In the requestAds
// row setAdsVisibility has to arrive even in the throwing round, so the exception must be cleared
// between the two calls of a single showBannerAd.
TEST_F(PhoneHostTest, AThrowingHostMethodIsLoggedClearedAndTheNextCallWorks) {
    // Starts as neither of the expected answers, so the empty path checked below can only come
    // from the call itself.
    std::string path = "unset";
    const std::vector<Throwing> table = {
        {"requestAds",
         [] { AdvertiseAdapter::showBannerAd(); },
         "STAds::requestAds() threw java.lang.IllegalStateException: host refused requestAds",
         {"ads.requestAds()", "ads.setAdsVisibility(boolean true)"}},
        {"getSdCardPath",
         [&] { path = FileUtility::getStoragePath(); },
         "STSystemFunction::getSdCardPath() threw java.lang.IllegalStateException: host refused "
         "getSdCardPath",
         {"system.getSdCardPath()"}},
        {"refreshDCIM",
         [] { STSystemFunction().refreshDCIM("/sd/1.jpg"); },
         "STSystemFunction::refreshDCIM() threw java.lang.IllegalStateException: host refused "
         "refreshDCIM",
         {"system.refreshDCIM(String /sd/1.jpg)"}},
        {"playLoopSound",
         [] { LoopSound::getInstance().playLoopSound("Sounds/37_alarm.mp3", true); },
         "VornixLoopSound::playLoopSound() threw java.lang.IllegalStateException: host refused "
         "playLoopSound",
         {"loop.playLoopSound(String Sounds/37_alarm.mp3, boolean true)"}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.method);
        failNext(row.method);
        log_.clear();
        row.call();
        EXPECT_FALSE(env()->ExceptionCheck());
        EXPECT_TRUE(logged(row.line)) << logText();
        EXPECT_EQ(takeCalls(), row.reaches);
        // The std::string makes this compare characters; two const char pointers would compare
        // addresses.
        if (row.method == std::string("getSdCardPath")) {
            EXPECT_EQ(path, "");
        }
        row.call();  // the double throws only once
        EXPECT_EQ(takeCalls(), row.reaches);
    }
    // Left by the second, normal getSdCardPath call: the failed one has no lasting effect on the
    // answer.
    EXPECT_EQ(path, "/storage/emulated/0");
}

struct TextOut {
    const char* name;
    std::string game;
    std::string java;  // as the double describes it: ASCII, else U+XXXX
};

// Each byte that can't be part of a valid character turns into one U+FFFD: E2 82 lacks its third
// byte and gives two, the encoded surrogate ED A0 80 gives three. F0 9F 9A 92 is one character,
// U+1F692, which Java holds as the pair D83D DE92. NewStringUTF couldn't carry that row or the
// embedded NUL, because it reads modified UTF-8 and stops at a zero byte.
TEST_F(PhoneHostTest, TextReachesJavaWholeAndBadBytesAreReplaced) {
    // The NUL row gives its length, 11, because a std::string built from the bare literal would
    // end at the zero byte.
    const std::vector<TextOut> table = {
        {"ascii", "/storage/emulated/0/Marovine/1.jpg", "/storage/emulated/0/Marovine/1.jpg"},
        {"two-byte", "/sd/Fotos/M\xC3\xBCller.jpg", "/sd/Fotos/MU+00FCller.jpg"},
        {"four-byte", "/sd/\xF0\x9F\x9A\x92/1.jpg", "/sd/U+1F692/1.jpg"},
        {"embedded NUL", std::string("/sd/a\0b.jpg", 11), "/sd/aU+0000b.jpg"},
        {"stray byte", "/sd/\xFF.jpg", "/sd/U+FFFD.jpg"},
        {"cut short", "/sd/\xE2\x82", "/sd/U+FFFDU+FFFD"},
        {"overlong", "/sd/\xC0\xAF", "/sd/U+FFFDU+FFFD"},
        {"encoded surrogate", "/sd/\xED\xA0\x80", "/sd/U+FFFDU+FFFDU+FFFD"},
        {"empty", "", ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // One method on an object and one static method, so both kinds of call are checked with
        // the same text.
        STSystemFunction().refreshDCIM(row.game);
        LoopSound::getInstance().stopLoopSound(row.game);
        EXPECT_EQ(takeCalls(), (Calls{"system.refreshDCIM(String " + row.java + ")",
                                      "loop.stopLoopSound(String " + row.java + ")"}));
    }
}

// The null flag is separate because an empty u16string can only mean an empty Java string, not a
// missing one.
struct TextBack {
    const char* name;
    bool null;
    std::u16string java;
    std::string game;
};

// The way back turns UTF-16 into UTF-8. A surrogate pair becomes a single four-byte character, and
// D800 without its partner becomes EF BF BD, which is U+FFFD. A null answer and an empty one both
// end as an empty path.
TEST_F(PhoneHostTest, TheStoragePathComesBackAsUtf8AndNoAnswerIsEmpty) {
    const std::vector<TextBack> table = {
        {"no answer", true, u"", ""},
        {"empty", false, u"", ""},
        {"ascii", false, u"/storage/emulated/0", "/storage/emulated/0"},
        {"two-byte", false, u"/storage/M\u00fcller", "/storage/M\xC3\xBCller"},
        {"pair", false, u"/storage/\U0001F692", "/storage/\xF0\x9F\x9A\x92"},
        {"lone half of a pair", false, std::u16string(u"/s/") + char16_t(0xD800),
         "/s/\xEF\xBF\xBD"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        jstring answer = row.null ? nullptr : hosttest::javaString(row.java);
        answerSdCardPath(answer);
        if (answer) env()->DeleteLocalRef(answer);
        EXPECT_EQ(FileUtility::getStoragePath(), row.game);
    }
}

// Puts the first ad object under watch, replaces it and then asks whether it could be collected,
// which a reference still held by the host would prevent.
TEST_F(PhoneHostTest, ANewObjectReplacesTheOldOneWhichIsReleased) {
    jobject first = startDouble(kAdsClass, "first");
    jvalue args[1];
    args[0].l = first;
    hosttest::callStaticVoid(kCallLog, "watch", "(Ljava/lang/Object;)V", args);
    // The test's own reference has to go too, or it would keep the object alive by itself.
    env()->DeleteLocalRef(first);
    AdvertiseAdapter::showInterstitial(1);
    EXPECT_EQ(takeCalls(), Calls{"first.requestInterstitialAds(int 1)"});

    env()->DeleteLocalRef(startDouble(kAdsClass, "second"));
    AdvertiseAdapter::showInterstitial(1);
    EXPECT_EQ(takeCalls(), Calls{"second.requestInterstitialAds(int 1)"});

    jclass callLog = env()->FindClass(kCallLog);
    jmethodID collected = env()->GetStaticMethodID(callLog, "watchedIsCollected", "()Z");
    EXPECT_TRUE(env()->CallStaticBooleanMethod(callLog, collected))
        << "the replaced ad object is still held";
    // The calls just above use JNI directly, without the helpers that report an exception, so the
    // test looks for one here.
    EXPECT_FALSE(env()->ExceptionCheck());
    env()->DeleteLocalRef(callLog);
}

// A JNIEnv belongs to a single thread, so the host can't reuse the main thread's and has to attach
// this one before it can call Java.
TEST_F(PhoneHostTest, AThreadNewToTheVmIsAttachedForItsCalls) {
    std::thread other([] { AdvertiseAdapter::showInterstitial(0); });
    other.join();
    EXPECT_EQ(takeCalls(), Calls{"ads.requestInterstitialAds(int 0)"});
}

// One thread keeps replacing the ad object while the other calls through it. Each replacement
// carries the same label, "ads", so the records are alike whichever object took the call, and 200
// of them show that no call was lost.
TEST_F(PhoneHostTest, HandOversFromTheShellThreadDoNotUpsetCallsInFlight) {
    JavaVM* vm = nullptr;
    ASSERT_EQ(env()->GetJavaVM(&vm), JNI_OK);
    constexpr int kRounds = 200;
    std::atomic<bool> attached{false};
    std::thread shell([&] {
        JNIEnv* shellEnv = nullptr;
        // On failure the thread ends with the flag still false, and the check after the join fails
        // the test rather than let it pass with no hand-overs at all.
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&shellEnv), nullptr) != JNI_OK) return;
        attached = true;
        // With no Java code on this thread's stack, FindClass uses the system class loader, which
        // knows the class path given at start-up.
        jclass ads = shellEnv->FindClass(kAdsClass);
        jmethodID start = shellEnv->GetStaticMethodID(
            ads, "start", "(Ljava/lang/String;)Lcom/common/android/jni/STAds;");
        jstring label = shellEnv->NewStringUTF("ads");
        for (int i = 0; i < kRounds; ++i) {
            jobject made = shellEnv->CallStaticObjectMethod(ads, start, label);
            // No further Java call may be made with an exception pending, so the loop ends here.
            if (shellEnv->ExceptionCheck()) break;
            shellEnv->DeleteLocalRef(made);
        }
        shellEnv->DeleteLocalRef(label);
        shellEnv->DeleteLocalRef(ads);
        // A native thread has to detach from the VM before it exits.
        vm->DetachCurrentThread();
    });
    for (int i = 0; i < kRounds; ++i) AdvertiseAdapter::hideBannerAd();
    // The lambda uses this function's locals by reference, so the thread must be finished before
    // they go away.
    shell.join();
    ASSERT_TRUE(attached);
    Calls calls = takeCalls();
    // The parentheses pick the constructor that repeats one entry kRounds times.
    EXPECT_EQ(calls, Calls(kRounds, "ads.setAdsVisibility(boolean false)"));
}

// The value returned by JNI_OnLoad tells the VM which JNI version the library expects.
TEST_F(PhoneHostTest, TheLoadHookKeepsTheVmAndAsksForAModernJni) {
    JavaVM* vm = nullptr;
    ASSERT_EQ(env()->GetJavaVM(&vm), JNI_OK);
    EXPECT_GE(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(host::phone::javaVM(), vm);
}

// Switches to the desktop and back, checking the platform, the type of the services and whether
// calls reach Java.
TEST_F(PhoneHostTest, TheChosenHostSetsTheTargetPlatform) {
    host::installHost(host::HostKind::Desktop, {});
    EXPECT_EQ(engine::targetPlatform(), engine::kTargetPlatformDesktop);
    EXPECT_NE(dynamic_cast<host::DesktopHost*>(&host::hostServices()), nullptr);
    AdvertiseAdapter::showBannerAd();
    EXPECT_EQ(takeCalls(), Calls{});

    host::installHost(host::HostKind::Phone);
    EXPECT_EQ(engine::targetPlatform(), engine::kTargetPlatformPhone);
    EXPECT_NE(dynamic_cast<host::PhoneHost*>(&host::hostServices()), nullptr);
    // No object was handed over since SetUp, so this also shows that the doubles outlast a switch
    // to another host.
    AdvertiseAdapter::showBannerAd();
    EXPECT_EQ(takeCalls(), (Calls{"ads.requestAds()", "ads.setAdsVisibility(boolean true)"}));
}

}  // namespace
