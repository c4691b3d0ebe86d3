#!/usr/bin/env python3
"""Installs the SDK into a temporary prefix, builds tests/install/consumer
against the installed package and runs it (through the emulator for cross
builds).

Usage: install_test.py BINARY_DIR SOURCE_DIR [--toolchain FILE] [--emulator CMD,ARG,...] [--os linux|windows]
                       [--c-flags FLAGS] [--link-flags FLAGS]
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile


def run(cmd, **kw):
    print("+", " ".join(cmd), flush=True)
    subprocess.run(cmd, check=True, **kw)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary_dir")
    ap.add_argument("source_dir")
    ap.add_argument("--toolchain", default="")
    ap.add_argument("--emulator", default="")
    ap.add_argument("--os", default="linux")
    ap.add_argument("--c-flags", default="")
    ap.add_argument("--link-flags", default="")
    a = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="bcam-install-") as tmp:
        prefix = os.path.join(tmp, "prefix")
        build = os.path.join(tmp, "build")
        run(["cmake", "--install", a.binary_dir, "--prefix", prefix])
        # Named directly: cross toolchains re-root CMAKE_PREFIX_PATH.
        config = glob.glob(os.path.join(prefix, "**", "BrisomatcamConfig.cmake"), recursive=True)
        if not config:
            print("no BrisomatcamConfig.cmake installed")
            return 1
        configure = ["cmake", "-S", os.path.join(a.source_dir, "tests", "install", "consumer"), "-B", build,
                     "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_PREFIX_PATH=" + prefix,
                     "-DBrisomatcam_DIR=" + os.path.dirname(config[0])]
        if a.c_flags:
            configure.append("-DCMAKE_C_FLAGS=" + a.c_flags)
        if a.link_flags:
            configure.append("-DCMAKE_EXE_LINKER_FLAGS=" + a.link_flags)
        if a.toolchain:
            configure.append("-DCMAKE_TOOLCHAIN_FILE=" + a.toolchain)
        env = dict(os.environ)
        env.pop("CCACHE_DIR", None)
        run(configure, env=env)
        run(["cmake", "--build", build], env=env)
        exe = os.path.join(build, "consumer.exe" if a.os == "windows" else "consumer")
        if a.os == "windows":
            # The DLL is found beside the program.
            for dll in glob.glob(os.path.join(prefix, "bin", "*.dll")):
                shutil.copy(dll, build)
        cmd = (a.emulator.split(",") if a.emulator else []) + [exe]
        run(cmd, env=env)
    return 0


if __name__ == "__main__":
    sys.exit(main())
