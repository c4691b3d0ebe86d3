#!/usr/bin/env python3
"""Zips the simulated feature camera's description with Python's zipfile.

Usage: make_feature_cam_zip.py XML ZIP
"""
import sys
import zipfile


def main():
    xml, out = sys.argv[1], sys.argv[2]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.write(xml, "feature_cam.xml")


if __name__ == "__main__":
    main()
