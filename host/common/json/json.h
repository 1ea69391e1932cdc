/*
 * Builds JSON text by appending to one string. Each add overload turns its value into JSON text
 * and hands it to raw, which writes the comma, the quoted name and the value, and str adds the
 * closing brace to a copy.
 */
#pragma once

#include <string>
#include <string_view>

#include "json_string.h"

namespace headless {

using tpjson::jsonString;
std::string jsonNumber(double value);

// Builds one JSON object, member by member, in the order they are added.
class JsonObject {
  public:
    JsonObject& raw(std::string_view name, std::string_view json);
    JsonObject& add(std::string_view name, std::string_view text) {
        return raw(name, jsonString(text));
    }
    // A string literal would otherwise pick the bool overload, a built-in conversion.
    JsonObject& add(std::string_view name, const char* text) {
        return add(name, std::string_view(text));
    }
    JsonObject& add(std::string_view name, const std::string& text) {
        return add(name, std::string_view(text));
    }
    JsonObject& add(std::string_view name, bool value) {
        return raw(name, value ? "true" : "false");
    }
    JsonObject& add(std::string_view name, int value) { return raw(name, std::to_string(value)); }
    JsonObject& add(std::string_view name, long value) { return raw(name, std::to_string(value)); }
    JsonObject& add(std::string_view name, double value) { return raw(name, jsonNumber(value)); }
    std::string str() const { return body_ + "}"; }

  private:
    // Longer than this one brace means that a member came before.
    std::string body_ = "{";
};

}  // namespace headless
