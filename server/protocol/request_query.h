#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tpserver {

// A request's query, deciphered: its fields by name, values percent-decoded.
class RequestQuery {
  public:
    explicit RequestQuery(std::map<std::string, std::string> fields) : fields_(std::move(fields)) {}
    // The text of a field (empty when the game sent it empty).
    const std::string& text(const std::string& name) const;
    // A field as a signed decimal that fits 32 bits; nothing otherwise.
    std::optional<int32_t> number(const std::string& name) const;

  private:
    std::map<std::string, std::string> fields_;
};

// The raw "cmd" value of a request target ("/path?cmd=..."), "%XX" escapes undone and a "+"
// kept as "+"; nothing when there is no such field.
std::optional<std::string> rawCommand(std::string_view target);
// The same for any field of the query.
std::optional<std::string> rawField(std::string_view target, std::string_view name);

// The query that `cmd` carries: canonical Base64 of whole DES blocks under `key`, deciphered to
// text holding every one of `fields` ("name=value" items joined by "&"), space padding stripped.
// Nothing when it does not decode, decipher or parse.
std::optional<RequestQuery> decodeCommand(const std::string& cmd, const std::string& key,
                                          const std::vector<std::string>& fields);

// What the game sends for `query`: the Base64 text of its encipherment under `key`.
std::string encodeCommand(const std::string& query, const std::string& key);

}  // namespace tpserver
