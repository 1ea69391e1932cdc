/*
 * Turns a JSON text into a tree of JsonValue nodes that own their strings and children.
 * JsonValue::parse starts a JsonParser, whose `value` looks at the first character and hands over
 * to the reader for that kind; `object` and `array` call `value` again for what they hold. The
 * readers share `pos_`, which moves forward as text is consumed. The accessors do not check the
 * type, so asking a node for the wrong kind gives the default: false, 0 or empty.
 */
#include "json_value.h"

#include <charconv>
#include <cstdint>

namespace balance {

// Recursive descent over the text; every step returns false on the first fault.
class JsonParser {
  public:
    explicit JsonParser(std::string_view text) : s_(text) {}

    bool document(JsonValue& out) {
        if (!value(out, 0)) return false;
        skipSpace();
        // Anything but white space after the value is a fault, so "1 2" is refused.
        return pos_ == s_.size();
    }

  private:
    // Bounds the recursion so that deeply nested input cannot exhaust the stack. The outermost
    // value has depth 0, so 65 nested empty arrays pass and 66 do not.
    static constexpr int kMaxDepth = 64;

    std::string_view s_;
    size_t pos_ = 0;

    void skipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool take(char c) {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // Does not skip white space, unlike `take`, because it also reads the second half of a
    // surrogate pair, which must follow directly.
    bool word(std::string_view w) {
        if (s_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }

    // `out` must be a fresh node: the null branch leaves the type as it is, and the containers
    // append to what is there.
    bool value(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return false;
        skipSpace();
        if (pos_ >= s_.size()) return false;
        char c = s_[pos_];
        if (c == '{') return object(out, depth);
        if (c == '[') return array(out, depth);
        if (c == '"') {
            out.type_ = JsonValue::Type::String;
            return string(out.text_);
        }
        if (c == 't' || c == 'f') {
            out.type_ = JsonValue::Type::Bool;
            out.bool_ = c == 't';
            // Only the letters are compared. In "truex" the word matches, and the leftover x fails
            // at the next step of the caller.
            return word(out.bool_ ? "true" : "false");
        }
        if (c == 'n') return word("null");
        return number(out);
    }

    bool object(JsonValue& out, int depth) {
        out.type_ = JsonValue::Type::Object;
        ++pos_;
        // The empty object is handled first because the loop demands a member on each pass, which
        // also rules out a trailing comma.
        if (take('}')) return true;
        do {
            std::string name;
            skipSpace();
            // `string` skips its opening quote unchecked, so the quote has to be tested here.
            if (pos_ >= s_.size() || s_[pos_] != '"' || !string(name) || !take(':')) return false;
            JsonValue member;
            if (!value(member, depth + 1)) return false;
            // When a name occurs twice, the later value replaces the earlier one.
            out.members_.insert_or_assign(std::move(name), std::move(member));
        } while (take(','));
        return take('}');
    }

    bool array(JsonValue& out, int depth) {
        out.type_ = JsonValue::Type::Array;
        ++pos_;
        if (take(']')) return true;
        do {
            JsonValue item;
            if (!value(item, depth + 1)) return false;
            out.items_.push_back(std::move(item));
        } while (take(','));
        return take(']');
    }

    bool number(JsonValue& out) {
        size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        // Demanding a digit keeps out "inf" and "nan", which from_chars would accept, and also
        // sends any unknown starting character to a fault.
        if (pos_ >= s_.size() || s_[pos_] < '0' || s_[pos_] > '9') return false;
        while (pos_ < s_.size() && (isNumberChar(s_[pos_]))) ++pos_;
        const char* first = s_.data() + start;
        const char* last = s_.data() + pos_;
        auto [end, ec] = std::from_chars(first, last, out.number_);
        out.type_ = JsonValue::Type::Number;
        // The scan above takes any mix of number characters, so "1-2" gets this far and fails
        // because from_chars stops before the minus. Values out of range for a double fail too.
        return ec == std::errc() && end == last;
    }
    static bool isNumberChar(char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    }

    bool string(std::string& out) {
        ++pos_;  // the opening quote
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') return true;
            // The cast matters where char is signed: bytes of UTF-8 sequences would be negative
            // there and be mistaken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) return false;
            char e = s_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t code = 0;
                    if (!hex4(code)) return false;
                    // Characters above U+FFFF come as two escapes, and half a pair is a fault. For
                    // D83D and DE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        uint32_t low = 0;
                        if (!word("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                            return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return false;
                    }
                    appendUtf8(out, code);
                    break;
                }
                default:
                    return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }
    bool hex4(uint32_t& out) {
        // Makes sure that four characters remain before from_chars is given the range; it may also
        // stop early at a character that is not a hex digit, which the next check catches.
        if (pos_ + 4 > s_.size()) return false;
        auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, out, 16);
        if (ec != std::errc() || end != s_.data() + pos_ + 4) return false;
        pos_ += 4;
        return true;
    }
    // The lead byte tells the length and each further byte carries six bits: 0xE9 becomes C3 A9,
    // and 0x1F600 becomes F0 9F 98 80.
    static void appendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
};

// Gives null for nodes that are not objects too, as their map is empty. The pointer leads into
// this node and lasts no longer than it does.
const JsonValue* JsonValue::member(std::string_view name) const {
    auto it = members_.find(name);
    return it == members_.end() ? nullptr : &it->second;
}

std::optional<JsonValue> JsonValue::parse(std::string_view text) {
    JsonValue value;
    // A text of just "null" gives a value of type Null, which differs from the empty optional
    // returned for a fault.
    if (!JsonParser(text).document(value)) return std::nullopt;
    return value;
}

}  // namespace balance
