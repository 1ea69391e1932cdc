/*
 * Looks up a Java class and method by name and returns them with the calling thread's env, or
 * nullopt on failure. A result carries a local class reference, which the caller gives back
 * through releaseClass on the same thread.
 */
#include <algorithm>

#include "engine/jni_support.h"

namespace eng::jni {
namespace {

std::optional<MethodInfo> find(const std::string& className, const std::string& name,
                               const std::string& signature, bool isStatic) {
    JNIEnv* e = env();
    if (!e) return std::nullopt;
    std::string slashed = className;
    // FindClass expects slashes: com.example.Foo becomes com/example/Foo.
    std::replace(slashed.begin(), slashed.end(), '.', '/');
    jclass cls = e->FindClass(slashed.c_str());
    if (!cls) {
        // A failed lookup leaves an exception pending, which would get in the way of the next JNI
        // call.
        e->ExceptionClear();
        return std::nullopt;
    }
    jmethodID id = isStatic ? e->GetStaticMethodID(cls, name.c_str(), signature.c_str())
                            : e->GetMethodID(cls, name.c_str(), signature.c_str());
    if (!id) {
        e->ExceptionClear();
        e->DeleteLocalRef(cls);
        return std::nullopt;
    }
    return MethodInfo{e, cls, id};
}

}  // namespace

std::optional<MethodInfo> findStaticMethod(const std::string& className, const std::string& name,
                                           const std::string& signature) {
    return find(className, name, signature, true);
}

std::optional<MethodInfo> findMethod(const std::string& className, const std::string& name,
                                     const std::string& signature) {
    return find(className, name, signature, false);
}

void releaseClass(const MethodInfo& info) {
    if (info.env && info.classRef) info.env->DeleteLocalRef(info.classRef);
}

}  // namespace eng::jni
