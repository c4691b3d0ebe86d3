#!/usr/bin/env python3
"""Runs a Windows test program under Wine with the prefix's wineserver inside
a network namespace of its own that has only the loopback device: Wine opens
the sockets of its programs in the wineserver, so whatever a program under
test sends (the network-camera discovery of an acquisition window) stays on
the machine. The server's namespace is checked before the program starts.

Usage: loopback_wine.py PREFIX -- program [args...]
The exit code is the program's; 1 when the namespace cannot be set up.
"""
import os
import subprocess
import sys
import time


def wineserver_of(prefix):
    """The process id of the wineserver of `prefix`, or 0."""
    want = ("WINEPREFIX=" + prefix).encode() + b"\0"
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if "wineserver" not in os.readlink("/proc/%s/exe" % entry):
                continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                if want in f.read():
                    return int(entry)
        except OSError:
            continue
    return 0


def main(argv):
    if len(argv) < 3 or argv[1] != "--":
        print(__doc__)
        return 2
    prefix, program = os.path.abspath(argv[0]), argv[2:]
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG=os.environ.get("WINEDEBUG", "-all"))
    ns = "bcamtwain-%d" % os.getpid()
    subprocess.call(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
    subprocess.call(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)
    if subprocess.call(["ip", "netns", "add", ns]) != 0:
        print("loopback_wine: cannot make the network namespace %s" % ns)
        return 1
    try:
        subprocess.check_call(["ip", "-n", ns, "link", "set", "lo", "up"])
        subprocess.check_call(["ip", "netns", "exec", ns, "sh", "-c", "wineserver -p </dev/null >/dev/null 2>&1"],
                              env=env)
        server = 0
        for _ in range(200):
            server = wineserver_of(prefix)
            if server:
                break
            time.sleep(0.05)
        if not server:
            print("loopback_wine: no wineserver started for %s" % prefix)
            return 1
        if os.stat("/proc/%d/ns/net" % server).st_ino != os.stat("/run/netns/" + ns).st_ino:
            print("loopback_wine: the wineserver runs outside the namespace; nothing is run")
            return 1
        return subprocess.call(["ip", "netns", "exec", ns] + program, env=env)
    finally:
        subprocess.call(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        subprocess.call(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)
        subprocess.call(["ip", "netns", "del", ns])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
