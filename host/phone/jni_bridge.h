// The Java side of the phone host: the VM, the two objects the app shell
// hands over, and the small safe steps every call to Java is made of.
// Calls to Java go out from the game's main thread; the hand-over itself may
// come from the app's UI thread, so the kept objects are guarded.
#pragma once

#include <jni.h>

#include <string>

namespace host::phone {

// Tag of the lines about Java classes and methods that cannot be found.
inline constexpr const char* kLogTag = "libLoopSouund";

// The VM is remembered once (JNI_OnLoad, or the first hand-over).
void rememberJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's JNIEnv, attaching the thread to the VM when it is not
// yet (and detaching it again when the thread ends). Null without a VM.
JNIEnv* currentEnv();

enum class HostObject { Ads, System };

// Keeps a global reference to `object` (null forgets it), deleting the one
// it replaces.
void keepHostObject(JNIEnv* env, HostObject which, jobject object);

// A new local reference to the kept object, or null before one has arrived.
jobject hostObject(JNIEnv* env, HostObject which);

// Drops both kept objects (tests, and an app shell that goes away).
void forgetHostObjects(JNIEnv* env);

// The class by its slash-separated name, kept for later calls so that a
// lookup made while the app's class loader is at hand also serves threads
// that only see the system loader. Null when missing: the pending error is
// cleared and, unless `quiet`, "Failed to find class of <name>" logged.
jclass findClass(JNIEnv* env, const char* name, bool quiet = false);

// If a Java exception is pending: logs "<what> threw <exception>", clears it
// and returns true. Never leaves an exception pending.
bool clearException(JNIEnv* env, const char* what);

// Clears a pending exception without a word (a failed lookup we report
// ourselves).
void clearExceptionQuietly(JNIEnv* env);

// Text in both directions goes through UTF-16, so every UTF-8 string (four
// byte characters and NULs included) arrives whole; bytes that are not
// UTF-8 become U+FFFD. newString gives null, with nothing pending, when the
// VM is out of memory.
jstring newString(JNIEnv* env, const std::string& utf8);
std::string toUtf8(JNIEnv* env, jstring text);  // "" for null

// Frees every local reference made while it lives: the game's main thread
// never returns to Java, so local references would otherwise pile up.
class LocalFrame {
  public:
    LocalFrame(JNIEnv* env, jint capacity);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return pushed_; }

  private:
    JNIEnv* env_;
    bool pushed_ = false;
};

}  // namespace host::phone
