#!/usr/bin/env python3
"""Runs the Windows GigE test program under Wine inside a test network
namespace, driven by the native Linux test program of the same tree (it
makes the namespaces, runs the simulated camera and checks the wineserver's
namespace). Exit 77 (skipped) when the native build is not there."""
import os
import subprocess
import sys

source, exe = sys.argv[1], sys.argv[2]
native = os.path.join(source, "build", "linux", "tests", "gige_tests")
if not os.path.exists(native):
    print("skipped: the native test program is not built (" + native + ")")
    sys.exit(77)
env = dict(os.environ, BCAM_WINE_GIGE_EXE=exe)
sys.exit(subprocess.call([native, "--gtest_also_run_disabled_tests",
                          "--gtest_filter=GigeManagerNet.DISABLED_WineHost*"], env=env))
