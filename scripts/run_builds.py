#!/usr/bin/env python3
"""Set-up, configure, build and test the presets one after the other, each
preset's tests running in the background while the next preset builds.

Usage: run_builds.py [--logs DIR] [--plan FILE] [preset ...]   (default: every preset)

Each preset goes through four stages: set-up (scripts/setup.sh <preset>),
configure, build and test (ctest; the bench preset has none). The set-up,
configure and build stages of the presets run in turn, each build with every
core (`nproc`, so `taskset` bounds them); when a build is done its tests start
in the background with a quarter of the cores (at least two) and the next
preset's set-up starts. Builds run at a lower priority than the tests.

Every stage writes its own log, build/logs/<preset>/<stage>.log (--logs
names another folder than build/logs). A preset
that fails to set up, configure or build ends the run: no further preset
starts, the test phases already running finish (their results are shown),
and the run names the preset and prints the tail of its log. A failed test
phase fails the run too, with the failed tests named and its log's tail.

At the end a table shows, per preset, the seconds of each stage, the tests
run and passed (from ctest's JUnit report), and the ten slowest tests of each
preset. On SIGINT or SIGTERM every stage's process group is ended (SIGTERM,
then SIGKILL after a grace), and so is any process a stage left behind (the
runner adopts orphaned descendants as a child subreaper).

Environment: CCACHE_DIR is used as given (an empty directory is an empty
compiler cache; default ~/.cache/brisomatcam/ccache); BCAM_CI_BUILD_JOBS and
BCAM_CI_TEST_JOBS override the job counts; BCAM_NET_LOCK (default
build/net.lock) is the file lock the suites that time real network traffic
hold, so that no two presets run them at once.

BCAM_CI_FREE_BUILDS=1 (set by .ci/run) removes each preset's build tree once
its tests have finished (once it is built, for a preset without tests): a CI
machine then holds at most two build trees at a time (the one under test and
the one being built) beside the compiler cache. The logs and test reports stay
(they are in the logs folder). Every stage's report gives the disk space left.

--plan FILE replaces the presets' commands by those of a JSON file (the
runner's own test): {"presets": [{"name": ..., "setup": [argv], "configure":
[argv], "build": [argv], "test": [argv] or null, "junit": path or null,
"free": folder or null}]}; "free" is the folder removed when the preset ends.
"""

import argparse
import ctypes
import json
import os
import shutil
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRESETS = ["linux-tsan", "linux", "linux-asan", "linux-aarch64", "windows", "fuzz", "bench"]
NO_TESTS = {"bench"}
STAGES = ["setup", "configure", "build", "test"]
TAIL_LINES = 40
GRACE_SECONDS = 10


