#include "routes.h"

#include <httplib.h>

#include <charconv>

#include "engine/files.h"
#include "protocol/answers.h"
#include "protocol/request_query.h"

namespace tpserver {
namespace {

constexpr int kRowsAround = 5;  // rank page: rows above and below the member
constexpr int kTopRows = 10;    // start page
constexpr int kApiRows = 100;

const char* const kText = "text/plain; charset=utf-8";
const char* const kHtml = "text/html; charset=utf-8";
const char* const kJson = "application/json";

void refuse(httplib::Response& res, int status) {
    res.status = status;
    res.body.clear();
}

// The deciphered query of a game request; answers 400 when there is none.
std::optional<RequestQuery> gameQuery(const httplib::Request& req, httplib::Response& res,
                                      const std::string& key,
                                      const std::vector<std::string>& fields) {
    std::optional<std::string> cmd = rawCommand(req.target);
    std::optional<RequestQuery> query =
        cmd ? decodeCommand(*cmd, key, fields) : std::optional<RequestQuery>();
    if (!query) refuse(res, 400);
    return query;
}

// Whether every named field of `query` is a number; answers 400 when one is not.
bool numbers(const RequestQuery& query, httplib::Response& res,
             std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (!query.number(name)) {
            refuse(res, 400);
            return false;
        }
    }
    return true;
}

template <class T>
bool stored(const Stored<T>& result, httplib::Response& res) {
    if (!result.ok()) refuse(res, 503);
    return result.ok();
}

}  // namespace

void Routes::install(httplib::Server& server) {
    auto route = [this](void (Routes::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            (this->*handler)(req, res);
        };
    };
    server.Get("/android_join.php", route(&Routes::join));
    server.Get("/android_getID.php", route(&Routes::getID));
    server.Get("/android_communication.php", route(&Routes::communication));
    server.Get("/android_startView.php", route(&Routes::startView));
    server.Get("/android_rankView.php", route(&Routes::rankView));
    server.Get("/api/ranking", route(&Routes::apiRanking));
    server.Get("/api/unlimited", route(&Routes::apiUnlimited));
    server.Get(R"(/flags/([a-z]{1,16})\.png)", route(&Routes::flag));
}

void Routes::join(const httplib::Request& req, httplib::Response& res) {
    auto query = gameQuery(req, res, key_, {"nick", "flag"});
    if (!query) return;
    // A nickname the server would refuse is not kept; getID then reports it.
    const std::string& nick = query->text("nick");
    auto member = storage_.join(nicknameProblem(nick) ? std::string() : nick, query->text("flag"));
    if (stored(member, res)) res.set_content(std::to_string(member.value), kText);
}

void Routes::getID(const httplib::Request& req, httplib::Response& res) {
    auto query = gameQuery(req, res, key_, {"memberNo", "nick", "flag"});
    if (!query || !numbers(*query, res, {"memberNo"})) return;
    int32_t member = *query->number("memberNo");
    const std::string& nick = query->text("nick");
    auto answer = [&](int64_t code) { res.set_content(std::to_string(code), kText); };
    if (member <= 0) return answer(int(IdCode::unknownMember));
    if (auto problem = nicknameProblem(nick)) return answer(int(*problem));
    auto outcome = storage_.setIdentity(member, nick, query->text("flag"));
    if (!outcome.ok()) {
        return answer(int(outcome.status == StoreStatus::busy ? IdCode::cannotAnswer
                                                              : IdCode::storageFailure));
    }
    switch (outcome.value) {
        case IdentityOutcome::updated:
            return answer(member);  // the online number
        case IdentityOutcome::nickTaken:
            return answer(int(IdCode::nickTaken));
        case IdentityOutcome::unknownMember:
            return answer(int(IdCode::unknownMember));
    }
}

void Routes::communication(const httplib::Request& req, httplib::Response& res) {
    auto query = gameQuery(req, res, key_, {"score", "state", "memberID", "stage", "update"});
    if (!query || !numbers(*query, res, {"score", "state", "memberID", "stage"})) return;
    const std::string& update = query->text("update");
    int32_t stage = *query->number("stage");
    if ((update != "YES" && update != "NO") || stage < 1) return refuse(res, 400);
    auto place = storage_.arrive(*query->number("memberID"), stage, *query->number("state"));
    if (!stored(place, res)) return;
    if (place.value) return res.set_content(communicationAnswer(*place.value), kText);
    // An unknown member has no place; the counts still go back.
    auto counts = storage_.stationCounts(stage);
    if (stored(counts, res)) res.set_content(communicationAnswer(counts.value), kText);
}

void Routes::startView(const httplib::Request& req, httplib::Response& res) {
    auto query = gameQuery(req, res, key_, {"memberNo", "country"});
    if (!query || !numbers(*query, res, {"memberNo"})) return;
    int32_t id = *query->number("memberNo");
    auto member = storage_.member(id);
    auto rank = storage_.unlimitedRank(id);
    auto top = storage_.unlimitedTop(kTopRows);
    if (stored(member, res) && stored(rank, res) && stored(top, res))
        res.set_content(startPage(member.value, rank.value, top.value), kHtml);
}

void Routes::rankView(const httplib::Request& req, httplib::Response& res) {
    auto query = gameQuery(req, res, key_, {"no", "country", "score", "state", "xmode", "mode"});
    if (!query || !numbers(*query, res, {"no", "score", "state"})) return;
    const std::string& xmode = query->text("xmode");
    if (xmode != "round" && xmode != "gameover" && xmode != "view") return refuse(res, 400);
    int32_t id = *query->number("no"), score = *query->number("score");
    int64_t myRank = 0;
    if (xmode != "view" && score >= 0) {
        auto rank = storage_.recordScore(id, score, *query->number("state"), xmode == "gameover");
        if (!stored(rank, res)) return;
        myRank = rank.value.value_or(0);
    } else {
        auto rank = storage_.unlimitedRank(id);
        if (!stored(rank, res)) return;
        myRank = rank.value;
    }
    auto rows = storage_.unlimitedAround(id, kRowsAround);
    if (stored(rows, res)) res.set_content(rankPage(id, myRank, rows.value), kHtml);
}

void Routes::apiRanking(const httplib::Request& req, httplib::Response& res) {
    const std::string text = req.get_param_value("station");
    int32_t station = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), station);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return refuse(res, 400);
    auto counts = storage_.stationCounts(station);
    auto rows = storage_.stationTop(station, kApiRows);
    if (stored(counts, res) && stored(rows, res))
        res.set_content(stationJson(station, counts.value, rows.value), kJson);
}

void Routes::apiUnlimited(const httplib::Request&, httplib::Response& res) {
    auto rows = storage_.unlimitedTop(kApiRows);
    if (stored(rows, res)) res.set_content(unlimitedJson(rows.value), kJson);
}

void Routes::flag(const httplib::Request& req, httplib::Response& res) {
    // The pattern admits lower-case letters only, so the name stays inside the asset pack.
    auto bytes = eng::files::readFile(req.matches[1].str() + ".png");
    if (!bytes) return refuse(res, 404);
    res.set_header("Cache-Control", "max-age=86400");
    res.set_content(std::string(bytes->begin(), bytes->end()), "image/png");
}

}  // namespace tpserver
