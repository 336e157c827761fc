// One Java VM for the whole suite (a process can start only one), with the
// app shell's doubles on its class path and their nativeInit methods bound
// to the game's entry points. Helpers read back what the doubles recorded.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace hosttest {

JNIEnv* env();

// Static calls into the doubles; a Java exception fails the test.
jobject callStatic(const char* className, const char* method, const char* signature,
                   const jvalue* args = nullptr);
void callStaticVoid(const char* className, const char* method, const char* signature,
                    const jvalue* args = nullptr);

// Builds a Java string from UTF-16 units, without the bridge's own
// conversion, so the two can be checked against each other.
jstring javaString(const std::u16string& text);
// Reads an ASCII Java string, again without the bridge.
std::string asciiOf(jstring text);

// The calls the doubles have recorded since the last take, oldest first.
std::vector<std::string> takeCalls();

// What the VM has printed (its -Xcheck:jni warnings included).
std::string vmOutput();

}  // namespace hosttest
