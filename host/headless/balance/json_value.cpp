/*
 * Lets nlohmann-json do the parsing, then copies the result recursively into JsonValue, so users
 * of the header need not know that library.
 */
#include "json_value.h"

#include <nlohmann/json.hpp>

namespace balance {

// Copies a value that nlohmann-json has read into the report's own small tree.
class JsonParser {
  public:
    static constexpr int kMaxDepth = 64;  // deeper texts are no round report

    static void copy(const nlohmann::json& from, JsonValue& to) {
        using Type = JsonValue::Type;
        // A JSON null matches no branch and leaves the target at its default type, Null.
        if (from.is_boolean()) {
            to.type_ = Type::Bool;
            to.bool_ = from.get<bool>();
        } else if (from.is_number()) {
            to.type_ = Type::Number;
            to.number_ = from.get<double>();
        } else if (from.is_string()) {
            to.type_ = Type::String;
            to.text_ = from.get<std::string>();
        } else if (from.is_array()) {
            to.type_ = Type::Array;
            for (const nlohmann::json& item : from) copy(item, to.items_.emplace_back());
        } else if (from.is_object()) {
            to.type_ = Type::Object;
            for (const auto& [name, member] : from.items()) copy(member, to.members_[name]);
        }
    }
};

const JsonValue* JsonValue::member(std::string_view name) const {
    auto it = members_.find(name);
    // A value that is no object has no members, so asking it for one also gives null.
    return it == members_.end() ? nullptr : &it->second;
}

std::optional<JsonValue> JsonValue::parse(std::string_view text) {
    bool tooDeep = false;
    auto watchDepth = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > JsonParser::kMaxDepth) tooDeep = true;
        return !tooDeep;
    };
    // The last argument turns exceptions off: malformed text comes back as a discarded value.
    nlohmann::json read = nlohmann::json::parse(text, watchDepth, false);
    // Depth needs its own test, since refusing a nested part may still leave a usable outer value.
    if (tooDeep || read.is_discarded()) return std::nullopt;
    JsonValue value;
    JsonParser::copy(read, value);
    return value;
}

}  // namespace balance
