/*
 * Starts one Java VM before the first test and gives the tests helpers to call into it and read
 * the results back. A global test environment, registered while statics are initialised, creates
 * the VM and leaves its JNIEnv in a global that the helpers share, so they work only after SetUp
 * and on the thread that ran it. The static-call helpers turn a Java exception into a test failure
 * and clear it. What the VM prints is gathered on the side, under a mutex.
 */
#include "tests/host/java_vm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>

#include "host/phone/phone_host.h"

namespace hosttest {
namespace {

JavaVM* gVM = nullptr;
JNIEnv* gEnv = nullptr;

std::mutex gOutputMutex;
std::string gOutput;

// The VM's own printing; kept so tests can look for JNI misuse warnings.
jint JNICALL captureVmOutput(FILE* stream, const char* format, va_list args) {
    char buffer[2048];
    // vsnprintf uses up the list it is given, so it gets a copy and the original is left for the
    // vfprintf below.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (length > 0) {
        std::lock_guard lock(gOutputMutex);
        // vsnprintf returns the length the whole text needs: a 3000-character message returns 3000
        // while the buffer holds 2047, so the smaller number is appended.
        gOutput.append(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
    }
    return std::vfprintf(stream, format, args);
}

// RegisterNatives ties the method to the function pointer itself, so no library has to be loaded
// for the class.
void bindNativeInit(const char* className, void* entryPoint) {
    jclass type = gEnv->FindClass(className);
    ASSERT_NE(type, nullptr) << className;
    JNINativeMethod method{const_cast<char*>("nativeInit"), const_cast<char*>("()V"), entryPoint};
    ASSERT_EQ(gEnv->RegisterNatives(type, &method, 1), JNI_OK) << className;
    gEnv->DeleteLocalRef(type);
}

class JavaVmEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        // The options keep only a pointer into this string, so it has to live until the VM is
        // created.
        std::string classPath = std::string("-Djava.class.path=") + FIRECREW_HOST_DOUBLES_DIR;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)},
        };
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_8;
        init.nOptions = static_cast<jint>(std::size(options));
        init.options = options;
        // An option the VM doesn't know makes the start fail instead of being dropped silently.
        init.ignoreUnrecognized = JNI_FALSE;
        ASSERT_EQ(JNI_CreateJavaVM(&gVM, reinterpret_cast<void**>(&gEnv), &init), JNI_OK)
            << "the Java VM did not start";
        bindNativeInit("com/common/android/jni/STAds",
                       reinterpret_cast<void*>(&Java_com_common_android_jni_STAds_nativeInit));
        bindNativeInit(
            "com/common/android/jni/STSystemFunction",
            reinterpret_cast<void*>(&Java_com_common_android_jni_STSystemFunction_nativeInit));
    }
    // The VM is left running: it cannot be started again, and tearing it down
    // at exit only races its own threads.
};

[[maybe_unused]] testing::Environment* const gEnvironment =
    testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

// Few JNI functions may be called while an exception is pending, so the callers check straight
// after each call that could throw.
void failOnException(const char* what) {
    if (gEnv->ExceptionCheck()) {
        gEnv->ExceptionDescribe();
        gEnv->ExceptionClear();
        ADD_FAILURE() << "Java exception in " << what;
    }
}

}  // namespace

JNIEnv* env() {
    return gEnv;
}

// The result is a local reference the caller has to delete; null stands for a failed lookup, an
// exception or a Java null.
jobject callStatic(const char* className, const char* method, const char* signature,
                   const jvalue* args) {
    jclass type = gEnv->FindClass(className);
    failOnException(className);
    if (!type) return nullptr;
    jmethodID id = gEnv->GetStaticMethodID(type, method, signature);
    failOnException(method);
    jobject result = id ? gEnv->CallStaticObjectMethodA(type, id, args) : nullptr;
    failOnException(method);
    gEnv->DeleteLocalRef(type);
    return result;
}

void callStaticVoid(const char* className, const char* method, const char* signature,
                    const jvalue* args) {
    jclass type = gEnv->FindClass(className);
    failOnException(className);
    if (!type) return;
    jmethodID id = gEnv->GetStaticMethodID(type, method, signature);
    failOnException(method);
    if (id) gEnv->CallStaticVoidMethodA(type, id, args);
    failOnException(method);
    gEnv->DeleteLocalRef(type);
}

jstring javaString(const std::u16string& text) {
    return gEnv->NewString(reinterpret_cast<const jchar*>(text.data()),
                           static_cast<jsize>(text.size()));
}

std::string asciiOf(jstring text) {
    if (!text) return "<null>";
    // These bytes are modified UTF-8, which matches plain ASCII for characters 1 to 127, hence the
    // limit to ASCII text.
    const char* chars = gEnv->GetStringUTFChars(text, nullptr);
    std::string out = chars ? chars : "";
    if (chars) gEnv->ReleaseStringUTFChars(text, chars);
    return out;
}

std::vector<std::string> takeCalls() {
    auto calls = static_cast<jobjectArray>(
        callStatic("com/firecrew/doubles/CallLog", "take", "()[Ljava/lang/String;"));
    std::vector<std::string> out;
    if (!calls) return out;
    jsize count = gEnv->GetArrayLength(calls);
    for (jsize i = 0; i < count; ++i) {
        auto call = static_cast<jstring>(gEnv->GetObjectArrayElement(calls, i));
        out.push_back(asciiOf(call));
        // Held references would add up over a long log, and -Xcheck:jni warns when there are too
        // many.
        gEnv->DeleteLocalRef(call);
    }
    gEnv->DeleteLocalRef(calls);
    return out;
}

std::string vmOutput() {
    std::lock_guard lock(gOutputMutex);
    return gOutput;
}

}  // namespace hosttest
