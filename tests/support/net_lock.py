#!/usr/bin/env python3
"""Runs a test program that times real network traffic under the network lock.

Usage: net_lock.py [--timeout SECONDS] -- program [args...]

With BCAM_NET_LOCK naming a file, the program starts only once this process
holds an exclusive lock on that file (flock), so that test runs of several
builds side by side never time their traffic at the same moment; without it
the program starts at once. The wait for the lock is reported on stderr and
does not count against --timeout, which ends the program (SIGTERM, then
SIGKILL) when it runs longer. The exit code is the program's (124 after a
time-out).
"""

import fcntl
import os
import signal
import subprocess
import sys
import time


def main(argv):
    timeout = None
    if argv[:1] == ["--timeout"]:
        timeout = float(argv[1])
        argv = argv[2:]
    if argv[:1] == ["--"]:
        argv = argv[1:]
    if not argv:
        print("net_lock: no program given", file=sys.stderr)
        return 2

    lock = None
    path = os.environ.get("BCAM_NET_LOCK")
    if path:
        start = time.monotonic()
        lock = open(path, "a")
        fcntl.flock(lock, fcntl.LOCK_EX)
        waited = time.monotonic() - start
        if waited >= 1:
            print(f"net_lock: waited {waited:.0f} s for {path}", file=sys.stderr, flush=True)

    child = subprocess.Popen(argv)

    def forward(signum, frame):
        child.send_signal(signum)

    for s in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(s, forward)
    try:
        rc = child.wait(timeout=timeout)
        return 128 - rc if rc < 0 else rc
    except subprocess.TimeoutExpired:
        print(f"net_lock: {argv[0]} ran longer than {timeout:.0f} s; ending it", file=sys.stderr, flush=True)
        child.terminate()
        try:
            child.wait(timeout=10)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
        return 124
    finally:
        if lock is not None:
            lock.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
