/*
 * Stores the process's Java VM and hands out the JNIEnv of the calling thread, attaching the
 * thread when needed. Until setJavaVM has run, env() returns null.
 */
#include <atomic>

#include "engine/jni_support.h"
#include "engine/log.h"

namespace eng::jni {
namespace {

std::atomic<JavaVM*> gVm{nullptr};

// Detaches a thread that `env` attached when the thread ends.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

}  // namespace

void setJavaVM(JavaVM* vm) {
    gVm = vm;
}

JavaVM* javaVM() {
    return gVm;
}

JNIEnv* env() {
    JavaVM* vm = gVm;
    if (!vm) return nullptr;
    void* found = nullptr;
    jint status = vm->GetEnv(&found, JNI_VERSION_1_4);
    if (status == JNI_OK) return static_cast<JNIEnv*>(found);
    if (status != JNI_EDETACHED) {
        log::linef("jni: no environment for this thread (error %d)", int(status));
        return nullptr;
    }
    // Reached only by threads the VM does not know yet. vm is set after a successful attach, so
    // the destructor detaches just the threads attached here.
    thread_local AttachedThread attached;
    JNIEnv* attachedEnv = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attachedEnv), nullptr) != JNI_OK) {
        log::line("jni: cannot attach this thread to the Java VM");
        return nullptr;
    }
    attached.vm = vm;
    return attachedEnv;
}

bool checkException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return true;
    log::linef("jni: %s threw an exception", what);
    env->ExceptionDescribe();
    // Few JNI calls are allowed while an exception is pending, so it must be cleared before the
    // caller goes on.
    env->ExceptionClear();
    return false;
}

}  // namespace eng::jni
