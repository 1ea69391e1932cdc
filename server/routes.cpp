/*
 * Answers HTTP requests by path. find() maps a path to a Route, whose handler reads the request,
 * calls the storage and fills the response. The game's handlers read their input through
 * gameQuery() and numbers(), which write the 400 themselves, and stored() does the same with 503,
 * so after a false or empty result a caller just returns. An arrival can be answered in two ways,
 * by waiting for the storage or from a callback, and both go through arrival() and
 * answerArrival().
 */
#include "routes.h"

#include <algorithm>
#include <charconv>

#include "engine/files.h"
#include "http/static_site.h"
#include "protocol/answers.h"
#include "protocol/request_query.h"
#include "screens/CountryCodes.h"

namespace tpserver {
namespace {

constexpr int kRowsAround = 5;  // rank page: rows above and below the member
constexpr int kTopRows = 10;    // start page
// Row limit shared by the station view and the unlimited view.
constexpr int kApiRows = 100;

const char* const kText = "text/plain; charset=utf-8";
const char* const kHtml = "text/html; charset=utf-8";
const char* const kJson = "application/json";


// The deciphered query of a game request; answers 400 when there is none.
std::optional<RequestQuery> gameQuery(const HttpRequest& req, HttpResponse& res,
                                      const std::string& key,
                                      const std::vector<std::string>& fields) {
    std::optional<std::string> cmd = rawCommand(req.target);
    // A missing cmd and one that fails to decode end in the same 400.
    std::optional<RequestQuery> query =
        cmd ? decodeCommand(*cmd, key, fields) : std::optional<RequestQuery>();
    if (!query) res.refuse(400);
    return query;
}

// Whether every named field of `query` is a number; answers 400 when one is not.
bool numbers(const RequestQuery& query, HttpResponse& res,
             std::initializer_list<const char*> names) {
    // After a true result the handlers dereference query.number() without testing it again, so a
    // field read that way has to be in this list.
    for (const char* name : names) {
        if (!query.number(name)) {
            res.refuse(400);
            return false;
        }
    }
    return true;
}

// What the storage keeps of a country: a flag code, or nothing.
std::string storedFlag(const std::string& flag) {
    // An unusable country does not fail the request: "KR" is stored as an empty flag, "kr" as it
    // is.
    return isFlagCode(flag) ? flag : std::string();
}

bool isCountryCode(std::string_view code) {
    const auto& codes = countryCodeList();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

const Routes::Route* Routes::find(std::string_view path) const {
    // Columns follow Route: name, game, needsStorage, anyOrigin, handler, start. The table is
    // static because callers keep pointers into it. Only the communication path has a start
    // function; for the others it stays null.
    static const Route table[] = {
        {"/android_join.php", true, true, true, &Routes::join},
        {"/android_getID.php", true, true, true, &Routes::getID},
        {"/android_communication.php", true, true, true, &Routes::communication,
         &Routes::startCommunication},
        {"/android_startView.php", true, true, true, &Routes::startView},
        {"/android_rankView.php", true, true, true, &Routes::rankView},
        {"/api/ranking", false, true, true, &Routes::apiRanking},
        {"/api/unlimited", false, true, true, &Routes::apiUnlimited},
        {"/healthz", false, true, false, &Routes::healthz},
        {"/metrics", false, false, false, &Routes::metrics},
    };
    for (const Route& route : table) {
        if (path == route.name) return &route;
    }
    // Matched by prefix, so one Route stands for all pictures and its name stays "/flags/"
    // whichever picture is asked for.
    static const Route flags = {"/flags/", false, false, false, &Routes::flag};
    if (path.starts_with(flags.name)) return &flags;
    // With a web site, "/" is its index page.
    static const Route root = {"/", false, false, false, &Routes::home};
    if (path == "/" && webDir_.empty()) return &root;
    return nullptr;
}

// Counts the fault before answering, so a caller must not count it again. Chained with &&, the
// first failure ends the chain and a request adds one fault at most.
template <class T>
bool Routes::stored(const Stored<T>& result, HttpResponse& res) {
    if (result.ok()) return true;
    metrics_.storageError();
    res.refuse(503);
    return false;
}

void Routes::join(const HttpRequest& req, HttpResponse& res) {
    auto query = gameQuery(req, res, key_, {"nick", "flag"});
    if (!query) return;
    // A nickname the server would refuse is not kept; getID then reports it.
    const std::string& nick = query->text("nick");
    // A refused nickname does not stop the join: the member is created with an empty name.
    auto member =
        storage_.join(nicknameProblem(nick) ? std::string() : nick, storedFlag(query->text("flag")));
    if (stored(member, res)) res.content(std::to_string(member.value), kText);
}

void Routes::getID(const HttpRequest& req, HttpResponse& res) {
    auto query = gameQuery(req, res, key_, {"memberNo", "nick", "flag"});
    if (!query || !numbers(*query, res, {"memberNo"})) return;
    int32_t member = *query->number("memberNo");
    const std::string& nick = query->text("nick");
    // Success and failure share one plain text number: a positive value is the member's own
    // number, zero or below is an IdCode. A taken nickname, for example, sends "-1".
    auto answer = [&](int64_t code) { res.content(std::to_string(code), kText); };
    if (member <= 0) return answer(int(IdCode::unknownMember));
    if (auto problem = nicknameProblem(nick)) return answer(int(*problem));
    auto outcome = storage_.setIdentity(member, nick, storedFlag(query->text("flag")));
    // Does not use stored(), because here the game gets a code in a normal answer instead of a
    // 503. A busy storage gives 0, any other failure -4, and both are counted.
    if (!outcome.ok()) {
        metrics_.storageError();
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

std::optional<Routes::Arrival> Routes::arrival(const HttpRequest& req, HttpResponse& res) {
    auto query = gameQuery(req, res, key_, {"score", "state", "memberID", "stage", "update"});
    if (!query || !numbers(*query, res, {"score", "state", "memberID", "stage"})) return {};
    const std::string& update = query->text("update");
    int32_t stage = *query->number("stage");
    // update must be exactly YES or NO, and stations count from 1, so stage 0 is refused before
    // the storage sees it.
    if ((update != "YES" && update != "NO") || stage < 1) {
        res.refuse(400);
        return {};
    }
    // The request's names change here: stage becomes the station and state the round. The
    // numbers() call above makes these dereferences valid.
    return Arrival{*query->number("memberID"), stage, *query->number("state")};
}

void Routes::answerArrival(int32_t station, const Stored<std::optional<StationPlace>>& place,
                           HttpResponse& res) {
    // Three outcomes: a storage fault gives 503, a known member gets the place just returned, and
    // an empty place falls through to the bare counts.
    if (!stored(place, res)) return;
    if (place.value) return res.content(communicationAnswer(*place.value), kText);
    // An unknown member has no place; the counts still go back (a read, so this may run on the
    // storage's writer thread).
    auto counts = storage_.stationCounts(station);
    if (stored(counts, res)) res.content(communicationAnswer(counts.value), kText);
}

void Routes::communication(const HttpRequest& req, HttpResponse& res) {
    if (auto a = arrival(req, res))
        answerArrival(a->station, storage_.arrive(a->member, a->station, a->round), res);
}

// The local response is sent only when arrival() has refused the request and written its 400.
void Routes::startCommunication(const HttpRequest& req, Answer answer) {
    HttpResponse res;
    auto a = arrival(req, res);
    if (!a) return answer(std::move(res));
    // The callback may run after this function has returned, so it owns the answer and a copy of
    // the station, builds its own response and does not touch req. It does hold `this`, so the
    // Routes object must outlive arrivals still under way.
    storage_.arriveAsync(a->member, a->station, a->round,
                         [this, station = a->station,
                          answer = std::move(answer)](Stored<std::optional<StationPlace>> place) {
                             HttpResponse res;
                             answerArrival(station, place, res);
                             answer(std::move(res));
                         });
}

void Routes::startView(const HttpRequest& req, HttpResponse& res) {
    auto query = gameQuery(req, res, key_, {"memberNo", "country"});
    if (!query || !numbers(*query, res, {"memberNo"})) return;
    int32_t id = *query->number("memberNo");
    auto member = storage_.member(id);
    auto rank = storage_.unlimitedRank(id);
    auto top = storage_.unlimitedTop(kTopRows);
    // Stops at the first failed result, so the page is built only when all three reads succeeded.
    if (stored(member, res) && stored(rank, res) && stored(top, res))
        res.content(startPage(member.value, rank.value, top.value), kHtml);
}

void Routes::rankView(const HttpRequest& req, HttpResponse& res) {
    auto query = gameQuery(req, res, key_, {"no", "country", "score", "state", "xmode", "mode"});
    if (!query || !numbers(*query, res, {"no", "score", "state"})) return;
    const std::string& xmode = query->text("xmode");
    if (xmode != "round" && xmode != "gameover" && xmode != "view") return res.refuse(400);
    int32_t id = *query->number("no"), score = *query->number("score");
    int64_t myRank = 0;
    // Only a finished round or game with a score of zero or more is recorded. With xmode "round"
    // and score 1200 the score is stored; with "view", or with score -1, the current rank is just
    // read.
    if (xmode != "view" && score >= 0) {
        auto rank = storage_.recordScore(id, score, *query->number("state"), xmode == "gameover");
        if (!stored(rank, res)) return;
        // No rank becomes 0, which the page shows as "No score yet."
        myRank = rank.value.value_or(0);
    } else {
        auto rank = storage_.unlimitedRank(id);
        if (!stored(rank, res)) return;
        myRank = rank.value;
    }
    // Read after recordScore(), so that the table can include the score just sent.
    auto rows = storage_.unlimitedAround(id, kRowsAround);
    if (stored(rows, res)) res.content(rankPage(id, myRank, rows.value), kHtml);
}

void Routes::apiRanking(const HttpRequest& req, HttpResponse& res) {
    // The station comes in plain text, not inside cmd. A missing field becomes an empty string and
    // gets the same 400 as "12a".
    const std::string text = rawField(req.target, "station").value_or("");
    int32_t station = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), station);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return res.refuse(400);
    auto counts = storage_.stationCounts(station);
    auto rows = storage_.stationTop(station, kApiRows);
    if (stored(counts, res) && stored(rows, res))
        res.content(stationJson(station, counts.value, rows.value), kJson);
}

void Routes::apiUnlimited(const HttpRequest&, HttpResponse& res) {
    auto rows = storage_.unlimitedTop(kApiRows);
    if (stored(rows, res)) res.content(unlimitedJson(rows.value), kJson);
}

void Routes::flag(const HttpRequest& req, HttpResponse& res) {
    // Only the pictures of the countries a player may choose: the name never reaches the file
    // lookup unless it is one of them.
    std::string_view name = std::string_view(req.path).substr(std::string_view("/flags/").size());
    // The suffix test runs first and guarantees at least four characters, so size() - 4 cannot
    // wrap around. "/flags/kr.png" leaves "kr.png", and "kr" is then looked up in the country
    // list.
    if (!name.ends_with(".png") || !isCountryCode(name.substr(0, name.size() - 4)))
        return res.refuse(404);
    auto bytes = eng::files::readFile(std::string(name));
    if (!bytes) return res.refuse(404);
    // Browsers may keep a picture for 86400 seconds, one day, before asking again.
    res.header("Cache-Control", "max-age=86400");
    res.content(std::string(bytes->begin(), bytes->end()), "image/png");
}

void Routes::healthz(const HttpRequest&, HttpResponse& res) {
    StoreStatus status = storage_.ping();
    if (status != StoreStatus::ok) {
        metrics_.storageError();
        // Sets the status by hand instead of calling refuse(), so that the 503 carries a line of
        // text for the operator.
        res.status = 503;
        return res.content("storage does not answer\n", kText);
    }
    res.content("ok\n", kText);
}

void Routes::metrics(const HttpRequest&, HttpResponse& res) {
    // The hook may be unset, and calling an empty std::function throws, so 0 is reported until the
    // front end sets it.
    res.content(metrics_.text(droppedLogLines ? droppedLogLines() : 0),
                "text/plain; version=0.0.4; charset=utf-8");
}

void Routes::home(const HttpRequest&, HttpResponse& res) {
    res.content(homePage(), kHtml);
}

void Routes::file(const HttpRequest& req, HttpResponse& res) {
    // With no web folder the lookup is skipped and the path gets 404 at once.
    if (webDir_.empty() || !serveSiteFile(webDir_, req, res)) res.refuse(404);
}

}  // namespace tpserver
