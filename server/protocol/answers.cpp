/*
 * Writes the bodies the server sends back (HTML pages, one key=value line and JSON) and decides
 * which nicknames and flag codes may be used. A page is joined from strings: page() puts the head
 * and the myRank meta element around a body, and scoreTable() fills its rows through flagCell()
 * and nickText(), which fit a player's flag and name for markup. The JSON views share rankingRow()
 * for the columns they have in common. Ranks, counts and rows come in as arguments; storage is not
 * called from here.
 */
#include "answers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <utf8proc.h>
#include <nlohmann/json.hpp>

#include "engine/utf8.h"
#include "markup_escape.h"
#include "online/AnswerParser.h"
#include "storage/nickname_key.h"

namespace tpserver {
namespace {

// Nicknames the server keeps for itself, compared without regard to case.
const char* const kReservedNicknames[] = {"admin",  "administrator", "root",  "server",
                                          "system", "moderator",     "guest", "null"};
// Counted in bytes, not characters: 64 ASCII letters fit, but only 21 characters of three bytes
// each (63 bytes).
constexpr size_t kMaxNicknameBytes = 64;

// Well-formed UTF-8 without control characters.
bool isPrintableUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the sequence length: 0xE2 is 1110 0010, so c >> 4 is 0xE
        // and the length is 3. A stray continuation byte such as 0x80 matches no case and gets 0,
        // which is refused below.
        size_t length = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 0;
        // Must come before the inner loop, which reads text[i + k] without a bounds check of its
        // own.
        if (length == 0 || i + length > text.size()) return false;
        if (length == 1 && (c < 0x20 || c == 0x7f)) return false;
        // Strips the length bits from the lead byte; later bytes add six bits each. For E2 82 AC
        // the mask is 0x7f >> 3 = 0x0f, so code goes 0x2, 0x82, 0x20AC.
        uint32_t code = length == 1 ? c : c & (0x7f >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code that needs each length, indexed by length. It refuses overlong forms: C0
        // AF decodes to 0x2F, which is below 0x80 and belongs in one byte.
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A character that shows nothing or turns the text around it: format characters (bidirectional
// controls, zero-width spaces and joiners), line and paragraph separators, and the other default
// ignorables (fillers) except the variation selectors that pick an emoji's look.
bool isInvisible(utf8proc_int32_t c) {
    utf8proc_category_t category = utf8proc_category(c);
    if (category == UTF8PROC_CATEGORY_CF || category == UTF8PROC_CATEGORY_ZL ||
        category == UTF8PROC_CATEGORY_ZP)
        return true;
    bool variationSelector = (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
    // Catches fillers whose category looks like a letter, such as U+3164. A zero-width joiner has
    // already been refused above as a format character, so emoji sequences joined by one are
    // refused too.
    return utf8proc_get_property(c)->ignorable && !variationSelector;
}

bool isBlank(utf8proc_int32_t c) {
    return utf8proc_category(c) == UTF8PROC_CATEGORY_ZS;
}

// Whether a well-formed nickname shows as a visible name: not blank, nothing invisible in it.
bool isVisibleName(const std::string& nick) {
    bool visible = false;
    auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(nick.data());
    for (utf8proc_ssize_t i = 0; i < utf8proc_ssize_t(nick.size());) {
        utf8proc_int32_t c = 0;
        // An error comes back as a negative length. Stopping on zero or less also keeps the loop
        // from standing still.
        utf8proc_ssize_t length =
            utf8proc_iterate(bytes + i, utf8proc_ssize_t(nick.size()) - i, &c);
        if (length <= 0 || isInvisible(c)) return false;
        // One non-blank character is enough, so "a b" passes while a name of spaces alone does
        // not.
        visible = visible || !isBlank(c);
        i += length;
    }
    return visible;
}

// The flag goes into both attributes unescaped, which works only because isFlagCode() lets nothing
// but a to z through. Any other value still yields a cell, so the columns stay aligned.
std::string flagCell(const std::string& flag) {
    if (!isFlagCode(flag)) return "<td class=\"flag\"></td>";
    return "<td class=\"flag\"><img src=\"flags/" + flag + ".png\" alt=\"" + flag + "\"></td>";
}

std::string nickText(const std::string& nick) {
    return nick.empty() ? "<i>no name</i>" : tpmarkup::escapeMarkup(nick);
}

const char* const kStyle =
    "body{margin:0;padding:6px;font:13px/1.3 sans-serif;background:#0b1030;color:#e8ecff}"
    "h1{font-size:15px;margin:0 0 4px}p{margin:2px 0 6px}"
    "table{border-collapse:collapse;width:100%}"
    "td,th{padding:2px 4px;text-align:left}th{color:#9fb0ff;font-weight:normal}"
    "td.score,th.score{text-align:right}tr.self{background:#2f4aa8;font-weight:bold}"
    "td.flag img{width:24px;height:16px;image-rendering:pixelated;vertical-align:middle}"
    ".medals span{margin-right:8px}";

// Inserts title and body as they are, so callers must pass finished markup with player text
// already escaped.
std::string page(const std::string& title, int64_t myRank, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<meta name=\"" +
           std::string(kAnswerMeta) + "\" content=\"myRank=" + std::to_string(myRank) +
           "\">\n<meta name=\"viewport\" content=\"width=device-width\">\n<title>" + title +
           "</title>\n<style>" + kStyle + "</style></head>\n<body>\n" + body + "</body></html>\n";
}

// Marks the row whose memberId equals selfId. The colspan in the empty case has to match the
// number of header columns.
std::string scoreTable(const std::vector<ScoreRow>& rows, int64_t selfId) {
    std::string html =
        "<table>\n<tr><th>#</th><th></th><th>name</th><th class=\"score\">score</th>"
        "<th class=\"score\">round</th></tr>\n";
    for (const ScoreRow& row : rows) {
        html += row.memberId == selfId ? "<tr class=\"self\">" : "<tr>";
        html += "<td>" + std::to_string(row.rank) + "</td>" + flagCell(row.flag) + "<td>" +
                nickText(row.nick) + "</td><td class=\"score\">" + std::to_string(row.score) +
                "</td><td class=\"score\">" + std::to_string(row.round) + "</td></tr>\n";
    }
    if (rows.empty()) html += "<tr><td colspan=\"5\">No scores yet.</td></tr>\n";
    return html + "</table>\n";
}

std::string rankLine(int64_t myRank) {
    return myRank > 0 ? "<p class=\"rank\">Your rank: " + std::to_string(myRank) + "</p>\n"
                      : "<p class=\"rank\">No score yet.</p>\n";
}

}  // namespace

std::optional<IdCode> nicknameProblem(const std::string& nick) {
    if (nick.empty()) return IdCode::nickEmpty;
    // The order matters: isVisibleName() expects the well-formed text that isPrintableUtf8() has
    // just confirmed, and the size test comes first because it costs least.
    if (nick.size() > kMaxNicknameBytes || !isPrintableUtf8(nick) || !isVisibleName(nick))
        return IdCode::nickRefused;
    // The list is matched against the folded key, so a word added to it must be spelled the way
    // nicknameKey() would return it.
    std::string folded = nicknameKey(nick);
    for (const char* word : kReservedNicknames) {
        if (folded == word) return IdCode::nickRefused;
    }
    return std::nullopt;
}

// Also the gate for what is stored as a flag. The explicit empty test is needed because all_of()
// is true for an empty range.
bool isFlagCode(std::string_view code) {
    return !code.empty() && code.size() <= 16 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string homePage() {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>tumbleport-server</title>"
           "</head>\n<body>\n<h1>tumbleport-server</h1>\n"
           "<p>The score server of the game. Its JSON views:</p>\n<ul>\n"
           "<li><a href=\"api/ranking?station=1\">/api/ranking?station=N</a>: the first arrivals "
           "at a station</li>\n"
           "<li><a href=\"api/unlimited\">/api/unlimited</a>: the unlimited ranking</li>\n"
           "</ul>\n<p>For operators: <a href=\"healthz\">/healthz</a>, "
           "<a href=\"metrics\">/metrics</a>.</p>\n</body></html>\n";
}

std::string communicationAnswer(const StationPlace& place) {
    return "myRank=" + std::to_string(place.myRank) + "&allUser=" + std::to_string(place.allUser) +
           "&readyUser=" + std::to_string(place.readyUser);
}

std::string startPage(const std::optional<Member>& member, int64_t myRank,
                      const std::vector<ScoreRow>& top) {
    std::string body = "<h1>Unlimited ranking</h1>\n";
    if (member) {
        body += "<p class=\"member\">" + nickText(member->nick) + "</p>\n" + rankLine(myRank);
        // The order must follow the indexes of Member::medals, 0 to 3.
        const char* names[] = {"gold", "silver", "bronze", "top ten"};
        body += "<p class=\"medals\">";
        for (int i = 0; i < 4; ++i)
            body += "<span>" + std::string(names[i]) + " " + std::to_string(member->medals[i]) +
                    "</span>";
        body += "</p>\n";
    }
    return page("Start", myRank, body + scoreTable(top, member ? member->id : 0));
}

std::string rankPage(int64_t memberId, int64_t myRank, const std::vector<ScoreRow>& rows) {
    return page("Ranking", myRank,
                "<h1>Unlimited ranking</h1>\n" + rankLine(myRank) + scoreTable(rows, memberId));
}

namespace {

// One row of a ranking in the JSON views; texts always well-formed UTF-8.
nlohmann::ordered_json rankingRow(int64_t rank, const std::string& nick, const std::string& flag) {
    // dump() throws on ill-formed UTF-8 under its default settings, so one bad stored name would
    // otherwise cost the whole answer.
    return {{"rank", rank},
            {"nick", eng::text::sanitizeUtf8(nick)},
            {"flag", eng::text::sanitizeUtf8(flag)}};
}

}  // namespace

std::string stationJson(int32_t station, const StationPlace& counts,
                        const std::vector<StationRow>& rows) {
    nlohmann::ordered_json ranking = nlohmann::ordered_json::array();
    for (const StationRow& row : rows) ranking.push_back(rankingRow(row.rank, row.nick, row.flag));
    nlohmann::ordered_json json = {{"station", station},
                                   {"allUser", counts.allUser},
                                   {"readyUser", counts.readyUser},
                                   {"ranking", std::move(ranking)}};
    return json.dump() + "\n";
}

std::string unlimitedJson(const std::vector<ScoreRow>& rows) {
    nlohmann::ordered_json ranking = nlohmann::ordered_json::array();
    for (const ScoreRow& row : rows) {
        // ordered_json keeps insertion order, so score and round follow the shared rank, nick and
        // flag in the output.
        nlohmann::ordered_json item = rankingRow(row.rank, row.nick, row.flag);
        item["score"] = row.score;
        item["round"] = row.round;
        ranking.push_back(std::move(item));
    }
    return nlohmann::ordered_json{{"ranking", std::move(ranking)}}.dump() + "\n";
}

}  // namespace tpserver
