#!/usr/bin/env python3
"""The build runner (scripts/run_builds.py) on a tiny set of fake presets:
a preset's tests run while the next one builds and the table counts them;
a failed build ends the run naming the preset with its log's tail, while a
failed background test phase is reported beside it; an interrupted run
leaves no process behind, not even one that left the stage's process group.

Run: python3 tests/ci/run_builds_test.py (the fake stages are this file,
started with --fake).
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = os.path.join(HERE, "..", "..", "scripts", "run_builds.py")


def fake(*args):
    return [sys.executable, os.path.abspath(__file__), "--fake", *map(str, args)]


def fake_main(argv):
    """The fake stages: `stamp FILE SECONDS [EXIT [TEXT]]` writes its start
    and end times to FILE around a sleep; `tests JUNIT SECONDS FAILED NAME:TIME...`
    writes a ctest JUnit report; `hang MARK` sleeps with a child that leaves
    the process group."""
    kind = argv[0]
    if kind == "stamp":
        path, seconds = argv[1], float(argv[2])
        code = int(argv[3]) if len(argv) > 3 else 0
        start = time.time()
        time.sleep(seconds)
        if len(argv) > 4:
            print(argv[4])
        with open(path, "w") as f:
            f.write(f"{start} {time.time()}\n")
        return code
    if kind == "tests":
        junit, seconds, failed = argv[1], float(argv[2]), argv[3].split(",") if argv[3] != "-" else []
        time.sleep(seconds)
        for name in failed:  # as a test program prints a failed assertion, then much more
            print(f"{name}.cpp:7: Failure\nExpected equality of these values:\n  seen\n    Which is: 3")
        print("\n".join(f"noise {i}" for i in range(200)))
        cases = []
        for item in argv[4:]:
            name, t = item.split(":")
            body = '<failure message="Failed"/>' if name in failed else ""
            cases.append(f'<testcase name="{name}" classname="{name}" time="{t}" status="run">{body}</testcase>')
        with open(junit, "w") as f:
            f.write(f'<?xml version="1.0"?><testsuite name="x" tests="{len(cases)}" failures="{len(failed)}">'
                    + "".join(cases) + "</testsuite>")
        return 8 if failed else 0
    if kind == "hang":
        mark = argv[1]
        subprocess.Popen(["sleep", mark], start_new_session=True)
        os.execvp("sleep", ["sleep", mark])
    return 2


def plan_file(tmp, presets):
    path = os.path.join(tmp, "plan.json")
    with open(path, "w") as f:
        json.dump({"presets": presets}, f)
    return path


def preset(name, build, test=None, junit=None, setup=None):
    return {"name": name, "setup": setup or fake("stamp", os.devnull, 0), "configure": fake("stamp", os.devnull, 0),
            "build": build, "test": test, "junit": junit}


def run(tmp, presets, timeout=60):
    return subprocess.run([sys.executable, RUNNER, "--logs", os.path.join(tmp, "logs"), "--plan",
                           plan_file(tmp, presets)], capture_output=True, text=True, timeout=timeout)


def interval(path):
    with open(path) as f:
        a, b = f.read().split()
    return float(a), float(b)


def processes_with(mark):
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmd = f.read().split(b"\0")
        except OSError:
            continue
        if mark.encode() in cmd:
            found.append(int(pid))
    return found


class RunBuilds(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="bcam-runner-")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.tmp, name)

    def test_tests_run_while_the_next_preset_builds_and_the_table_counts_them(self):
        junit_a, junit_b = self.path("a.xml"), self.path("b.xml")
        tests_a = fake("tests", junit_a, 2, "-", "quick:0.5", "slowest:1.9", "middle:1.0")
        r = run(self.tmp, [
            preset("a", fake("stamp", self.path("a.build"), 0.2), tests_a, junit_a),
            preset("b", fake("stamp", self.path("b.build"), 1.5), fake("tests", junit_b, 0, "-", "one:0.1"), junit_b),
        ])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        a_build, b_build = interval(self.path("a.build")), interval(self.path("b.build"))
        self.assertGreaterEqual(b_build[0], a_build[1], "the builds follow one another")
        self.assertLess(b_build[1] - a_build[1], 2.0 + 1.0, "b built while a's tests ran (2 s)")
        table = r.stdout[r.stdout.index("preset "):]
        row_a = next(l for l in table.splitlines() if l.startswith("a "))
        row_b = next(l for l in table.splitlines() if l.startswith("b "))
        self.assertIn("3/3", row_a)
        self.assertTrue(row_a.endswith("passed"), row_a)
        self.assertIn("1/1", row_b)
        self.assertEqual(len(row_a.split()), 7, row_a)  # name, four stages, count, result
        self.assertIn("slowest tests of a (s): slowest 1.9, middle 1.0, quick 0.5", table)
        for stage in ("setup", "configure", "build", "test"):
            self.assertTrue(os.path.exists(os.path.join(self.tmp, "logs", "a", f"{stage}.log")), stage)

    def test_a_failed_build_ends_the_run_and_a_failed_test_phase_is_not_hidden(self):
        junit_a = self.path("a.xml")
        r = run(self.tmp, [
            preset("a", fake("stamp", os.devnull, 0), fake("tests", junit_a, 1.5, "broken_test", "broken_test:1.2",
                                                             "fine_test:0.3"), junit_a),
            preset("b", fake("stamp", os.devnull, 0.1, 1, "b.cpp:12: error: no such thing")),
            preset("c", fake("stamp", os.devnull, 0), setup=fake("stamp", self.path("c.started"), 0)),
        ])
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("FAILED: b (build), a (test)", r.stderr)
        self.assertIn("b.cpp:12: error: no such thing", r.stderr, "the failed build's log tail")
        self.assertIn("broken_test", r.stdout)
        # The failed assertion comes at the very end, after every tail.
        self.assertIn("broken_test.cpp:7: Failure\nExpected equality", r.stderr[r.stderr.rindex("=== "):])
        self.assertFalse(os.path.exists(self.path("c.started")), "no preset starts after a failed build")
        table = r.stdout[r.stdout.index("preset "):]
        self.assertIn("1/2", next(l for l in table.splitlines() if l.startswith("a ")))
        self.assertTrue(next(l for l in table.splitlines() if l.startswith("b ")).endswith("build failed"))
        self.assertTrue(next(l for l in table.splitlines() if l.startswith("c ")).endswith("not started"))

    def test_each_build_tree_is_removed_once_its_tests_are_done_and_not_before(self):
        tree_a, tree_b = self.path("build-a"), self.path("build-b")
        a = preset("a", fake("stamp", os.path.join(tree_a, "built"), 0), fake("stamp", os.path.join(tree_a, "tested"), 1))
        b = preset("b", fake("stamp", os.path.join(tree_b, "built"), 0.2))  # no tests: removed once built
        for entry, tree in ((a, tree_a), (b, tree_b)):
            os.makedirs(tree)
            entry["free"] = tree
        r = run(self.tmp, [a, b])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)  # a's tests wrote into its tree while it stood
        self.assertFalse(os.path.exists(tree_a))
        self.assertFalse(os.path.exists(tree_b))
        self.assertIn("a: build tree removed", r.stdout)
        self.assertIn("GiB free", r.stdout)

    def test_an_interrupted_run_leaves_no_process_behind(self):
        mark_test, mark_build = "313.25", "313.75"  # sleep times nothing else on the machine uses
        runner = subprocess.Popen([sys.executable, RUNNER, "--logs", self.path("logs"), "--plan", plan_file(
            self.tmp, [preset("a", fake("stamp", os.devnull, 0), fake("hang", mark_test)),
                       preset("b", fake("hang", mark_build))])], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and len(processes_with(mark_test) + processes_with(mark_build)) < 4:
            time.sleep(0.1)
        self.assertEqual(len(processes_with(mark_test) + processes_with(mark_build)), 4, "two stages, each with a "
                         "child outside its process group")
        runner.send_signal(signal.SIGTERM)
        out, err = runner.communicate(timeout=30)
        self.assertEqual(runner.returncode, 128 + signal.SIGTERM, out + err)
        self.assertIn("interrupted", err)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and processes_with(mark_test) + processes_with(mark_build):
            time.sleep(0.1)
        self.assertEqual(processes_with(mark_test) + processes_with(mark_build), [])


if __name__ == "__main__":
    if sys.argv[1:2] == ["--fake"]:
        sys.exit(fake_main(sys.argv[2:]))
    unittest.main()