def cores():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def job_counts():
    n = cores()
    build = int(os.environ.get("BCAM_CI_BUILD_JOBS", n))
    test = int(os.environ.get("BCAM_CI_TEST_JOBS", max(2, (n + 2) // 4)))
    return build, test


def default_plan(names, build_jobs, test_jobs, logs):
    plan = []
    for p in names:
        junit = os.path.join(logs, p, "tests.xml")
        plan.append({
            "name": p,
            "setup": ["bash", os.path.join(ROOT, "scripts", "setup.sh"), p],
            "configure": ["cmake", "--preset", p],
            "build": ["cmake", "--build", "--preset", p, "-j", str(build_jobs)],
            "test": None if p in NO_TESTS else
                    ["ctest", "--preset", p, "-j", str(test_jobs), "--output-junit", junit],
            "junit": None if p in NO_TESTS else junit,
            "free": os.path.join(ROOT, "build", p) if os.environ.get("BCAM_CI_FREE_BUILDS") == "1" else None,
        })
    return plan


class Stage:
    """One stage of one preset: a command in a process group of its own."""

    def __init__(self, preset, name, argv, log, nice=0):
        self.preset, self.name, self.argv, self.log = preset, name, argv, log
        self.nice = nice
        self.proc = None
        self.start = self.end = None
        self.rc = None

    def launch(self):
        os.makedirs(os.path.dirname(self.log), exist_ok=True)
        out = open(self.log, "wb")
        nice = self.nice

        def child():
            if nice:
                os.nice(nice)

        self.start = time.monotonic()
        try:
            self.proc = subprocess.Popen(self.argv, cwd=ROOT, stdin=subprocess.DEVNULL, stdout=out,
                                         stderr=subprocess.STDOUT, start_new_session=True, preexec_fn=child)
        except OSError as e:
            out.write(f"cannot start {self.argv[0]}: {e}\n".encode())
            self.rc, self.end = 127, time.monotonic()
        out.close()

    def poll(self):
        if self.rc is None and self.proc is not None:
            rc = self.proc.poll()
            if rc is not None:
                self.rc, self.end = rc, time.monotonic()
        return self.rc

    def wait(self):
        while self.poll() is None:
            time.sleep(0.2)
        return self.rc

    def seconds(self):
        if self.start is None:
            return None
        return (self.end or time.monotonic()) - self.start

    def signal_group(self, sig):
        if self.proc is not None and self.rc is None:
            try:
                os.killpg(self.proc.pid, sig)
            except ProcessLookupError:
                pass


def tail(path, lines=TAIL_LINES):
    try:
        with open(path, "rb") as f:
            data = f.read().decode("utf-8", "replace").splitlines()
    except OSError:
        return "(no log)"
    return "\n".join(data[-lines:])


def failure_excerpt(path, most=80):
    """The failed assertions of a test log (each with the lines that follow it)."""
    try:
        with open(path, "rb") as f:
            data = f.read().decode("utf-8", "replace").splitlines()
    except OSError:
        return ""
    keep = []
    for i, line in enumerate(data):
        if line.rstrip().endswith(": Failure") or "Sanitizer" in line or "[  FAILED  ]" in line and "," in line:
            keep.extend(data[i:i + 8] if "Failure" in line else data[i:i + 1])
            keep.append("--")
        if len(keep) >= most:
            break
    return "\n".join(keep[:most])


def junit_results(path):
    """(run, passed, [(seconds, name)], [failed names]) from a ctest JUnit file."""
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return None
    suite = root if root.tag == "testsuite" else root.find("testsuite")
    if suite is None:
        return None
    run = passed = 0
    times, failed = [], []
    for case in suite.iter("testcase"):
        status = case.get("status", "run")
        if status in ("disabled", "notrun"):
            continue
        run += 1
        name = case.get("name", "?")
        times.append((float(case.get("time", "0") or 0), name))
        if case.find("failure") is not None or case.find("error") is not None or status == "fail":
            failed.append(name)
        elif case.find("skipped") is None:
            passed += 1
    times.sort(reverse=True)
    return run, passed, times, failed


def descendants(pid):
    """Every live process below `pid` (from /proc)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read().decode("utf-8", "replace")
            ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for c in children.get(todo.pop(), []):
            found.append(c)
            todo.append(c)
    return found


def ccache_counts():
    """(hits, misses) of the compiler cache so far, or None without ccache."""
    try:
        out = subprocess.run(["ccache", "--print-stats"], capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.SubprocessError):
        return None
    stats = dict(l.split("\t", 1) for l in out.splitlines() if "\t" in l)
    try:
        hits = int(stats.get("direct_cache_hit", 0)) + int(stats.get("preprocessed_cache_hit", 0))
        return hits, int(stats.get("cache_miss", 0))
    except ValueError:
        return None


def become_subreaper():
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def end_leftovers(me):
    """Ends what the stages left behind; returns how many there were."""
    left = [p for p in descendants(me) if p != me]
    for sig in (signal.SIGTERM, signal.SIGKILL):
        left = [p for p in descendants(me) if p != me]
        if not left:
            break
        for p in left:
            try:
                os.kill(p, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + (2 if sig == signal.SIGTERM else 1)
        while time.monotonic() < deadline and descendants(me):
            reap()
            time.sleep(0.1)
    reap()
    return len(left)


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


class Runner:
    def __init__(self, plan, logs):
        self.plan = plan
        self.logs = logs
        self.stages = {p["name"]: {} for p in plan}
        self.running_tests = []
        self.failures = []  # (preset, stage)
        self.interrupted = None
        self.t0 = time.monotonic()

    def say(self, text):
        print(f"[{time.monotonic() - self.t0:7.1f}s] {text}", flush=True)

    def disk_left(self):
        try:
            return f"{shutil.disk_usage(ROOT).free / 2**30:.1f} GiB free"
        except OSError as e:
            return f"disk space unknown ({e})"

    def free(self, entry):
        """Removes the preset's build tree once nothing of the run needs it."""
        folder = entry.get("free")
        if not folder or not os.path.isdir(folder):
            return
        shutil.rmtree(folder, ignore_errors=True)
        self.say(f"{entry['name']}: build tree removed ({self.disk_left()})")

    def log_path(self, preset, stage):
        return os.path.join(self.logs, preset, f"{stage}.log")

    def on_signal(self, signum, frame):
        self.interrupted = signum
        for stages in self.stages.values():
            for s in stages.values():
                s.signal_group(signal.SIGTERM)

    def check_tests(self):
        for s in list(self.running_tests):
            if s.poll() is not None:
                self.running_tests.remove(s)
                self.report_tests(s)

    def report_tests(self, s):
        preset = s.preset
        entry = next(p for p in self.plan if p["name"] == preset)
        res = junit_results(entry["junit"]) if entry.get("junit") else None
        counts = f", {res[1]}/{res[0]} passed" if res else ""
        if s.rc == 0:
            self.say(f"{preset}: tests passed ({s.seconds():.0f} s{counts})")
        elif self.interrupted:
            self.say(f"{preset}: tests stopped")
        else:
            self.failures.append((preset, "test"))
            failed = f": {', '.join(res[3])}" if res and res[3] else ""
            self.say(f"{preset}: TESTS FAILED (exit {s.rc}, {s.seconds():.0f} s{counts}){failed}")
        if not self.interrupted:
            self.free(entry)

    def run_stage(self, preset, name, argv, nice=0):
        s = Stage(preset, name, argv, self.log_path(preset, name), nice)
        self.stages[preset][name] = s
        s.launch()
        while s.poll() is None:
            self.check_tests()
            time.sleep(0.2)
        self.check_tests()
        return s

    def run(self):
        for entry in self.plan:
            p = entry["name"]
            if self.interrupted:
                break
            ok = True
            for name in ("setup", "configure", "build"):
                if not entry.get(name):
                    continue
                s = self.run_stage(p, name, entry[name], nice=5 if name == "build" else 0)
                if self.interrupted:
                    ok = False
                    break
                if s.rc != 0:
                    self.failures.append((p, name))
                    self.say(f"{p}: {name} FAILED (exit {s.rc}) after {s.seconds():.0f} s")
                    ok = False
                    break
                self.say(f"{p}: {name} done in {s.seconds():.0f} s ({self.disk_left()})")
            if not ok:
                break
            if entry.get("test"):
                if entry.get("junit") and os.path.exists(entry["junit"]):
                    os.remove(entry["junit"])  # a report of an earlier run counts nothing
                s = Stage(p, "test", entry["test"], self.log_path(p, "test"))
                self.stages[p]["test"] = s
                s.launch()
                self.running_tests.append(s)
                self.say(f"{p}: tests started")
            else:
                self.free(entry)
        # The test phases already running always finish and report.
        while self.running_tests and not self.interrupted:
            self.check_tests()
            time.sleep(0.2)
        if self.interrupted:
            for stages in self.stages.values():
                for s in stages.values():
                    s.signal_group(signal.SIGTERM)
            deadline = time.monotonic() + GRACE_SECONDS
            while time.monotonic() < deadline and any(
                    s.poll() is None for st in self.stages.values() for s in st.values()):
                time.sleep(0.1)
            for stages in self.stages.values():
                for s in stages.values():
                    s.signal_group(signal.SIGKILL)
                    if s.proc is not None:
                        s.wait()
        else:
            self.check_tests()

    def table(self):
        header = f"{'preset':<14}{'set-up':>8}{'configure':>11}{'build':>8}{'test':>8}{'tests passed/run':>18}  result"
        lines = ["", header]
        for entry in self.plan:
            p = entry["name"]
            st = self.stages[p]
            cells = []
            for name, width in zip(STAGES, (8, 11, 8, 8)):
                s = st.get(name)
                seconds = s.seconds() if s else None
                cells.append(f"{seconds:{width}.1f}" if seconds is not None else f"{'-':>{width}}")
            res = junit_results(entry["junit"]) if entry.get("junit") and "test" in st else None
            count = f"{res[1]}/{res[0]}" if res else ("-" if not entry.get("test") else "?")
            failed = [stage for (q, stage) in self.failures if q == p]
            if failed:
                result = f"{failed[0]} failed"
            elif not st:
                result = "not started"
            elif any(s.rc != 0 for s in st.values()):
                result = "interrupted"
            else:
                result = "passed"
            lines.append(f"{p:<14}{''.join(cells)}{count:>18}  {result}")
        lines.append(f"wall clock {time.monotonic() - self.t0:.0f} s on {cores()} cores")
        for entry in self.plan:
            res = junit_results(entry["junit"]) if entry.get("junit") and "test" in self.stages[entry["name"]] else None
            if not res or not res[2]:
                continue
            slow = ", ".join(f"{name} {t:.1f}" for t, name in res[2][:10])
            lines.append(f"slowest tests of {entry['name']} (s): {slow}")
        return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--plan", help="JSON file of preset commands (the runner's own test)")
    ap.add_argument("--logs", default=os.path.join(ROOT, "build", "logs"), help="the folder of the stages' logs")
    ap.add_argument("presets", nargs="*")
    args = ap.parse_args()

    become_subreaper()
    os.environ.setdefault("CCACHE_DIR", os.path.join(os.path.expanduser("~"), ".cache", "brisomatcam", "ccache"))
    os.environ.setdefault("CCACHE_BASEDIR", ROOT)
    # The precompiled headers are only cached with these sloppiness flags.
    os.environ.setdefault("CCACHE_SLOPPINESS", "pch_defines,time_macros,include_file_mtime,include_file_ctime")
    os.environ.setdefault("BCAM_NET_LOCK", os.path.join(ROOT, "build", "net.lock"))
    os.makedirs(os.path.join(ROOT, "build"), exist_ok=True)

    build_jobs, test_jobs = job_counts()
    if args.plan:
        with open(args.plan, encoding="utf-8") as f:
            plan = json.load(f)["presets"]
        if args.presets:
            plan = [p for p in plan if p["name"] in args.presets]
    else:
        unknown = [p for p in args.presets if p not in PRESETS]
        if unknown:
            print(f"run_builds: unknown preset {', '.join(unknown)} (known: {', '.join(PRESETS)})", file=sys.stderr)
            return 2
        plan = default_plan(args.presets or PRESETS, build_jobs, test_jobs, os.path.abspath(args.logs))

    runner = Runner(plan, os.path.abspath(args.logs))
    cache_before = None if args.plan else ccache_counts()
    signal.signal(signal.SIGINT, runner.on_signal)
    signal.signal(signal.SIGTERM, runner.on_signal)
    runner.say(f"{len(plan)} presets, builds with -j {build_jobs}, tests with -j {test_jobs}, "
               f"CCACHE_DIR={os.environ['CCACHE_DIR']}")
    try:
        runner.run()
    finally:
        left = end_leftovers(os.getpid())
        if left:
            runner.say(f"ended {left} process(es) the stages left behind")
    print(runner.table(), flush=True)
    cache_after = ccache_counts() if cache_before else None
    if cache_before and cache_after:
        print(f"compiler cache: {cache_after[0] - cache_before[0]} hits, {cache_after[1] - cache_before[1]} misses",
              flush=True)

    if runner.interrupted:
        print(f"run_builds: interrupted by signal {runner.interrupted}", file=sys.stderr)
        return 128 + runner.interrupted
    # The tails first, the failed assertions last: a reader that keeps only
    # the end of the output still sees what failed.
    excerpts = []
    for preset, stage in runner.failures:
        s = runner.stages[preset][stage]
        excerpt = failure_excerpt(s.log) if stage == "test" else ""
        lines = 12 if excerpt else TAIL_LINES
        print(f"\n=== {preset}: {stage} failed; the end of {s.log}:\n{tail(s.log, lines)}", file=sys.stderr)
        if excerpt:
            excerpts.append(f"\n=== {preset}: the failures in {s.log}:\n{excerpt}")
    for text in excerpts:
        print(text, file=sys.stderr)
    if runner.failures:
        names = ", ".join(f"{p} ({s})" for p, s in runner.failures)
        print(f"\nrun_builds: FAILED: {names}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
