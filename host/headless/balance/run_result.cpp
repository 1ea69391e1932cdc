/*
 * Turns what a child process printed and how it ended into a RunResult, which holds the round
 * lines and, when something went wrong, one failure text. readRun parses the output line by line
 * with parseRoundLine, then weighs the ending (endingFault) and whether the lines fit the job
 * (answerFault); both return an empty string for no fault. answersJob works on output that may
 * still be growing and tells whether the last line needed has arrived.
 */
#include "run_result.h"

#include <cmath>
#include <csignal>
#include <cstring>
#include <sstream>

#include "json_value.h"

namespace balance {
namespace {

constexpr size_t kQuoteLength = 80;

// Makes a child's text fit for a one-line ASCII message: cut at 80 bytes, with control and
// non-ASCII bytes turned into '?'. As it replaces byte by byte, a multi-byte character split by
// the cut leaves no broken half behind.
std::string quote(const std::string& text) {
    std::string shown = text.substr(0, kQuoteLength);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80) c = '?';
    return "'" + shown + (text.size() > kQuoteLength ? "...'" : "'");
}

// A whole number member of `object` that fits a long.
bool wholeMember(const JsonValue& object, const char* name, long& out) {
    const JsonValue* v = object.member(name);
    if (!v || !v->isNumber()) return false;
    double n = v->number();
    // Doubles hold whole numbers exactly up to 2^53, about 9.007e15, and the limit stays just
    // below that. NaN fails the first test, being unequal even to itself, and infinity fails the
    // second.
    if (n != std::floor(n) || std::fabs(n) > 9.0e15) return false;
    out = static_cast<long>(n);
    return true;
}

bool intMember(const JsonValue& object, const char* name, int& out) {
    long n = 0;
    // The range is symmetric, so -2147483648 is refused as well.
    if (!wholeMember(object, name, n) || n < -2147483647L || n > 2147483647L) return false;
    out = int(n);
    return true;
}

bool readHit(const JsonValue& v, Hit& out) {
    return v.isObject() && intMember(v, "kind", out.kind) && intMember(v, "code", out.code);
}

// The first and the last non-empty line of `text`.
std::pair<std::string, std::string> outerLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A line of blanks, or one with only a carriage return, counts as empty.
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(" \r\t") != std::string::npos) lines.push_back(line);
    if (lines.empty()) return {};
    return {lines.front(), lines.back()};
}

// What the child said on standard error, to tell why it failed: its first line (usually the
// reason) and its last (a sanitizer's summary, say).
std::string errorLines(const ChildOutcome& child) {
    // drain keeps the first 2048 bytes and the last 2048 of what follows. Past 4096 bytes the two
    // parts meet where text was dropped, so a line at the seam may be pieced together from two.
    auto [first, last] = outerLines(child.errHead + child.errTail);
    if (first.empty()) return "";
    std::string text = "; error output: " + quote(first);
    return last == first ? text : text + " ... " + quote(last);
}

// Why the child's way of ending makes the run a failure; empty when it exited with 0.
std::string endingFault(const ChildOutcome& child) {
    // No program ran, so there is no error output to quote.
    if (!child.startError.empty()) return "could not start: " + child.startError;
    std::string fault;
    // runPool ends a late child with SIGKILL, so the timeout must be tested before the signal, or
    // a hang would read as killed by signal 9. `answered` tells a child that hung on its way out
    // from one that was still at work.
    if (child.timedOut && child.answered)
        fault = "hung after its last round line, killed";
    else if (child.timedOut)
        fault = "timed out";
    else if (child.outputCut)
        fault = "printed more output than a run can";
    else if (child.signal != 0)
        fault = "killed by signal " + std::to_string(child.signal) + " (" +
                strsignal(child.signal) + ")";
    else if (child.exitCode != 0)
        fault = "exit status " + std::to_string(child.exitCode);
    if (fault.empty()) return fault;
    return fault + errorLines(child);
}

std::string roundName(int mode, int round) {
    return "mode " + std::to_string(mode) + " round " + std::to_string(round);
}

// Why `lines` do not answer `job`; empty when they do.
std::string answerFault(const RunJob& job, const std::vector<RoundLine>& lines) {
    if (lines.empty()) return "no round line";
    for (const RoundLine& line : lines)
        if (line.mode != job.mode || line.seed != job.seed)
            return "reported " + roundName(line.mode, line.round) + " seed " +
                   std::to_string(line.seed) + " for " + roundName(job.mode, job.round) + " seed " +
                   std::to_string(job.seed);
    if (job.unlimited) {
        // Each round must come right after a cleared one: 1, 2, 3 passes when 1 and 2 were
        // cleared, while 1, 3 gives "round 3 does not follow a cleared round 2".
        for (size_t i = 1; i < lines.size(); ++i)
            if (lines[i].round != lines[i - 1].round + 1 || !lines[i - 1].cleared)
                return "round " + std::to_string(lines[i].round) +
                       " does not follow a cleared round " + std::to_string(lines[i].round - 1);
        return "";
    }
    if (lines.size() != 1) return std::to_string(lines.size()) + " round lines for one round";
    if (lines[0].round != job.round)
        return "reported " + roundName(lines[0].mode, lines[0].round) + " for " +
               roundName(job.mode, job.round);
    return "";
}

}  // namespace

