/*
 * Turns one command line into a written balance report. runBalance reads the options, makes sure
 * the report folder may be used, expands the options into a list of jobs and gives each job a
 * child command line and a data folder. The pool plays the commands, and every outcome is filed
 * under its job's index, the key shared by jobs, commands, folders and results. What finished is
 * then summed up and written, even after an interrupt.
 */
#include "balance_driver.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "figures.h"
#include "interrupts.h"
#include "process_pool.h"
#include "progress.h"
#include "report.h"

namespace balance {
namespace {

namespace fs = std::filesystem;
constexpr const char* kName = "tumbleport-headless";
// Unlimited play for this many rounds is the same as "until game over".
constexpr int kUnlimitedRounds = 1000;

void printHelp() {
    std::cout << kBalanceUsage
              << "Plays seeded bot runs, one child process a core, and writes a balance report\n"
                 "(index.html, balance.json and SVG charts) into DIR.\n"
                 "  --balance ROUNDS  N (rounds 1 to N) or A-B\n"
                 "  --runs N          seeded runs of every mode and round\n"
                 "  --out DIR         folder of the report (made when missing)\n"
                 "  --mode 1|2        one mode only (default both); mode 2 adds N runs of\n"
                 "                    unlimited play from round 1 until game over\n"
                 "  --jobs J          child processes at once (default one a core)\n"
                 "  --seed BASE       run i of every round uses seed BASE + i (default 1)\n";
}

// A fresh folder for the children's data folders.
bool makeScratch(fs::path& out, std::string& why) {
    // With an error code given, a missing temporary folder raises no exception and /tmp is used
    // instead.
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "tumbleport-balance-XXXXXX").string();
    // mkdtemp overwrites the six X in place, so the string must be writable and names the real
    // folder only after the call.
    if (!mkdtemp(pattern.data())) {
        why = "cannot make a folder in " + base.string();
        return false;
    }
    out = pattern;
    return true;
}

// The data folder of run `index`.
fs::path runFolder(const fs::path& scratch, size_t index) {
    // Built from the index alone, so the code that removes a folder after its run finds the same
    // path again.
    return scratch / ("run-" + std::to_string(index));
}

int fail(const std::string& why) {
    std::cerr << kName << ": " << why << "\n";
    return 1;
}

int usageError(const std::string& why) {
    std::cerr << kName << ": " << why << "\n";
    return 2;
}

}  // namespace

// With modes 1 and 2, rounds 1 to 2, 3 runs and seed 1 this gives 3 unlimited jobs, then 2 x 2 x 3
// = 12 single-round jobs, 15 in all.
std::vector<RunJob> balanceJobs(const BalanceOptions& o) {
    std::vector<RunJob> jobs;
    for (int mode : o.modes)
        if (mode == 2)
            for (int i = 0; i < o.runs; ++i) jobs.push_back({2, 1, true, o.seed + i});
    // Each mode and round starts again at the base seed, so run i has the same seed everywhere.
    for (int mode : o.modes)
        for (int round = o.firstRound; round <= o.lastRound; ++round)
            for (int i = 0; i < o.runs; ++i) jobs.push_back({mode, round, false, o.seed + i});
    return jobs;
}

std::vector<std::string> botCommand(const std::string& program, const RunJob& job,
                                    const std::string& dataDir) {
    std::vector<std::string> args{program, "--bot", "--mode", std::to_string(job.mode)};
    // An unlimited run enters through the lobby and is given no --round; a single-round run starts
    // straight in play at its own round.
    if (job.unlimited)
        args.insert(args.end(), {"--start", "lobby", "--rounds", std::to_string(kUnlimitedRounds)});
    else
        args.insert(args.end(),
                    {"--start", "play", "--round", std::to_string(job.round), "--rounds", "1"});
    args.insert(args.end(), {"--seed", std::to_string(job.seed), "--data", dataDir});
    return args;
}

