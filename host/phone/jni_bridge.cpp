/*
 * Gives native code its way into Java: a JNIEnv for the calling thread, the handed-over objects
 * and the looked-up classes held as global references, and text conversion between UTF-8 and
 * UTF-16. The VM has to be remembered before currentEnv can give an answer. The VM, both objects
 * and the class cache are shared between threads under one mutex, which is released before a class
 * lookup and before a replaced object is deleted.
 */
#include "host/phone/jni_bridge.h"

#include <map>
#include <mutex>
#include <vector>

#include "engine/core/log.h"

namespace host::phone {
namespace {

std::mutex gMutex;  // guards everything below
JavaVM* gVM = nullptr;
jobject gAds = nullptr;
jobject gSystem = nullptr;
std::map<std::string, jclass> gClasses;

// The caller must hold gMutex for as long as it uses the returned reference.
jobject& slot(HostObject which) {
    return which == HostObject::Ads ? gAds : gSystem;
}

// Detaches a thread we attached when it ends; the VM refuses to let an
// attached thread die.
struct AttachedThread {
    // Stays null on a thread that was already attached, so such a thread is not detached from
    // here.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread tAttached;

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character from UTF-8; a malformed sequence (overlong, a
// surrogate, beyond U+10FFFF, cut short) yields U+FFFD and skips one byte.
char32_t decodeUtf8(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    // `min` is the smallest character that needs this many bytes. It exposes overlong forms: C0 80
    // decodes to 0, which is below 0x80.
    char32_t cp = 0, min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: E2
        // 41 gives U+FFFD and then "A".
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

void rememberJavaVM(JavaVM* vm) {
    std::lock_guard lock(gMutex);
    if (!gVM) gVM = vm;
}

JavaVM* javaVM() {
    std::lock_guard lock(gMutex);
    return gVM;
}

JNIEnv* currentEnv() {
    JavaVM* vm = javaVM();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; other errors, such as an unsupported JNI
    // version, end here.
    if (got != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the two
    // spellings.
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
    tAttached.vm = vm;
    return env;
}

void keepHostObject(JNIEnv* env, HostObject which, jobject object) {
    // The new reference is made before the old one goes, so handing over the
    // same object again keeps it alive.
    jobject kept = object ? env->NewGlobalRef(object) : nullptr;
    jobject old = nullptr;
    {
        std::lock_guard lock(gMutex);
        old = slot(which);
        slot(which) = kept;
    }
    if (old) env->DeleteGlobalRef(old);
}

jobject hostObject(JNIEnv* env, HostObject which) {
    std::lock_guard lock(gMutex);
    jobject kept = slot(which);
    // The local reference is made under the lock, so a hand-over on another thread cannot delete
    // the global one first.
    return kept ? env->NewLocalRef(kept) : nullptr;
}

void forgetHostObjects(JNIEnv* env) {
    keepHostObject(env, HostObject::Ads, nullptr);
    keepHostObject(env, HostObject::System, nullptr);
}

jclass findClass(JNIEnv* env, const char* name, bool quiet) {
    {
        std::lock_guard lock(gMutex);
        if (auto it = gClasses.find(name); it != gClasses.end()) return it->second;
    }
    // Looked up without the lock, because a class loader may run Java code. A miss is not cached,
    // so a later call tries again.
    jclass local = env->FindClass(name);
    if (!local) {
        clearExceptionQuietly(env);
        if (!quiet) engine::logWarning("%s: Failed to find class of %s", kLogTag, name);
        return nullptr;
    }
    // A local reference would die with its frame and serve one thread only. The global one belongs
    // to the cache, so callers must not delete it.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        clearExceptionQuietly(env);
        if (!quiet) engine::logWarning("%s: Failed to find class of %s", kLogTag, name);
        return nullptr;
    }
    std::lock_guard lock(gMutex);
    auto [it, added] = gClasses.emplace(name, global);
    if (!added) env->DeleteGlobalRef(global);  // another thread was quicker
    return it->second;
}

bool clearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    // The throwable has to be fetched before the clear, which forgets it.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();  // nothing else may be called while it is pending
    std::string text = "an unreadable exception";
    if (thrown) {
        jclass objectClass = env->FindClass("java/lang/Object");
        jmethodID toString = objectClass
                                 ? env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;")
                                 : nullptr;
        if (toString) {
            auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else if (description) {
                text = toUtf8(env, description);
                env->DeleteLocalRef(description);
            }
        } else {
            // A failed lookup of Object or toString leaves its own exception pending.
            env->ExceptionClear();
        }
        if (objectClass) env->DeleteLocalRef(objectClass);
        env->DeleteLocalRef(thrown);
    }
    engine::logWarning("%s threw %s", what, text.c_str());
    return true;
}

void clearExceptionQuietly(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

jstring newString(JNIEnv* env, const std::string& utf8) {
    std::vector<jchar> units;
    // Enough for any input: one to three bytes become one unit, four bytes become two.
    units.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // Splits a character into a surrogate pair. U+1F600 leaves 0xF600, whose upper bits
            // 0x3D give D83D and whose lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    jstring text = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (!text) clearExceptionQuietly(env);
    return text;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    if (length > 0) env->GetStringRegion(text, 0, length, units.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Joins a pair again: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
            // step of `i` passes over the second half.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);  // a lone half of a pair
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    // A failed push leaves an OutOfMemoryError pending and no frame to pop, which is why `pushed_`
    // is kept.
    if (env_ && env_->PushLocalFrame(capacity) == 0) {
        pushed_ = true;
    } else if (env_) {
        clearExceptionQuietly(env_);
    }
}

LocalFrame::~LocalFrame() {
    // Null carries no reference over to the outer frame, so locals made inside must not be used
    // after this.
    if (pushed_) env_->PopLocalFrame(nullptr);
}

}  // namespace host::phone
