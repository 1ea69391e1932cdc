"""Puts seeded faults into a scratch copy of the tree one at a time and sees which the tests catch.

Usage and options: scripts/mutants.sh --help.
"""

import argparse
import fcntl
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

import points as mutation_points

ROOT = Path(__file__).resolve().parents[2]
DEFAULT_FOLDERS = ["Classes/", "engine/src/"]


def parse_args():
    p = argparse.ArgumentParser(
        prog="scripts/mutants.sh",
        description="Mutation testing: picks K seeded mutation points (a comparison moved by one, "
        "an operator swapped, a number off by one, a statement dropped, two arguments swapped, "
        "...) in the C++ sources under PATH..., applies each alone in a scratch copy of the tree "
        "(never in the working tree), rebuilds that copy incrementally, runs the tests with a "
        "time limit and reports which mutants the tests caught, and by which test. A mutant that "
        "does not compile is replaced by the next pick. The report goes to standard output and "
        "to --out; progress goes to standard error.",
        epilog="Exit status: 0 when every mutant was judged (whatever the share caught), 1 when "
        "the unmutated copy does not build or its tests fail, 2 for a bad option.")
    p.add_argument("paths", nargs="*", metavar="PATH", default=DEFAULT_FOLDERS,
                   help="folders or files to mutate, relative to the tree's root "
                   "(default: Classes/ engine/src/)")
    p.add_argument("--seed", type=int, default=1, help="seed of the pick (default 1)")
    p.add_argument("--count", type=positive, default=20, metavar="K",
                   help="mutants to judge (default 20)")
    p.add_argument("--program", action="append", default=[], metavar="NAME",
                   help="build only this test program and run only its tests (repeatable; "
                   "default: build everything, run every test)")
    p.add_argument("--time-limit", type=positive, metavar="SECONDS",
                   help="limit of one mutant's test run; a run over it counts as caught "
                   "(default: three times the unmutated run, at least 120)")
    p.add_argument("--jobs", type=positive, default=os.cpu_count() or 2, metavar="N",
                   help="parallel compile and test jobs (default: the number of processors)")
    p.add_argument("--scratch", type=Path, default=ROOT / "build-mutants", metavar="DIR",
                   help="where the copy of the tree and its build tree live, kept between runs "
                   "so the next run builds incrementally (default: build-mutants)")
    p.add_argument("--out", type=Path, metavar="FILE",
                   help="where the report is written as well (default: DIR/report.txt)")
    args = p.parse_args()
    for path in args.paths:
        if not (ROOT / path).exists():
            p.error(f"no such folder or file in the tree: {path}")
    if not mutation_points.source_files(ROOT, args.paths):
        p.error("no C++ sources under " + " ".join(args.paths))
    args.scratch = args.scratch.resolve()
    if ROOT.is_relative_to(args.scratch):
        p.error(f"--scratch must not hold the working tree: {args.scratch}")
    if args.scratch.is_relative_to(ROOT) and subprocess.run(
            ["git", "check-ignore", "-q", str(args.scratch / "tree")], cwd=ROOT).returncode != 0:
        p.error(f"--scratch inside the tree must be an ignored folder (build-*): {args.scratch}")
    args.out = args.out or args.scratch / "report.txt"
    return args


def positive(text):
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError(f"must be at least 1: {text}")
    return value


def progress(text):
    print(text, file=sys.stderr, flush=True)


def sync_tree(tree):
    """Makes `tree` a copy of the working tree's files (tracked and untracked, not ignored).
    Files whose content is the same are left alone, so their build outputs stay valid."""
    listed = subprocess.run(["git", "ls-files", "-z", "-c", "-o", "--exclude-standard"],
                            cwd=ROOT, check=True, capture_output=True).stdout
    tree.mkdir(parents=True, exist_ok=True)
    wanted = set()
    for name in sorted(set(listed.decode().split("\0")) - {""}):
        source = ROOT / name
        if not source.is_file() or source.is_symlink():
            continue  # deleted in the working tree, or a link (none are built)
        wanted.add(name)
        copy = tree / name
        data = source.read_bytes()
        if copy.is_file() and copy.read_bytes() == data:
            continue
        copy.parent.mkdir(parents=True, exist_ok=True)
        copy.write_bytes(data)
        shutil.copymode(source, copy)
    for path in sorted(tree.rglob("*"), reverse=True):
        rel = path.relative_to(tree).as_posix()
        if path.is_file() and rel not in wanted:
            path.unlink()
        elif path.is_dir() and not any(path.iterdir()):
            path.rmdir()


