/*
 * Wraps method lookups and calls in the checks they share, leaving the platform work to lookUp and
 * invokeVoid in derived classes. A failed lookup is logged and gives null. A call goes through
 * only with an object and with arguments that match the signature in number and kind. The
 * installed runtime is a plain global pointer, so the host must keep it alive while it is
 * installed.
 */
#include "online/JavaRuntime.h"

#include "engine/log.h"

namespace {

JavaRuntime* gRuntime = nullptr;

// Parameter types of a JNI signature: 'I' for int, 'S' for java.lang.String, '?' for any other.
std::string parameterKinds(const std::string& signature) {
    std::string kinds;
    size_t end = signature.find(')');
    // The "?" matches neither kind of argument, so argumentsFit refuses every list for a malformed
    // signature, even an empty one.
    if (signature.empty() || signature[0] != '(' || end == std::string::npos) return "?";
    for (size_t i = 1; i < end; ++i) {
        if (signature[i] == 'I') {
            kinds += 'I';
        } else if (signature.compare(i, 18, "Ljava/lang/String;") == 0) {
            kinds += 'S';
            // The type name has 18 characters: 17 are skipped here and the loop's own step takes
            // the last.
            i += 17;
        } else {
            // Reading stops at the first other type, since one "?" is enough for a refusal:
            // "(IJ)V" gives "I?".
            return kinds + '?';
        }
    }
    return kinds;
}

void logMissing(const std::string& className, const std::string& name,
                const std::string& signature) {
    eng::log::line("java method not found: " + className + "." + name + " " + signature);
}

}  // namespace

bool argumentsFit(const std::string& signature, const std::vector<JavaArgument>& args) {
    // "(Ljava/lang/String;I)V" gives "SI", which fits a text followed by an int. The return type
    // is not compared.
    std::string kinds = parameterKinds(signature);
    if (kinds.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        char expected = std::holds_alternative<int32_t>(args[i]) ? 'I' : 'S';
        if (kinds[i] != expected) return false;
    }
    return true;
}

void JavaMethod::callVoid(const JavaObject& object, const std::vector<JavaArgument>& args) {
    if (!object) {
        eng::log::line("java call dropped: no activity object");
        return;
    }
    if (!argumentsFit(signature_, args)) {
        eng::log::line("java call dropped: arguments do not fit " + signature_);
        return;
    }
    invokeVoid(object, args);
}

std::unique_ptr<JavaMethod> JavaRuntime::findStaticMethod(const std::string& className,
                                                          const std::string& name,
                                                          const std::string& signature) {
    auto method = lookUp(className, name, signature, true);
    if (!method) logMissing(className, name, signature);
    return method;
}

std::unique_ptr<JavaMethod> JavaRuntime::findMethod(const std::string& className,
                                                    const std::string& name,
                                                    const std::string& signature) {
    auto method = lookUp(className, name, signature, false);
    if (!method) logMissing(className, name, signature);
    return method;
}

void installJavaRuntime(JavaRuntime* runtime) {
    // The previous runtime is replaced without being deleted, and null uninstalls it.
    gRuntime = runtime;
}

JavaRuntime* installedJavaRuntime() {
    return gRuntime;
}
