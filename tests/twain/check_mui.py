#!/usr/bin/env python3
"""Checks every shipped translation table (winshared/mui/*.xml): the English
table holds the base ids in their order, every other table only ids of the
English one, and every text takes the same printf arguments as its English
text. Exits 1 and names each problem otherwise."""
import argparse
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

# The English table's ids in file order ("up" and "down" twice).
BASE_IDS = """exposure color misc histogram roi size pst bitdepth bits cooling heat camera dfc ffc bandw gl st
bpsmb lightsource adv codec format ec highfw perct opt tecam hdr dynamicdefect val glsh rosh globalrs log poly
antise tonem sm af affocused affocusing afdefocus focus reset conj 0mm up down farea packed pxf lowpc fpnc
exporm blackbalance ok cancel en dis cont defaults default error snap capture preview live colorand grayand
name index export import fset qu settings neg fs zm zoomw wbrgb autoexposure gain exposuretime range
exposuretimeempty exposuretimeinvalid exposuretimeoutofrange exposuretarget black mau ga once whitebalance
temperature tint hsb hue saturation brightness contrastgamma contrast gamma moveroi r g b srp den ac50 ac60 dc
horizontal vertical flip colorimage grayimage framerate tframe powerfrequency mode low high sampling bin skip
hl lnoise hlnoise movespeed refresh auto level blue green red gray left right save load overwrite
managementellipsis management rename remove exportellipsis importellipsis up down cg on off fan tec ttemp
ctemp coolp inputo inputr inputv pstgeneric pstnullname pstsamename pstopenfile pstfileformat pstproduct
errusb errmode failedtoopen failedtopreview pullout aepolicy aemaxtm aemaxga aethold aeexonl aeexpre aegaonl
aegapre debayer bil ahd vng ea dfctip ffctip importfail exportfail importmis ebusy peak aeotip conmode
timeval radius strength dead hot cds""".split()

# English texts the code and the resources use, by id.
TELLING = {
    "bits": "%u Bits", "packed": "Packed", "error": "Error", "ok": "OK", "dis": "Disable",
    "defaults": "Defaults", "ebusy": "The camera is used by other application.",
    "importfail": "Failed to import.", "importmis": "Failed to import, mismatch.",
    "exportfail": "Failed to export.", "failedtoopen": "Failed to open.",
    "failedtopreview": "Failed to preview.", "pullout": "The camera was pulled out.",
    "log": "Logarithmic", "poly": "Polynomial", "glsh": "Global Shutter", "rosh": "Rolling Shutter",
    "globalrs": "Global Reset", "bil": "Bilinear", "vng": "Variable Number of Gradients",
    "ahd": "Adaptive Homogeneity Directed", "ea": "Edge Aware", "default": "Default", "srp": "Sharpness",
    "den": "Denoise", "cds": "Correlated double sampling",
    "powerfrequency": "Anti-flicker (Power Frequency)", "cg": "Conversion Gain", "sampling": "Sampling",
    "pxf": "Pixel Format",
}

CONVERSION = re.compile(r"%(?:%|[-+ #0]*(\*|\d+)?(?:\.(\*|\d+))?([hlLqjzt]*)([diouxXeEfgGcspn]))")


def conversions(text):
    out = []
    for m in CONVERSION.finditer(text):
        if m.group(0) == "%%":
            continue
        out.append(("*" if m.group(1) == "*" else "") + ("*" if m.group(2) == "*" else "") + m.group(3) + m.group(4))
    return out


def entries(path):
    root = ET.parse(path).getroot()
    if root.tag != "mui":
        raise ValueError("root element is not mui")
    return [(e.get("id"), e.get("val") or "") for e in root if e.get("id") is not None]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True, help="the folder of the tables")
    ap.add_argument("--base", help="the English table (default: EN.xml of the folder)")
    args = ap.parse_args()
    problems = []
    folder = pathlib.Path(args.dir)
    en = entries(pathlib.Path(args.base) if args.base else folder / "EN.xml")
    ids = [i for i, _ in en]
    if ids != BASE_IDS:
        problems.append("EN.xml: ids differ from the base list (%d ids)" % len(ids))
    english = {}
    for i, v in en:
        english.setdefault(i, v)
    for i, text in TELLING.items():
        if english.get(i) != text:
            problems.append("EN.xml: %s is %r, not %r" % (i, english.get(i), text))
    tables = sorted(p for p in folder.glob("*.xml"))
    for path in tables:
        try:
            rows = entries(path)
        except (ET.ParseError, ValueError) as e:
            problems.append("%s: %s" % (path.name, e))
            continue
        for i, v in rows:
            if i not in english:
                problems.append("%s: id %s is not in EN" % (path.name, i))
            elif conversions(v) != conversions(english[i]):
                problems.append("%s: %s takes %s, EN %s" % (path.name, i, conversions(v), conversions(english[i])))
    for p in problems:
        print(p)
    print("%d tables, %d problems" % (len(tables), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