def build_options():
    """The normal tree's options (scripts/trees.sh), without the benchmarks: they hold no tests."""
    script = 'source scripts/trees.sh; tree_options build; printf "%s\\0" "${tree_opts[@]}"'
    listed = subprocess.run(["bash", "-c", script], cwd=ROOT,
                            env={**os.environ, "root": str(ROOT)},
                            check=True, capture_output=True, text=True).stdout
    return ["-DCMAKE_BUILD_TYPE=RelWithDebInfo", *listed.split("\0")[:-1], "-DTP_BENCH=OFF"]


def tree_description():
    head = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=ROOT,
                          capture_output=True, text=True).stdout.strip()
    dirty = subprocess.run(["git", "status", "--porcelain", "--untracked-files=normal"],
                           cwd=ROOT, capture_output=True, text=True).stdout.strip()
    return head + (" with local changes" if dirty else "")


class Scratch:
    def __init__(self, args):
        self.args = args
        self.tree = args.scratch / "tree"
        self.build = args.scratch / "build"
        self.logs = args.scratch / "logs"
        self.test_names = None  # the tests of --program, once known

    def configure(self):
        if (self.build / "CMakeCache.txt").is_file():
            return True
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        command = ["cmake", "-S", str(self.tree), "-B", str(self.build), *generator,
                   *build_options()]
        return self.run_logged(command, self.logs / "configure.log") == 0

    def compile(self, log):
        command = ["cmake", "--build", str(self.build), "--parallel", str(self.args.jobs)]
        for program in self.args.program:
            command += ["--target", program]
        return self.run_logged(command, log) == 0

    def run_logged(self, command, log, limit=None):
        """Runs command with its output in log; returns its status, or None past the limit."""
        log.parent.mkdir(parents=True, exist_ok=True)
        with open(log, "w") as out:
            proc = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT,
                                    stdin=subprocess.DEVNULL, start_new_session=True)
            try:
                return proc.wait(timeout=limit)
            except subprocess.TimeoutExpired:
                stop_group(proc)
                return None
            except BaseException:
                stop_group(proc)
                raise

    def selection(self):
        """ctest options that choose the tests to run."""
        if not self.args.program:
            return []
        if self.test_names is None:
            listing = subprocess.run(["ctest", "--test-dir", str(self.build),
                                      "--show-only=json-v1"],
                                     check=True, capture_output=True, text=True).stdout
            wanted = set(self.args.program)
            self.test_names = [t["name"] for t in json.loads(listing)["tests"]
                               if Path(t.get("command", [""])[0]).name in wanted]
            if not self.test_names:
                raise SystemExit("mutants: no tests found for " + " ".join(self.args.program))
        return ["-R", "^(" + "|".join(re.escape(n) for n in self.test_names) + ")$"]

    def test(self, log, limit, stop_on_failure=True):
        """Runs the tests; returns (finished in time, [(test, status)] of the failed ones)."""
        command = ["ctest", "--test-dir", str(self.build), "-j", str(self.args.jobs),
                   "--no-tests=error", *self.selection()]
        if stop_on_failure:
            command.append("--stop-on-failure")
        status = self.run_logged(command, log, limit)
        if status is None:
            return False, []
        failed = failed_tests(log.read_text(errors="replace"))
        if status != 0 and not failed:
            failed = [("ctest", f"exit status {status}, see {log}")]
        return True, failed


def stop_group(proc):
    """Ends a command and everything it started: politely first, then for good."""
    for sig, wait in ((signal.SIGTERM, 10), (signal.SIGKILL, None)):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            return
        try:
            proc.wait(timeout=wait)
            return
        except subprocess.TimeoutExpired:
            continue


def failed_tests(output):
    """The (test, status) pairs of ctest's closing list of failed tests."""
    failed = []
    listing = output.split("The following tests FAILED:", 1)
    if len(listing) == 2:
        for line in listing[1].splitlines():
            m = re.match(r"\s*\d+ - (.+) \(([^()]+)\)\s*$", line)
            if m:
                failed.append((m.group(1), m.group(2)))
    return failed


