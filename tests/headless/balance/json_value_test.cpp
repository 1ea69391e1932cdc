// The report's JSON reader: whole, well-formed texts only, and not too deep.
#include "json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace balance {
namespace {

TEST(JsonValue, ReadsAWholeTextAndNothingElse) {
    std::optional<JsonValue> v = JsonValue::parse(
        R"( {"round":3,"cleared":true,"hits":[{"kind":1}],"death":null,"s":"a\u00e9"} )");
    ASSERT_TRUE(v && v->isObject());
    EXPECT_EQ(v->member("round")->number(), 3);
    EXPECT_TRUE(v->member("cleared")->boolean());
    EXPECT_EQ(v->member("hits")->items().at(0).member("kind")->number(), 1);
    EXPECT_TRUE(v->member("death")->isNull());
    EXPECT_EQ(v->member("s")->text(), "a\xc3\xa9");
    // A missing member is a null pointer, while a member whose value is null is an object that
    // says isNull.
    EXPECT_EQ(v->member("none"), nullptr);

    for (const char* bad :
         {"", "{", "{\"a\":1} x", "{\"a\":01}", "[1,]", "{'a':1}", "1e400", "nul"})
        EXPECT_FALSE(JsonValue::parse(bad)) << bad;
}

TEST(JsonValue, DeepNestingIsNoReport) {
    // Depth n gives n opening and n closing brackets, well formed at any depth, so only the depth
    // can be the ground for refusal.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(JsonValue::parse(nested(64)));
    EXPECT_FALSE(JsonValue::parse(nested(100000))) << "refused, not a crash";
}

}  // namespace
}  // namespace balance
