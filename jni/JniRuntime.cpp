/*
 * Finds Java methods through JNI and wraps each one in a JniMethod, which makes the calls and
 * releases its class reference when destroyed. A JNIEnv belongs to one thread, so a method must be
 * called on the thread that info_.env belongs to.
 */
#include "JniRuntime.h"

#include "engine/jni_support.h"

namespace {

class JniMethod : public JavaMethod {
  public:
    JniMethod(eng::jni::MethodInfo info, std::string name, std::string signature)
        : JavaMethod(std::move(signature)), info_(info), name_(std::move(name)) {}
    ~JniMethod() override { eng::jni::releaseClass(info_); }

    JavaObject callStaticObject() override {
        JNIEnv* env = info_.env;
        jobject local = env->CallStaticObjectMethod(info_.classRef, info_.methodId);
        // A Java exception and a null result both come back as an empty JavaObject.
        if (!eng::jni::checkException(env, name_.c_str()) || !local) return {};
        // A local reference ends with the native call, so the object is kept through a global one.
        // Its deleter asks for the environment afresh, because the last owner may let go much
        // later or on another thread.
        jobject global = env->NewGlobalRef(local);
        env->DeleteLocalRef(local);
        if (!global) return {};
        return JavaObject(global, [](void* ref) {
            if (JNIEnv* e = eng::jni::env()) e->DeleteGlobalRef(static_cast<jobject>(ref));
        });
    }

  protected:
    void invokeVoid(const JavaObject& object, const std::vector<JavaArgument>& args) override {
        JNIEnv* env = info_.env;
        // The values stand in the order of the Java parameters, texts in `l` and integers in `i`.
        // Nothing here compares them with the signature, so the caller must pass matching types.
        std::vector<jvalue> values(args.size());
        std::vector<jstring> strings;
        for (size_t i = 0; i < args.size(); ++i) {
            if (const auto* text = std::get_if<std::string>(&args[i])) {
                strings.push_back(eng::jni::newString(env, *text));
                values[i].l = strings.back();
            } else {
                values[i].i = std::get<int32_t>(args[i]);
            }
        }
        env->CallVoidMethodA(static_cast<jobject>(object.get()), info_.methodId, values.data());
        eng::jni::checkException(env, name_.c_str());
        // The strings must live until the call has returned. Freeing them here keeps repeated
        // calls within one native frame from filling the local reference table.
        for (jstring s : strings) {
            if (s) env->DeleteLocalRef(s);
        }
    }

  private:
    eng::jni::MethodInfo info_;
    std::string name_;
};

}  // namespace

std::unique_ptr<JavaMethod> JniRuntime::lookUp(const std::string& className,
                                               const std::string& name,
                                               const std::string& signature, bool isStatic) {
    auto info = isStatic ? eng::jni::findStaticMethod(className, name, signature)
                         : eng::jni::findMethod(className, name, signature);
    if (!info) return nullptr;
    return std::make_unique<JniMethod>(*info, name, signature);
}
