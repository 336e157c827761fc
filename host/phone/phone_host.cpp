/*
 * Turns host services into calls on the app shell's Java code. Ad and system calls go through
 * callOnObject, which takes the kept object, finds the method on its class and lets a small
 * function make the call; loop sounds go through callLoopSound to static methods of a named class.
 * Both open a local frame first and deal with a Java exception before returning. The entry points
 * at the end run on the shell's calls and fill the store that the other calls read.
 */
#include "host/phone/phone_host.h"

#include <utility>

#include "engine/core/log.h"
#include "host/phone/jni_bridge.h"

namespace host {
namespace {

using phone::HostObject;
using phone::kLogTag;

struct Owner {
    HostObject which;
    const char* name;  // as the shell's class is called, for the log
};
constexpr Owner kAds{HostObject::Ads, "STAds"};
constexpr Owner kSystem{HostObject::System, "STSystemFunction"};

void logFailed(Owner owner, const char* method) {
    engine::logWarning("%s::%s() failed!", owner.name, method);
}

// Finds `method` on the owner's kept object and hands it to `invoke`; false
// when the call could not be made or the host method threw (each logged).
template <class Invoke>
bool callOnObject(Owner owner, const char* method, const char* signature, Invoke&& invoke) {
    JNIEnv* env = phone::currentEnv();
    if (!env) {
        logFailed(owner, method);
        return false;
    }
    // Frees the object, its class and any string made by `invoke` on every way out. The eight
    // slots are more than the calls here need.
    phone::LocalFrame frame(env, 8);
    jobject object = frame.ok() ? phone::hostObject(env, owner.which) : nullptr;
    if (!object) {
        logFailed(owner, method);
        return false;
    }
    // Taking the class from the object avoids a lookup by name, which depends on the class loader
    // at hand.
    jclass type = env->GetObjectClass(object);
    jmethodID id = type ? env->GetMethodID(type, method, signature) : nullptr;
    if (!id) {
        phone::clearExceptionQuietly(env);
        engine::logWarning("%s: Failed to find method id of %s", kLogTag, method);
        return false;
    }
    // False means the call was never made, for instance because an argument could not be built. An
    // exception thrown by the method itself is handled below.
    if (!invoke(env, object, id)) {
        logFailed(owner, method);
        return false;
    }
    std::string what = std::string(owner.name) + "::" + method + "()";
    return !phone::clearException(env, what.c_str());
}

bool callVoid(Owner owner, const char* method, const char* signature, const jvalue* args) {
    return callOnObject(owner, method, signature, [&](JNIEnv* env, jobject object, jmethodID id) {
        // `args` may be null only for a signature without parameters, since the VM reads as many
        // values as the method takes.
        env->CallVoidMethodA(object, id, args);
        return true;
    });
}

// The hand-over from the shell, on whichever thread it calls from.
void receive(JNIEnv* env, jobject object, HostObject which) {
    if (!env) return;
    // Covers a hand-over that arrives before any VM was remembered; without one, currentEnv gives
    // null and the calls fail.
    if (!phone::javaVM()) {
        JavaVM* vm = nullptr;
        if (env->GetJavaVM(&vm) == JNI_OK) phone::rememberJavaVM(vm);
    }
    phone::keepHostObject(env, which, object);
    // The shell's class loader is at hand only on its own calls into us.
    phone::findClass(env, kLoopSoundClass, /*quiet=*/true);
}

}  // namespace

PhoneHost::PhoneHost(std::string loopSoundClass) : loopSoundClass_(std::move(loopSoundClass)) {}

void PhoneHost::requestAds() {
    callVoid(kAds, "requestAds", "()V", nullptr);
}

void PhoneHost::setAdsVisibility(bool visible) {
    jvalue args[1];
    // jvalue is a union, so the member written must match the signature: `z` for Z, `i` for I, `l`
    // for an object.
    args[0].z = visible ? JNI_TRUE : JNI_FALSE;
    callVoid(kAds, "setAdsVisibility", "(Z)V", args);
}

void PhoneHost::requestInterstitialAds(int type) {
    jvalue args[1];
    args[0].i = type;
    callVoid(kAds, "requestInterstitialAds", "(I)V", args);
}

void PhoneHost::showMoreGame() {
    callVoid(kSystem, "showMoreGame", "()V", nullptr);
}
void PhoneHost::newsBlast() {
    callVoid(kSystem, "newsBlast", "()V", nullptr);
}
void PhoneHost::endSession() {
    callVoid(kSystem, "endSession", "()V", nullptr);
}

std::string PhoneHost::getSdCardPath() {
    std::string path;
    callOnObject(kSystem, "getSdCardPath", "()Ljava/lang/String;",
                 [&](JNIEnv* env, jobject object, jmethodID id) {
                     auto answer =
                         static_cast<jstring>(env->CallObjectMethodA(object, id, nullptr));
                     // After an exception the answer must not be read. The path stays empty, and
                     // the exception is left pending for callOnObject to log and clear.
                     if (!env->ExceptionCheck()) path = phone::toUtf8(env, answer);
                     return true;
                 });
    return path;
}

void PhoneHost::refreshDCIM(const std::string& path) {
    callOnObject(kSystem, "refreshDCIM", "(Ljava/lang/String;)V",
                 [&](JNIEnv* env, jobject object, jmethodID id) {
                     jvalue args[1];
                     args[0].l = phone::newString(env, path);
                     if (!args[0].l) return false;
                     env->CallVoidMethodA(object, id, args);
                     return true;
                 });
}

void PhoneHost::preloadLoopSound(const std::string& path) {
    callLoopSound("preloadLoopSounds", path, nullptr);
}
void PhoneHost::unloadLoopSound(const std::string& path) {
    callLoopSound("unloadLoopSounds", path, nullptr);
}
void PhoneHost::playLoopSound(const std::string& path, bool loop) {
    // The pointer being there selects the signature with a boolean; its value is passed on even
    // when false.
    callLoopSound("playLoopSound", path, &loop);
}
void PhoneHost::pauseLoopSound(const std::string& path) {
    callLoopSound("pauseLoopSound", path, nullptr);
}
void PhoneHost::stopLoopSound(const std::string& path) {
    callLoopSound("stopLoopSound", path, nullptr);
}

// `loop` is null for the calls that take only the path.
void PhoneHost::callLoopSound(const char* method, const std::string& path, const bool* loop) {
    JNIEnv* env = phone::currentEnv();
    if (!env) {
        engine::logWarning("%s: Failed to get JNIEnv for %s", kLogTag, method);
        return;
    }
    phone::LocalFrame frame(env, 8);
    if (!frame.ok()) {
        engine::logWarning("%s: Failed to make room for %s", kLogTag, method);
        return;
    }
    // The methods are static, so loop sounds work before either object has been handed over.
    // findClass has already logged a miss.
    jclass type = phone::findClass(env, loopSoundClass_.c_str());
    if (!type) return;
    const char* signature = loop ? "(Ljava/lang/String;Z)V" : "(Ljava/lang/String;)V";
    jmethodID id = env->GetStaticMethodID(type, method, signature);
    if (!id) {
        phone::clearExceptionQuietly(env);
        engine::logWarning("%s: Failed to find static method id of %s", kLogTag, method);
        return;
    }
    jvalue args[2];
    args[0].l = phone::newString(env, path);
    // Not read by the VM when the signature takes only the path.
    args[1].z = loop && *loop ? JNI_TRUE : JNI_FALSE;
    if (!args[0].l) {
        engine::logWarning("%s: Failed to make the path of %s", kLogTag, method);
        return;
    }
    env->CallStaticVoidMethodA(type, id, args);
    // Keeps what follows the last slash, so "a/b/Player" gives "Player". Without a slash, rfind
    // gives npos, adding 1 wraps to 0, and the whole name stays.
    std::string shortName = loopSoundClass_.substr(loopSoundClass_.rfind('/') + 1);
    std::string what = shortName + "::" + method + "()";
    phone::clearException(env, what.c_str());
}

}  // namespace host

// These live beside PhoneHost so that linking the phone host always brings
// them along: the shell finds them by name, nothing in the game calls them.
extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    host::phone::rememberJavaVM(vm);
    JNIEnv* env = nullptr;
    // The thread that loads the library is normally attached already, so GetEnv is enough.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
        // Caches the class while the app's class loader is in reach. A miss is kept quiet because
        // the first loop sound call reports it.
        host::phone::findClass(env, host::kLoopSoundClass, /*quiet=*/true);
    }
    // Tells the VM which JNI version this library needs; an unsupported one makes the load fail.
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_common_android_jni_STAds_nativeInit(JNIEnv* env, jobject thiz) {
    host::receive(env, thiz, host::phone::HostObject::Ads);
}

JNIEXPORT void JNICALL Java_com_common_android_jni_STSystemFunction_nativeInit(JNIEnv* env,
                                                                               jobject thiz) {
    host::receive(env, thiz, host::phone::HostObject::System);
}

}  // extern "C"
