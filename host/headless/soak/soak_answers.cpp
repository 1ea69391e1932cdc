#include "soak_answers.h"

#include <optional>

#include "online/BVScore.h"
#include "page_text.h"
#include "protocol/answers.h"
#include "soak_random.h"

namespace headless::soak {
namespace {

// The answer bytes of a broken server or proxy: any bytes, now and then the protocol's own
// separators and a key the game looks for.
std::string garbage(std::mt19937& rng) {
    static const char* const kPieces[] = {"=",
                                          "&",
                                          "[]",
                                          "[][]",
                                          "|",
                                          ";",
                                          "myRank",
                                          "allUser",
                                          "readyUser",
                                          "-",
                                          "999999999999999999999",
                                          "\xff\xfe"};
    std::string text;
    int pieces = uniform(rng, 0, 12);
    for (int i = 0; i < pieces; ++i) {
        if (chance(rng, 2))
            text += pick(rng, kPieces);
        else
            text += char(uniform(rng, 0, 255));
    }
    return text;
}

// A member or online number, or now and then one of the server's refusal codes.
std::string idAnswer(std::mt19937& rng) {
    if (chance(rng, 4))
        return std::to_string(uniform(rng, int(tpserver::IdCode::unknownMember), 0));
    return std::to_string(uniform(rng, 1, 1000000));
}

tpserver::ScoreRow scoreRow(std::mt19937& rng, int64_t rank) {
    tpserver::ScoreRow row;
    row.rank = rank;
    row.memberId = uniform(rng, 1, 100000);
    row.nick = "pilot" + std::to_string(row.memberId);
    row.flag = "jp";
    row.score = uniform(rng, 0, 1000000);
    row.round = uniform(rng, 1, 200);
    return row;
}

// A start or rank page as the server writes it, read the way the web view reads it.
std::string pageAnswer(const std::string& url, std::mt19937& rng) {
    int64_t myRank = uniform(rng, -1, 20);
    std::vector<tpserver::ScoreRow> rows;
    for (int i = uniform(rng, 0, 5); i > 0; --i)
        rows.push_back(scoreRow(rng, int64_t(rows.size()) + 1));
    std::string page;
    if (url.find(BVScore::kStartViewPath) != std::string::npos) {
        tpserver::Member member;
        member.id = uniform(rng, 1, 100000);
        member.nick = "pilot";
        page = tpserver::startPage(member, myRank, rows);
    } else {
        page = tpserver::rankPage(uniform(rng, 1, 100000), myRank, rows);
    }
    return hostcommon::pageAnswer(page);
}

std::string validAnswer(const std::string& url, bool webView, std::mt19937& rng) {
    if (webView) return pageAnswer(url, rng);
    if (url.find(BVScore::kCommunicationPath) != std::string::npos) {
        tpserver::StationPlace place;
        place.allUser = uniform(rng, 0, 5000);
        place.myRank = uniform(rng, 0, int(place.allUser));
        place.readyUser = uniform(rng, 0, int(place.allUser));
        return tpserver::communicationAnswer(place);
    }
    return idAnswer(rng);  // the join and the online number
}

}  // namespace

std::string answerFor(const std::string& url, bool webView, AnswerKind kind, std::mt19937& rng) {
    switch (kind) {
        case AnswerKind::empty:
            return {};
        case AnswerKind::garbage:
            return garbage(rng);
        case AnswerKind::valid:
            break;
    }
    return validAnswer(url, webView, rng);
}

}  // namespace headless::soak
