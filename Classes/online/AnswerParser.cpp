/*
 * Turns an answer into a map by splitting at ever finer delimiters: items at "&", key from value
 * at "=", then records at ";" and fields at "|". The marker in the key picks the shape of the
 * value and is cut out before storing. Nothing is unescaped here, so values must not contain these
 * delimiters.
 */
#include "online/AnswerParser.h"

#include <vector>

namespace {

// The pieces of `text` between the occurrences of `delimiter`; an empty text is one empty
// piece, and the empty piece after a last delimiter is dropped.
std::vector<std::string> split(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(delimiter); at != std::string::npos;
         at = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // "a|b|" gives two pieces, while "a||b" gives three with an empty one in the middle.
    if (start < text.size() || pieces.empty()) pieces.push_back(text.substr(start));
    return pieces;
}

std::string withoutFirst(std::string key, const std::string& marker) {
    // The key must contain the marker, because erase throws when find gives npos;
    // string2Dictionary tests for it first.
    return key.erase(key.find(marker), marker.size());
}

eng::Ptr<eng::Array> textList(const std::string& value) {
    auto list = eng::make<eng::Array>();
    for (const std::string& piece : split(value, '|')) list->add(eng::make<eng::RefString>(piece));
    return list;
}

eng::Ptr<eng::Array> recordList(const std::string& value) {
    auto list = eng::make<eng::Array>();
    std::vector<std::string> records = split(value, ';');
    // split returns at least one piece, so the front exists even for an empty value.
    std::vector<std::string> columns = split(records.front(), '|');
    for (size_t r = 1; r < records.size(); ++r) {
        auto record = eng::make<eng::Dictionary>();
        std::vector<std::string> fields = split(records[r], '|');
        // The shorter list sets the end: "c1|c2;v1" gives a map with c1 alone, and surplus fields
        // are dropped.
        for (size_t i = 0; i < fields.size() && i < columns.size(); ++i) {
            record->set(columns[i], eng::make<eng::RefString>(fields[i]));
        }
        list->add(record);
    }
    return list;
}

}  // namespace

eng::Ptr<eng::Dictionary> string2Dictionary(const std::string& text) {
    auto map = eng::make<eng::Dictionary>();
    for (const std::string& item : split(text, '&')) {
        std::vector<std::string> pieces = split(item, '=');
        // "key=" is skipped here too, as split drops the empty last piece. Of "a=b=c" only "b" is
        // kept.
        if (pieces.size() < 2) continue;
        const std::string& key = pieces[0];
        const std::string& value = pieces[1];
        // The longer marker is tested first because a key with "[][]" also contains "[]".
        if (key.find("[][]") != std::string::npos) {
            map->set(withoutFirst(key, "[][]"), recordList(value));
        } else if (key.find("[]") != std::string::npos) {
            map->set(withoutFirst(key, "[]"), textList(value));
        } else {
            map->set(key, eng::make<eng::RefString>(value));
        }
    }
    return map;
}
