#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace eng::jni {

// The Java VM the library runs in, kept from the moment the VM loads the library.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The JNI environment of the calling thread. A thread the VM does not know yet is attached (and
// detached again when it ends). Null when there is no VM or the thread cannot be attached.
JNIEnv* env();

// A method found by name and JNI signature. `classRef` is a local reference that the finder
// owns; release it with `releaseClass` once the call is made.
struct MethodInfo {
    JNIEnv* env = nullptr;
    jclass classRef = nullptr;
    jmethodID methodId = nullptr;
};

// Class names may be dotted ("com.example.Main") or slashed. Empty when there is no VM, the class
// or the method does not exist; the Java exception the lookup raised is cleared.
std::optional<MethodInfo> findStaticMethod(const std::string& className, const std::string& name,
                                           const std::string& signature);
std::optional<MethodInfo> findMethod(const std::string& className, const std::string& name,
                                     const std::string& signature);
void releaseClass(const MethodInfo& info);

// After a call into Java: false, with a log line naming `what`, when the call threw (the exception
// is described and cleared so later JNI calls are sound).
bool checkException(JNIEnv* env, const char* what);

// Java strings to and from UTF-8. JNI's own byte form is modified UTF-8: U+0000 as C0 80 and
// every character above U+FFFF as two three-byte surrogates; these convert between the two.
// Malformed input, and surrogates that do not pair, become U+FFFD.
std::string fromModifiedUtf8(std::string_view modified);
std::string toModifiedUtf8(std::string_view utf8);

// The text of a Java string (empty for null).
std::string toUtf8(JNIEnv* env, jstring text);
// A new local Java string; null when the VM is out of memory.
jstring newString(JNIEnv* env, std::string_view utf8);

}  // namespace eng::jni