int runBalance(int argc, char** argv) {
    BalanceOptions options;
    bool help = false;
    std::string why;
    if (!parseBalanceOptions(argc, argv, options, help, why)) {
        std::cerr << kName << ": " << why << "\n"
                  << kBalanceUsage << "(--help lists the options)\n";
        return 2;
    }
    if (help) {
        printHelp();
        return 0;
    }
    std::error_code ec;
    fs::create_directories(options.outDir, ec);
    // create_directories also returns false for a folder that is already there, so the error code
    // and the folder itself are tested instead of its result.
    if (ec || !fs::is_directory(options.outDir))
        return fail("--out: cannot make the folder " + options.outDir);
    fs::path index = fs::path(options.outDir) / "index.html";
    // Settled before any child starts, so a refused folder costs no playing time.
    if (!replaceableIndex(index.string()))
        return usageError("--out: " + index.string() +
                          " is not a balance report; choose another folder for the report");
    if (fs::exists(index, ec))
        std::cerr << kName << ": --out: the report replaces the earlier one in " << options.outDir
                  << "\n";
    // The link leads to the running program whatever argv[0] or the working folder is, so the
    // children are this same executable.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fail("cannot find this program's own path: " + ec.message());
    // Before the scratch folder is made, which an interrupt must remove.
    headless::catchInterrupts();
    fs::path scratch;
    if (!makeScratch(scratch, why)) return fail(why);

    // hardware_concurrency may answer 0 when it does not know, hence the lower bound of 1.
    int slots =
        options.jobs > 0 ? options.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<RunJob> jobs = balanceJobs(options);
    std::vector<std::vector<std::string>> commands;
    for (size_t i = 0; i < jobs.size(); ++i)
        commands.push_back(botCommand(self, jobs[i], runFolder(scratch, i).string()));

    auto start = std::chrono::steady_clock::now();
    // Children end in any order; a place for each job keeps the results in job order, and a place
    // left empty marks a run without a result.
    std::vector<std::optional<RunResult>> finished(jobs.size());
    Progress progress(jobs.size());
    auto answered = [&](size_t i, const std::string& out) { return answersJob(jobs[i], out); };
    // Ctrl-C reaches the children too: once it came, their ends are no results.
    PoolLimits limits{.slots = slots, .stop = [] { return headless::interruption() != 0; }};
    runPool(commands, limits, answered, [&](size_t i, ChildOutcome outcome) {
        // Removing each folder as its run ends keeps the scratch space from growing with the
        // number of jobs. readRun is given only the job and the outcome, so the folder can go
        // first.
        fs::remove_all(runFolder(scratch, i), ec);
        if (headless::interruption()) return;
        finished[i] = readRun(jobs[i], outcome);
        progress.runDone(!finished[i]->ok());
    });
    progress.finish();
    // Children stopped by an interrupt are never reported to the callback, so their folders are
    // still here and go with the whole scratch folder.
    fs::remove_all(scratch, ec);
    std::vector<RunResult> results;
    for (std::optional<RunResult>& r : finished)
        if (r) results.push_back(std::move(*r));

    ReportSettings settings{
        options.roundsText,
        options.runs,
        options.modes,
        options.seed,
        slots,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
    // Set only after an interrupt, when fewer results than jobs may have come in.
    if (headless::interruption()) settings.plannedRuns = jobs.size();
    Figures figures = aggregate(results);
    if (!writeReport(options.outDir, settings, figures, results, why)) return fail(why);
    for (const std::string& line : headlines(settings, figures))
        std::cerr << "balance: " << line << "\n";
    std::cerr << "balance: " << figures.runs << (figures.runs == 1 ? " run" : " runs") << " in "
              << durationText(settings.wallSeconds) << "; report in " << index.string() << "\n";
    // The report is written either way; after an interrupt only the exit status differs.
    return headless::interruption() ? headless::interruptedStatus() : 0;
}

}  // namespace balance
