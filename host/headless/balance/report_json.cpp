/*
 * Serialises the whole report, settings, figures and the lines of each run, into one JSON document
 * ending in a newline. Each helper turns one structure into finished JSON text, and the larger
 * ones nest the smaller through raw(), which takes text that is already JSON, while add() takes
 * plain values. Whoever adds a field has to pick between the two: a string passed to raw() would
 * land in the document unquoted.
 */
#include <string>

#include "json.h"
#include "report.h"

namespace balance {
namespace {

using headless::JsonObject;

// write must return finished JSON for one item. A length above 1 means something follows the
// opening bracket, so a comma is due; an empty container gives "[]".
template <typename Items, typename Write>
std::string array(const Items& items, Write write) {
    std::string out = "[";
    for (const auto& item : items) {
        if (out.size() > 1) out += ',';
        out += write(item);
    }
    return out + "]";
}

// JSON keys must be strings, so the numeric keys are converted: 5 deaths under key 2 become "2":
// 5.
std::string counts(const std::map<int, int>& byKey) {
    JsonObject o;
    for (auto [key, n] : byKey) o.add(std::to_string(key), n);
    return o.str();
}

std::string causes(const Causes& c) {
    return JsonObject()
        .add("drill", c.drill)
        .raw("byKind", counts(c.byKind))
        .raw("byCode", counts(c.byCode))
        .str();
}

std::string summary(const Summary& s) {
    return JsonObject()
        .add("count", s.count)
        .add("mean", s.mean)
        .add("median", s.median)
        .add("p10", s.p10)
        .add("p90", s.p90)
        .add("min", s.min)
        .add("max", s.max)
        .str();
}

std::string round(const RoundFigures& r) {
    return JsonObject()
        .add("round", r.round)
        .add("runs", r.runs)
        .add("failed", r.failed)
        .add("cleared", r.cleared)
        .add("clearRate", r.clearRate)
        .raw("clearSeconds", summary(r.clearSeconds))
        .raw("livesLost", summary(r.livesLost))
        .raw("coins", summary(r.coins))
        .raw("score", summary(r.score))
        .raw("deaths", causes(r.deaths))
        .raw("hits", causes(r.hits))
        .str();
}

std::string mode(const ModeFigures& m) {
    return JsonObject()
        .add("mode", m.mode)
        .add("runs", m.runs)
        .add("failed", m.failed)
        .add("cleared", m.cleared)
        .add("clearRate", m.clearRate)
        .raw("deaths", causes(m.deaths))
        .raw("hits", causes(m.hits))
        .raw("rounds", array(m.rounds, round))
        .str();
}

std::string unlimited(const UnlimitedFigures& u) {
    return JsonObject()
        .add("runs", u.runs)
        .add("failed", u.failed)
        .raw("reached", counts(u.reached))
        .raw("reachedSummary", summary(u.reachedSummary))
        .raw("deaths", causes(u.deaths))
        .str();
}

// Returns the object rather than its text so that callers can add to it: a reason for a failure,
// or the outcome and lines for a run. The round is left out for unlimited jobs, where the field
// has no meaning.
JsonObject job(const RunJob& j) {
    JsonObject o;
    o.add("mode", j.mode).add("unlimited", j.unlimited);
    if (!j.unlimited) o.add("round", j.round);
    o.raw("seed", std::to_string(j.seed));
    return o;
}

// The job, whether it went well, and the lines it printed (each already checked JSON).
std::string run(const RunResult& r) {
    // A good run has the failure null, not an empty string. The failure text needs jsonString
    // because raw() does not quote, whereas the printed lines are embedded as objects just as the
    // bot wrote them.
    JsonObject o = job(r.job);
    o.raw("failure", r.ok() ? "null" : headless::jsonString(r.failure));
    o.raw("lines", array(r.rounds, [](const RoundLine& l) { return l.text; }));
    return o.str();
}

}  // namespace

std::string balanceJson(const ReportSettings& s, const Figures& f,
                        const std::vector<RunResult>& results) {
    JsonObject settings;
    settings.add("rounds", s.rounds)
        .add("runs", s.runs)
        .raw("modes", array(s.modes, [](int m) { return std::to_string(m); }))
        .raw("seed", std::to_string(s.seed))
        .add("jobs", s.jobs)
        .add("wallSeconds", s.wallSeconds)
        .raw("plannedRuns", s.plannedRuns ? std::to_string(s.plannedRuns) : "null");
    return JsonObject()
               .raw("settings", settings.str())
               .add("runs", f.runs)
               .add("failed", f.failed)
               .raw("modes", array(f.modes, mode))
               .raw("unlimited", f.hasUnlimited ? unlimited(f.unlimited) : "null")
               .raw("failures", array(f.failures,
                                      [](const Failure& x) {
                                          return job(x.job).add("reason", x.reason).str();
                                      }))
               .raw("runLines", array(results, run))
               .str() +
           "\n";
}

}  // namespace balance
