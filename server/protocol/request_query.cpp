/*
 * Turns the enciphered "cmd" value of a game request into named fields, and builds such a value
 * from query text. rawField() cuts the value out of the target; decodeCommand() undoes Base64 and
 * cipher, checks the text and copies the requested fields into a RequestQuery. A failure at any of
 * these steps gives nothing, not a partial result.
 */
#include "request_query.h"

#include <charconv>

#include "online/AnswerParser.h"
#include "online/Base64.h"
#include "online/MessageCipher.h"
#include "online/QueryValue.h"

namespace tpserver {
namespace {

// Longer commands are refused before any work; the game's longest query enciphers to a few
// hundred characters.
constexpr size_t kMaxCommand = 4096;

// Deciphered text from a wrong key or damaged blocks is byte noise: it holds control bytes and
// lacks the field names.
bool isQueryText(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// Matches only at the start or after "&", so looking for "age" does not hit "stage=3".
bool hasField(const std::string& text, const std::string& name) {
    std::string item = name + "=";
    return text.starts_with(item) || text.find("&" + item) != std::string::npos;
}

}  // namespace

const std::string& RequestQuery::text(const std::string& name) const {
    static const std::string kEmpty;
    auto it = fields_.find(name);
    return it == fields_.end() ? kEmpty : it->second;
}

std::optional<int32_t> RequestQuery::number(const std::string& name) const {
    const std::string& t = text(name);
    int32_t value = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // Requires the whole text to be used: "12x" stops early, and 2147483648 reports an overflow.
    // from_chars() also takes no leading "+" or space.
    if (t.empty() || error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

std::optional<std::string> rawCommand(std::string_view target) {
    return rawField(target, "cmd");
}

std::optional<std::string> rawField(std::string_view target, std::string_view name) {
    const std::string prefix = std::string(name) + "=";
    size_t question = target.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view item = query.substr(0, amp);
        // The first field of that name wins. When amp is npos, substr() has taken the rest of the
        // query as the last item.
        if (item.starts_with(prefix))
            return decodeQueryValue(std::string(item.substr(prefix.size())));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

std::optional<RequestQuery> decodeCommand(const std::string& cmd, const std::string& key,
                                          const std::vector<std::string>& fields) {
    if (cmd.empty() || cmd.size() > kMaxCommand || !base64_isCanonical(cmd)) return std::nullopt;
    std::optional<std::string> text = des_dec(key, base64_decode(cmd));
    if (!text) return std::nullopt;
    // For text of spaces only, find_last_not_of() returns npos, and npos + 1 wraps to 0, so
    // everything is erased.
    text->erase(text->find_last_not_of(' ') + 1);
    if (!isQueryText(*text)) return std::nullopt;
    std::map<std::string, std::string> values;
    eng::Ptr<eng::Dictionary> parsed = string2Dictionary(*text);
    for (const std::string& name : fields) {
        // Tells a missing field, which fails the request, from one sent empty, which is kept as an
        // empty string.
        if (!hasField(*text, name)) return std::nullopt;
        auto* value = parsed->getAs<eng::RefString>(name);
        values[name] = value ? decodeQueryValue(value->text()) : std::string();
    }
    return RequestQuery(std::move(values));
}

std::string encodeCommand(const std::string& query, const std::string& key) {
    std::string bytes = des_enc(key, query);
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace tpserver
