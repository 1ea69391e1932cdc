// From the children's output to the report's figures: which lines are round lines, which runs
// failed and why, and what a small table of runs adds up to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures.h"
#include "report.h"
#include "run_result.h"

namespace balance {
namespace {

// A bot line as `--bot` prints it; `death` is the JSON of the death member.
std::string botLine(int mode, int round, long seed, bool cleared, long frames, int lives, int coins,
                    const std::string& hits, const std::string& death) {
    // `hits` and `death` are pasted in as raw JSON, so a test can pass shapes that no proper line
    // has. Seconds and score are derived: 600 frames give 10 seconds, and 5 coins give a score of
    // 500.
    return "{\"seed\":" + std::to_string(seed) + ",\"mode\":" + std::to_string(mode) +
           ",\"round\":" + std::to_string(round) + ",\"cleared\":" + (cleared ? "true" : "false") +
           ",\"frames\":" + std::to_string(frames) +
           ",\"seconds\":" + std::to_string(double(frames) / 60) +
           ",\"livesLost\":" + std::to_string(lives) + ",\"coins\":" + std::to_string(coins) +
           ",\"score\":" + std::to_string(coins * 100) + ",\"hits\":" + hits +
           ",\"death\":" + death + "}";
}
// A cleared round here has no lives lost, no hits and a null death; with the default 2 coins its
// score is 200.
std::string clearedLine(int mode, int round, long seed, long frames, int coins = 2) {
    return botLine(mode, round, seed, true, frames, 0, coins, "[]", "null");
}
// Kind and code differ on purpose in the checks below: if the two were swapped in parsing or
// counting, the expected 1 and 3 would not match.
const std::string kHitDeath = R"({"cause":"hit","kind":1,"code":3})";
const std::string kDrillDeath = R"({"cause":"drill"})";

// Only the output and exit code are set; the other members keep their defaults, and a test that
// needs a signal, a timeout or cut output sets it on the result.
ChildOutcome exited(const std::string& out, int code = 0) {
    ChildOutcome c;
    c.out = out;
    c.exitCode = code;
    return c;
}

TEST(RoundLine, ReadsEveryMemberOfABotLine) {
    RoundLine line;
    std::string why;
    std::string text = botLine(2, 7, 42, false, 3000, 3, 5,
                               R"([{"kind":4,"code":1},{"kind":1,"code":3}])", kHitDeath);
    // An assertion rather than an expectation, as the members checked below mean nothing after a
    // failed parse; `why` then explains the failure.
    ASSERT_TRUE(parseRoundLine(text, line, why)) << why;
    EXPECT_EQ(line.mode, 2);
    EXPECT_EQ(line.round, 7);
    EXPECT_EQ(line.seed, 42);
    EXPECT_FALSE(line.cleared);
    EXPECT_EQ(line.frames, 3000);
    EXPECT_EQ(line.livesLost, 3);
    EXPECT_EQ(line.coins, 5);
    EXPECT_EQ(line.score, 500);
    // The size must hold before the elements are indexed.
    ASSERT_EQ(line.hits.size(), 2u);
    EXPECT_EQ(line.hits[0].kind, 4);
    EXPECT_EQ(line.hits[1].code, 3);
    EXPECT_EQ(line.deathCause, "hit");
    EXPECT_EQ(line.deathHit.kind, 1);
    EXPECT_EQ(line.deathHit.code, 3);
    EXPECT_EQ(line.text, text);
}

TEST(RoundLine, RejectsWhatIsNotARoundLine) {
    // The valid line from which some of the bad ones are made by adding or cutting characters, so
    // that the change alone is what gets them rejected.
    const std::string good = clearedLine(1, 1, 1, 600);
    const std::string cases[] = {
        "",
        "hello",
        good + " trailing",
        good.substr(0, good.size() - 1),                                  // cut short
        R"({"mode":1,"round":1})",                                        // members missing
        botLine(1, 1, 1, true, 600, 0, 0, "[]", kDrillDeath),             // cleared, yet a death
        botLine(1, 1, 1, false, 600, 0, 0, "[]", "null"),                 // lost, no death
        botLine(1, 1, 1, false, 600, 0, 0, "[]", R"({"cause":"fire"})"),  // unknown cause
        botLine(1, 1, 1, false, 600, 0, 0, "[]", R"({"cause":"hit"})"),   // hit without code
        botLine(1, 1, 1, true, 600, 0, 0, R"([{"kind":1}])", "null"),     // hit without code
        botLine(1, 1, 1, true, -5, 0, 0, "[]", "null"),                   // negative frames
        botLine(1, 1, 1, true, 600, 0, 0, "{}", "null"),                  // hits not a list
        R"({"seed":1,"mode":"1","round":1,"cleared":true,"frames":1,"livesLost":0,"coins":0,"score":0,"hits":[],"death":null})",
        R"({"seed":1,"mode":1.5,"round":1,"cleared":true,"frames":1,"livesLost":0,"coins":0,"score":0,"hits":[],"death":null})",
        "{\"seed\":1,\"mode\":1,\"round\":1,\"cleared\":true,\"frames\":1,\"livesLost\":0,"
        "\"coins\":0,\"score\":0,\"hits\":[],\"death\":null,\"x\":\"\xff\"}",  // not ASCII
    };
    for (const std::string& text : cases) {
        RoundLine line;
        // A fresh string for each case, so a reason left by an earlier line cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(parseRoundLine(text, line, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(ReadRun, KnowsWhenAChildHasPrintedAllItHadTo) {
    // The members of a job are, in order, mode, round, whether play is unlimited, and seed.
    RunJob round{1, 3, false, 7};
    RunJob unlimited{2, 1, true, 7};
    const std::string won = clearedLine(2, 1, 7, 600) + "\n";
    // Unlimited play goes on until a round is lost, so a lost line is what completes its answer. A
    // cleared line alone leaves the job open, and a line after the lost one spoils it.
    const std::string lost = botLine(2, 2, 7, false, 300, 2, 0, "[]", kDrillDeath) + "\n";
    EXPECT_FALSE(answersJob(round, ""));
    // Without its newline the line may still be growing, even though its text would already parse.
    EXPECT_FALSE(answersJob(round, clearedLine(1, 3, 7, 600)));  // not a whole line yet
    EXPECT_TRUE(answersJob(round, clearedLine(1, 3, 7, 600) + "\n"));
    EXPECT_FALSE(answersJob(unlimited, won));
    EXPECT_TRUE(answersJob(unlimited, won + lost));
    EXPECT_TRUE(answersJob(unlimited, lost));
    EXPECT_FALSE(answersJob(unlimited, won + lost + won));
}

TEST(ReadRun, TellsWhyARunFailed) {
    RunJob round3{1, 3, false, 7};
    RunJob unlimited{2, 1, true, 7};
    // This child printed a proper line for its job before it crashed; the signal must still fail
    // the run. The reason has to quote both ends of the error output, since a sanitizer names the
    // error first and sums it up last.
    ChildOutcome crashed = exited(clearedLine(1, 3, 7, 600) + "\n");
    crashed.exitCode = -1;
    crashed.signal = 11;
    crashed.errHead = "==1==ERROR: AddressSanitizer: heap-use-after-free\nmore\n";
    crashed.errTail = "SUMMARY: AddressSanitizer: heap-use-after-free\n";
    ChildOutcome hung;
    hung.timedOut = true;
    hung.signal = 9;
    // The answer was complete but the process never left, so the reason must differ from that of a
    // child which timed out with nothing to show.
    ChildOutcome hungOnExit = exited(clearedLine(1, 3, 7, 600) + "\n", -1);
    hungOnExit.answered = hungOnExit.timedOut = true;
    hungOnExit.signal = 9;
    // The line is valid and the exit code 0; the cut output alone makes this run fail.
    ChildOutcome flood = exited(clearedLine(1, 3, 7, 600));
    flood.outputCut = true;
    ChildOutcome unstartable;
    unstartable.startError = "/nowhere: No such file or directory";
    struct Case {
        RunJob job;
        ChildOutcome child;
        std::vector<std::string> reasonHas;
    } cases[] = {
        {round3, crashed, {"killed by signal 11", "ERROR: AddressSanitizer", "SUMMARY"}},
        {round3, hung, {"timed out"}},
        {round3, hungOnExit, {"hung after its last round line"}},
        {round3, flood, {"more output"}},
        {round3, unstartable, {"could not start", "/nowhere"}},
        {round3, exited(clearedLine(1, 3, 7, 600), 3), {"exit status 3"}},
        {round3,
         exited("Segmentation fault\n"),
         {"line 1", "Segmentation fault", "not a round line"}},
        {round3, exited(""), {"no round line"}},
        {round3, exited(clearedLine(1, 4, 7, 600)), {"reported mode 1 round 4 for mode 1 round 3"}},
        {round3, exited(clearedLine(1, 3, 8, 600)), {"seed 8"}},
        {round3,
         exited(clearedLine(1, 3, 7, 600) + "\n" + clearedLine(1, 3, 7, 600)),
         {"2 round lines"}},
        {unlimited,
         exited(clearedLine(2, 1, 7, 600) + "\n" + clearedLine(2, 3, 7, 600)),
         {"round 3 does not follow"}},
    };
    // Reasons are matched by fragments, so their wording can change around the parts listed, but
    // each fragment must be there.
    for (const Case& c : cases) {
        RunResult r = readRun(c.job, c.child);
        EXPECT_FALSE(r.ok()) << c.child.out;
        for (const std::string& part : c.reasonHas)
            EXPECT_NE(r.failure.find(part), std::string::npos) << r.failure;
    }
}

// A small table of runs: stage rounds 1 and 2, unlimited play, and children that failed.
TEST(Aggregate, AddsUpASmallTableOfRuns) {
    // Three runs each of round 1, round 2 and unlimited play. Those that fail are the garbage
    // line, the child ended by signal 6, and the last one, whose valid line is overruled by exit
    // status 1.
    std::vector<RunResult> runs = {
        readRun({1, 1, false, 1}, exited(clearedLine(1, 1, 1, 600, 1) + "\n")),
        readRun({1, 1, false, 2}, exited(clearedLine(1, 1, 2, 1200, 3) + "\n")),
        readRun({1, 1, false, 3},
                exited(botLine(1, 1, 3, false, 900, 3, 2,
                               R"([{"kind":4,"code":1},{"kind":1,"code":3}])", kHitDeath))),
        readRun({1, 2, false, 1}, exited(botLine(1, 2, 1, false, 2400, 1, 0,
                                                 R"([{"kind":9,"code":1}])", kDrillDeath))),
        readRun({1, 2, false, 2}, exited("garbage\n")),
        readRun({1, 2, false, 3},
                [] {
                    ChildOutcome c = exited("", -1);
                    c.signal = 6;
                    return c;
                }()),
        readRun({2, 1, true, 1},
                exited(clearedLine(2, 1, 1, 600) + "\n" + clearedLine(2, 2, 1, 600) + "\n" +
                       botLine(2, 3, 1, false, 300, 2, 0, "[]", kHitDeath) + "\n")),
        readRun({2, 1, true, 2}, exited(botLine(2, 1, 2, false, 300, 0, 0, "[]", kDrillDeath))),
        readRun({2, 1, true, 3}, exited(clearedLine(2, 1, 3, 600), 1)),
    };
    Figures f = aggregate(runs);
    EXPECT_EQ(f.runs, 9);
    EXPECT_EQ(f.failed, 3);
    ASSERT_EQ(f.failures.size(), 3u);
    // Failures keep the order of the runs: seed 2 of round 2 comes first, then the signal.
    EXPECT_EQ(f.failures[0].job.seed, 2);
    EXPECT_NE(f.failures[1].reason.find("signal 6"), std::string::npos);

    // Mode 2 was played only as unlimited, which has figures of its own, so just the stage mode is
    // listed here.
    ASSERT_EQ(f.modes.size(), 1u);
    const ModeFigures& stage = f.modes[0];
    // Failed runs are left out of this count: six stage runs less two failed make 4. Two of those
    // were cleared, hence the rate of 0.5.
    EXPECT_EQ(stage.runs, 4);
    EXPECT_EQ(stage.failed, 2);
    EXPECT_EQ(stage.cleared, 2);
    EXPECT_DOUBLE_EQ(stage.clearRate, 0.5);
    ASSERT_EQ(stage.rounds.size(), 2u);
    const RoundFigures& r1 = stage.rounds[0];
    EXPECT_EQ(r1.runs, 3);
    EXPECT_DOUBLE_EQ(r1.clearRate, 2.0 / 3);
    EXPECT_EQ(r1.clearSeconds.count, 2);  // the lost run has no time to clear
    // The cleared runs took 600 and 1200 frames, 10 and 20 seconds, and the median of two values
    // lies halfway.
    EXPECT_DOUBLE_EQ(r1.clearSeconds.median, 15);
    // Unlike the time to clear, lives and coins take in the lost run too: lives 0, 0 and 3 average
    // 1, coins 1, 3 and 2 average 2.
    EXPECT_DOUBLE_EQ(r1.livesLost.mean, 1);
    EXPECT_DOUBLE_EQ(r1.coins.mean, 2);
    EXPECT_EQ(r1.deaths.byKind.at(1), 1);
    EXPECT_EQ(r1.deaths.byCode.at(3), 1);
    EXPECT_EQ(r1.hits.byKind.at(4), 1);
    const RoundFigures& r2 = stage.rounds[1];
    // Only the drill death counts as a run of round 2; the two failed children would otherwise
    // look like lost rounds and distort its clear rate.
    EXPECT_EQ(r2.runs, 1);
    EXPECT_EQ(r2.failed, 2);
    EXPECT_EQ(r2.clearRate, 0);
    EXPECT_EQ(r2.deaths.drill, 1);
    EXPECT_TRUE(r2.deaths.byKind.empty());  // a drill death is no street's
    EXPECT_EQ(stage.deaths.total(), 2);
    // Code 1 was hit once in round 1, with kind 4, and once in round 2, with kind 9; the mode's
    // table adds up both rounds.
    EXPECT_EQ(stage.hits.byCode.at(1), 2);

    ASSERT_TRUE(f.hasUnlimited);
    // Here the failed run is included in the count, unlike in the stage figures above.
    EXPECT_EQ(f.unlimited.runs, 3);
    EXPECT_EQ(f.unlimited.failed, 1);
    // A run reaches the round of its last line, the one it lost: seed 1 got to round 3 and seed 2
    // to round 1, so the median is 2. The failed run has no entry.
    EXPECT_EQ(f.unlimited.reached, (std::map<int, int>{{1, 1}, {3, 1}}));
    EXPECT_DOUBLE_EQ(f.unlimited.reachedSummary.median, 2);
    EXPECT_EQ(f.unlimited.deaths.drill, 1);
    EXPECT_EQ(f.unlimited.deaths.byKind.at(1), 1);
}

TEST(Aggregate, SummaryQuantilesInterpolate) {
    // The input is unsorted on purpose. Sorted, it is 1 to 5 at positions 0 to 4; p10 falls at 0.1
    // x 4 = 0.4, which gives 1.4, and p90 at 3.6, which gives 4.6.
    Summary s = summarize({5, 1, 4, 2, 3});
    EXPECT_EQ(s.count, 5);
    EXPECT_DOUBLE_EQ(s.mean, 3);
    EXPECT_DOUBLE_EQ(s.median, 3);
    EXPECT_DOUBLE_EQ(s.p10, 1.4);
    EXPECT_DOUBLE_EQ(s.p90, 4.6);
    // No values is a valid input, as for a round that nobody cleared.
    EXPECT_EQ(summarize({}).count, 0);
}


// The report's words: runs are counted as runs, the rounds as a range, one is not "1 runs",
// and an interrupted report says how much of it there is.
TEST(ReportText, CountsRunsAndNamesTheRoundsAsARange) {
    std::vector<RunResult> runs = {
        readRun({1, 1, false, 1}, exited(clearedLine(1, 1, 1, 600) + "\n")),
        readRun({1, 2, false, 1}, exited(botLine(1, 2, 1, false, 900, 3, 0, "[]", kDrillDeath))),
    };
    // The same figures serve every case, so differences in the text come from the settings alone:
    // "3 runs each" is what was asked for, not what these two runs add up to.
    Figures f = aggregate(runs);
    // In the settings, a single number such as "2" means rounds 1 to 2, while "4-4" means round 4
    // alone. The last member is the planned number of runs, where 0 marks a report that was not
    // interrupted.
    const struct {
        ReportSettings settings;
        std::vector<std::string> headlineParts, htmlParts;
    } cases[] = {
        {{"2", 1, {1}, 1, 1, 9.5, 0},
         {"stage (mode 1): 50.0 % of 2 runs cleared its round", "0 of 2 runs failed"},
         {"rounds 1&ndash;2: 1 run each", "2 runs (0 failed) on 1 process in"}},
        {{"5-9", 3, {1}, 1, 4, 9.5, 30},
         {"partial: 2 of 30 runs (the report was interrupted)"},
         {"rounds 5&ndash;9: 3 runs each", "on 4 processes", "Partial report"}},
        {{"4-4", 1, {1}, 1, 1, 1, 0}, {}, {"round 4: 1 run each"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.rounds);
        std::vector<std::string> lines = headlines(c.settings, f);
        // Joined into one text, so a part may turn up in whichever headline holds it.
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        for (const std::string& part : c.headlineParts)
            EXPECT_NE(all.find(part), std::string::npos) << part << " in\n" << all;
        if (!c.settings.plannedRuns) {
            EXPECT_EQ(all.find("partial"), std::string::npos);
        }
        std::string html = indexHtml(c.settings, f, {});
        for (const std::string& part : c.htmlParts)
            EXPECT_NE(html.find(part), std::string::npos) << part;
        // A path with no file may be written to, or the first report in a new folder would be
        // refused.
        EXPECT_TRUE(replaceableIndex("/no/such/index.html"));
    }
}
}  // namespace
}  // namespace balance