// Fills a local RoundLine and moves it to `out` only when every check has passed, so a refused
// line leaves `out` as it was and sets `why`.
bool parseRoundLine(const std::string& text, RoundLine& out, std::string& why) {
    // The bot's lines are ASCII; anything else is kept out of the report's JSON.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            why = "not ASCII";
            return false;
        }
    std::optional<JsonValue> parsed = JsonValue::parse(text);
    if (!parsed || !parsed->isObject()) {
        why = "not a JSON object";
        return false;
    }
    const JsonValue& v = *parsed;
    RoundLine line;
    line.text = text;
    const JsonValue* cleared = v.member("cleared");
    const JsonValue* hits = v.member("hits");
    const JsonValue* death = v.member("death");
    // "death" must be present even when it is null; its content is checked further down. Members
    // not asked for here do not make the line fail.
    if (!intMember(v, "mode", line.mode) || !intMember(v, "round", line.round) ||
        !wholeMember(v, "seed", line.seed) || !wholeMember(v, "frames", line.frames) ||
        !intMember(v, "livesLost", line.livesLost) || !intMember(v, "coins", line.coins) ||
        !wholeMember(v, "score", line.score) || !cleared || !cleared->isBool() || !hits ||
        !hits->isArray() || !death) {
        why = "a member is missing or of the wrong type";
        return false;
    }
    line.cleared = cleared->boolean();
    for (const JsonValue& item : hits->items()) {
        Hit hit;
        if (!readHit(item, hit)) {
            why = "a hit is not {\"kind\":K,\"code\":C}";
            return false;
        }
        line.hits.push_back(hit);
    }
    if (line.frames < 0 || line.livesLost < 0) {
        why = "negative frames or lives lost";
        return false;
    }
    // null belongs to a cleared round and a death to a lost one. Past this test, a death that is
    // not null means the round was lost.
    if (death->isNull() != line.cleared) {
        why = line.cleared ? "a cleared round has a death" : "a lost round has no death";
        return false;
    }
    if (death->isObject()) {
        const JsonValue* cause = death->member("cause");
        if (!cause || !cause->isString() || (cause->text() != "hit" && cause->text() != "drill")) {
            why = "the death's cause is neither \"hit\" nor \"drill\"";
            return false;
        }
        line.deathCause = cause->text();
        // A drill death needs no kind or code, and deathHit then keeps its defaults.
        if (line.deathCause == "hit" && !readHit(*death, line.deathHit)) {
            why = "a death by a hit has no kind and code";
            return false;
        }
    } else if (!death->isNull()) {
        why = "the death is neither null nor an object";
        return false;
    }
    out = std::move(line);
    return true;
}

bool answersJob(const RunJob& job, const std::string& out) {
    // Text after the last newline is a line still being printed, so it is left out of account.
    size_t end = out.rfind('\n');
    if (end == std::string::npos) return false;
    // One complete line is enough for a single round, even a malformed one; readRun judges its
    // content later.
    if (!job.unlimited) return true;
    // Finds where the last complete line starts: in "A\nB\n" `end` is 3, the newline before it is
    // at 1 and `start` becomes 2. With `end` at 0, end - 1 would wrap to npos and the search would
    // find that same newline again, so this case is handled apart.
    size_t start = end == 0 ? std::string::npos : out.rfind('\n', end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    RoundLine line;
    std::string why;
    // An unlimited run goes on until a round is lost, so a cleared last round means that more
    // output is to come.
    return parseRoundLine(out.substr(start, end - start), line, why) && !line.cleared;
}

RunResult readRun(const RunJob& job, const ChildOutcome& child) {
    RunResult result;
    result.job = job;
    std::istringstream out(child.out);
    std::string text;
    // Empty lines are skipped but still counted, so the number in a message matches the line in
    // the child's output.
    for (int number = 1; std::getline(out, text); ++number) {
        if (text.empty()) continue;
        RoundLine line;
        std::string why;
        if (!parseRoundLine(text, line, why)) {
            result.failure = "output line " + std::to_string(number) + " " + quote(text) +
                             " is not a round line: " + why;
            // Reading stops at the first bad line, and the rounds before it stay in the result.
            break;
        }
        result.rounds.push_back(std::move(line));
    }
    // How it ended comes first: a crash explains broken output better than the output does.
    std::string fault = endingFault(child);
    // A bad ending replaces the message about a bad line. answerFault is asked only when neither
    // exists, because a list of rounds that broke off early would not fit the job anyway and would
    // hide the real cause.
    if (!fault.empty())
        result.failure = fault;
    else if (result.failure.empty())
        result.failure = answerFault(job, result.rounds);
    return result;
}

}  // namespace balance
