#pragma once

#include "online/JavaRuntime.h"

// The Java bridge's runtime under a real Java VM: methods found and called through JNI, texts
// passed as Java strings, the activity kept as a global reference.
class JniRuntime : public JavaRuntime {
  protected:
    std::unique_ptr<JavaMethod> lookUp(const std::string& className, const std::string& name,
                                       const std::string& signature, bool isStatic) override;
};
