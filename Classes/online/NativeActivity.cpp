/*
 * Lets C++ handlers stand in for the methods of a Java activity. Callers first look a method up,
 * which yields a Method object, and then invoke that object on the activity. The static
 * getActivity lookup supplies the activity handle, and the other lookups go through the handler
 * map.
 */
#include "online/NativeActivity.h"

// A looked-up method, bound to its activity by a plain pointer, so it must not be used after the
// activity is gone.
class NativeActivity::Method : public JavaMethod {
  public:
    Method(NativeActivity* activity, std::string signature, Handler handler)
        : JavaMethod(std::move(signature)), activity_(activity), handler_(std::move(handler)) {}

    JavaObject callStaticObject() override {
        // The activity lives as long as the host that installed it; the handle does not own it.
        return JavaObject(activity_, [](void*) {});
    }

  protected:
    void invokeVoid(const JavaObject& object, const std::vector<JavaArgument>& args) override {
        // Calls on another object are ignored. The handler is empty for the getActivity method,
        // and calling an empty std::function would throw.
        if (object.get() == activity_ && handler_) handler_(args);
    }

  private:
    NativeActivity* activity_;
    Handler handler_;
};

NativeActivity::NativeActivity(std::string className) : className_(std::move(className)) {}

void NativeActivity::define(const std::string& name, const std::string& signature,
                            Handler handler) {
    // The signature is part of the key, so overloads of one name can have separate handlers.
    handlers_[{name, signature}] = std::move(handler);
}

void NativeActivity::undefine(const std::string& name, const std::string& signature) {
    handlers_.erase({name, signature});
}

bool NativeActivity::defines(const std::string& name, const std::string& signature) const {
    return handlers_.count({name, signature}) != 0;
}

std::unique_ptr<JavaMethod> NativeActivity::lookUp(const std::string& className,
                                                   const std::string& name,
                                                   const std::string& signature, bool isStatic) {
    if (className != className_) return nullptr;
    if (isStatic) {
        if (name != kGetActivity || signature != kGetActivitySignature) return nullptr;
        return std::make_unique<Method>(this, signature, nullptr);
    }
    auto it = handlers_.find({name, signature});
    if (it == handlers_.end()) return nullptr;
    // The handler is copied into the method, so a later define or undefine does not affect a
    // method already looked up.
    return std::make_unique<Method>(this, signature, it->second);
}
