#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "online/JavaRuntime.h"

// An activity written in C++: a class name and a handler for each method, found by name and JNI
// signature as under a Java VM. Its static "getActivity" "()Ljava/lang/Object;" returns the
// activity itself. The desktop host's activity and the tests' recording activity are made of it.
class NativeActivity : public JavaRuntime {
  public:
    using Handler = std::function<void(const std::vector<JavaArgument>& args)>;

    static constexpr const char* kGetActivity = "getActivity";
    static constexpr const char* kGetActivitySignature = "()Ljava/lang/Object;";

    explicit NativeActivity(std::string className);

    const std::string& className() const { return className_; }
    // Offers the instance method `name` with `signature` (replacing an earlier handler).
    void define(const std::string& name, const std::string& signature, Handler handler);
    void undefine(const std::string& name, const std::string& signature);
    bool defines(const std::string& name, const std::string& signature) const;

  protected:
    std::unique_ptr<JavaMethod> lookUp(const std::string& className, const std::string& name,
                                       const std::string& signature, bool isStatic) override;

  private:
    class Method;
    std::string className_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
};
