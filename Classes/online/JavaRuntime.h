#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// An object on the activity's side that the bridge holds on to: under a Java VM a global
// reference, deleted with the last copy of the handle.
using JavaObject = std::shared_ptr<void>;

// One argument of an activity method: a text (java.lang.String) or a 32-bit int.
using JavaArgument = std::variant<std::string, int32_t>;

// A method found by class name, method name and JNI signature. Destroying it gives back what the
// lookup took (under a Java VM, the local class reference).
class JavaMethod {
  public:
    explicit JavaMethod(std::string signature) : signature_(std::move(signature)) {}
    virtual ~JavaMethod() = default;
    JavaMethod(const JavaMethod&) = delete;
    JavaMethod& operator=(const JavaMethod&) = delete;

    const std::string& signature() const { return signature_; }

    // A static method that returns an object: its result, or an empty handle when it returned
    // null or threw.
    virtual JavaObject callStaticObject() = 0;
    // An instance method that returns void, called on `object`. Arguments that do not fit the
    // signature drop the call with a log line.
    void callVoid(const JavaObject& object, const std::vector<JavaArgument>& args);

  protected:
    virtual void invokeVoid(const JavaObject& object, const std::vector<JavaArgument>& args) = 0;

  private:
    std::string signature_;
};

// Whether `args` are what a method of JNI signature `signature` takes ("I" and
// "Ljava/lang/String;" parameters only).
bool argumentsFit(const std::string& signature, const std::vector<JavaArgument>& args);

// The side of the Java bridge that reaches the activity: JNI under a Java VM, or a host's native
// activity offering the same methods by name and signature.
class JavaRuntime {
  public:
    virtual ~JavaRuntime() = default;

    // Null, after the log line "java method not found: CLASS.NAME SIGNATURE", when the class or
    // the method does not exist.
    std::unique_ptr<JavaMethod> findStaticMethod(const std::string& className,
                                                 const std::string& name,
                                                 const std::string& signature);
    std::unique_ptr<JavaMethod> findMethod(const std::string& className, const std::string& name,
                                           const std::string& signature);

  protected:
    virtual std::unique_ptr<JavaMethod> lookUp(const std::string& className,
                                               const std::string& name,
                                               const std::string& signature, bool isStatic) = 0;
};

// The runtime the bridge goes through, installed by the host (not owned). Without one every
// lookup fails.
void installJavaRuntime(JavaRuntime* runtime);
JavaRuntime* installedJavaRuntime();
