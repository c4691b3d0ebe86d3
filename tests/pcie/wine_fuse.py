#!/usr/bin/env python3
"""Runs the Windows PCIe channel test under Wine over the simulated grabber's
files, driven by the native Linux test program of the same tree (it mounts
the grabber's file system in a mount namespace of its own and makes the Wine
prefix). Exit 77 (skipped) when the native build is not there."""
import os
import subprocess
import sys

source, exe = sys.argv[1], sys.argv[2]
native = os.path.join(source, "build", "linux", "tests", "pcie_tests")
if not os.path.exists(native):
    print("skipped: the native test program is not built (" + native + ")")
    sys.exit(77)
env = dict(os.environ, BCAM_WINE_PCIE_EXE=exe)
sys.exit(subprocess.call([native, "--gtest_also_run_disabled_tests",
                          "--gtest_filter=PcieWineHost.DISABLED_*"], env=env))