def judge(scratch, point, number, limit):
    """Builds and tests one mutant; returns None when it does not compile, else (caught, by)."""
    copy = scratch.tree / point.path
    original = copy.read_text(encoding="utf-8")
    copy.write_text(point.apply(original), encoding="utf-8")
    try:
        started = time.monotonic()
        if not scratch.compile(scratch.logs / f"{number:03d}-build.log"):
            return None
        built = time.monotonic()
        in_time, failed = scratch.test(scratch.logs / f"{number:03d}-test.log", limit)
        done = time.monotonic()
        progress(f"    built in {built - started:.0f} s, tested in {done - built:.0f} s")
        if not in_time:
            return True, f"time limit ({limit} s)"
        return bool(failed), ", ".join(f"{name} ({status})" for name, status in failed[:3])
    finally:
        # The restored file is newer than what was built from the mutant: the next build redoes it.
        copy.write_text(original, encoding="utf-8")


def share(caught, total):
    return f"{caught} of {total} ({100 * caught / total:.0f} %)" if total else "0 of 0"


def report(args, description, limit, results, not_compiled):
    lines = [f"Mutants: seed {args.seed}, {len(results)} over {' '.join(args.paths)}",
             f"Tree: {description}; tests: "
             + (", ".join(args.program) if args.program else "all")
             + f"; time limit {limit} s a run", ""]
    width = max([len(f"{p.path}:{p.line}") for p, _, _ in results] + [10])
    for number, (point, caught, by) in enumerate(results, start=1):
        where = f"{point.path}:{point.line}".ljust(width)
        verdict = "caught  " if caught else "SURVIVED"
        lines.append(f"{number:3d}  {verdict}  {where}  {point.describe()}"
                     + (f"  by {by}" if caught else ""))
    if not_compiled:
        lines += ["", "Did not compile, replaced by the next pick:"]
        lines += [f"     {p.path}:{p.line}  {p.describe()}" for p in not_compiled]
    caught = sum(1 for _, c, _ in results if c)
    lines += ["", f"Caught {share(caught, len(results))}."]
    for folder in args.paths:
        prefix = folder.rstrip("/") + "/"
        mine = [c for p, c, _ in results if p.path == folder or p.path.startswith(prefix)]
        if len(args.paths) > 1 and mine:
            lines.append(f"  {folder}: {share(sum(mine), len(mine))}")
    return "\n".join(lines) + "\n"


def main():
    args = parse_args()
    args.scratch.mkdir(parents=True, exist_ok=True)
    lock = open(args.scratch / ".lock", "w")
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        progress(f"mutants: another run is using {args.scratch}")
        return 1
    scratch = Scratch(args)

    progress(f"mutants: copying the tree to {scratch.tree}")
    sync_tree(scratch.tree)
    description = tree_description()
    order = mutation_points.seeded_order(scratch.tree, args.paths, args.seed)
    if len(order) < args.count:
        progress(f"mutants: only {len(order)} mutation points under {' '.join(args.paths)}")

    progress(f"mutants: building the unmutated copy in {scratch.build}")
    if not scratch.configure() or not scratch.compile(scratch.logs / "baseline-build.log"):
        progress(f"mutants: the unmutated copy does not build; see {scratch.logs}")
        return 1
    started = time.monotonic()
    _, failed = scratch.test(scratch.logs / "baseline-test.log", None, stop_on_failure=False)
    baseline = time.monotonic() - started
    if failed:
        progress("mutants: the tests fail without any mutant: "
                 + ", ".join(f"{n} ({s})" for n, s in failed))
        return 1
    limit = args.time_limit or max(120, round(3 * baseline))
    progress(f"mutants: the unmutated tests pass in {baseline:.0f} s; time limit {limit} s")

    results = []
    not_compiled = []
    picks = iter(order)
    for point in picks:
        if len(results) == args.count:
            break
        number = len(results) + len(not_compiled) + 1
        progress(f"[{len(results) + 1}/{args.count}] {point.path}:{point.line} "
                 f"{point.describe()}")
        verdict = judge(scratch, point, number, limit)
        if verdict is None:
            progress("    does not compile: the next pick takes its place")
            not_compiled.append(point)
            continue
        caught, by = verdict
        progress(f"    {'caught by ' + by if caught else 'SURVIVED'}")
        results.append((point, caught, by))

    text = report(args, description, limit, results, not_compiled)
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text(text)
    sys.stdout.write(text)
    progress(f"mutants: report in {args.out}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        sys.exit(130)
