/*
 * Checks that argumentsFit accepts an argument list only when it matches a JNI signature in
 * number, order and type.
 */
#include <gtest/gtest.h>

#include "online/JavaRuntime.h"

TEST(JavaRuntimeTest, ArgumentsMustFitTheSignature) {
    using Args = std::vector<JavaArgument>;
    // Only strings and ints can be matched: a long (J) or Object parameter refuses even one
    // argument, and an unreadable signature refuses an empty list.
    const struct {
        const char* signature;
        Args args;
        bool fits;
    } cases[] = {
        {"()V", {}, true},
        {"()V", {1}, false},
        {"(Ljava/lang/String;I)V", {std::string("u"), 7}, true},
        {"(Ljava/lang/String;I)V", {7, std::string("u")}, false},
        {"(Ljava/lang/String;I)V", {std::string("u")}, false},
        {"(Ljava/lang/String;IIIII)V", {std::string("u"), 12, 50, 170, 225, 1}, true},
        {"(Ljava/lang/String;IIIII)V", {std::string("u"), 12, 50, 170, 225}, false},
        {"(J)V", {1}, false},
        {"(Ljava/lang/Object;)V", {std::string("u")}, false},
        {"bad", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        EXPECT_EQ(argumentsFit(c.signature, c.args), c.fits);
    }
}
