#!/usr/bin/env python3
"""Checks every shipped translation table (winshared/mui/*.xml): the English
table holds the base ids in their order, every other table only ids of the
English one, and every text takes the same printf arguments as its English
text. With --pages, every text the given dialog resources and page sources
show has an English entry (as it is, or followed by ":" or "..."), unless it
is one of the texts shown as they are. Exits 1 and names each problem
otherwise."""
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

# Texts the pages show as they are: figures, units, placeholders that the
# code overwrites, product words, and texts the English table has no id for.
SHOWN_AS_IS = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "16", "100%", "0.000ms", "ms", "8 Bits", "16 Bits",
    "TWAIN", "IWR", "ITR", "NA", "HCG", "LCG", "MCG", "HDR", "RGB/BGR", "K:", "B:", "&Color", "&Gray",
    "Quantity:", "Readout Mode:", "(Higher signal noise ratio, lower frame rate)",
    "Low Noise (Higher signal noise ratio, lower frame rate)", "High Fullwell Capacity",
    "Take effect after reopening the camera", "High Dynamic Range (HDR)", "Fit to Window",
    "Peak Mode", "Peak mode of brightness calculation method", "Policy:", "Target:", "Time:",
    "Max Gain:", "Max Time:",
    'Move the ROI (marked by a red or blinking rectangle) to the blank part of the sample before you click the'
    ' "Once" button.',
}

# Texts a dialog resource shows: the first quoted operand of a control or
# caption statement.
RC_TEXT = re.compile(
    r'^\s*(?:LTEXT|RTEXT|CTEXT|GROUPBOX|AUTOCHECKBOX|CHECKBOX|PUSHBUTTON|DEFPUSHBUTTON|AUTORADIOBUTTON|'
    r'RADIOBUTTON|CAPTION|CONTROL)\s+"((?:[^"]|"")*)"', re.M)
# Texts a page source passes through the table: lookups, message boxes (text
# and caption) and the section titles of the page tables.
CODE_TEXT = re.compile(
    r'(?:\b(?:Translate|MiscText|Tr|Refuse)\(\s*L"((?:[^"\\]|\\.)*)"'
    r'|\bMuiMessageBox\([^;]*?L"((?:[^"\\]|\\.)*)"(?:\s*,\s*L"((?:[^"\\]|\\.)*)")?'
    r'|\{\s*L"((?:[^"\\]|\\.)*)"\s*,\s*kIdd'
    r'|\{\s*-\d+\s*,\s*L"((?:[^"\\]|\\.)*)"\s*\})', re.S)


def page_texts(path):
    source = path.read_text(encoding="utf-8", errors="replace")
    if path.suffix == ".rc":
        return [m.group(1).replace('""', '"') for m in RC_TEXT.finditer(source)]
    out = []
    for m in CODE_TEXT.finditer(source):
        out += [t.encode().decode("unicode_escape") for t in m.groups() if t]
    return out


def has_entry(text, english):
    return any(text == e or text == e + ":" or text == e + "..." for e in english)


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
    ap.add_argument("--pages", nargs="*", default=[], help="dialog resources and page sources (or folders of them)")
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
    shown = set(english.values())
    for page in args.pages:
        root = pathlib.Path(page)
        files = sorted(f for f in root.rglob("*") if f.suffix in (".rc", ".cpp")) if root.is_dir() else [root]
        for f in files:
            for text in page_texts(f):
                if text and text not in SHOWN_AS_IS and not has_entry(text, shown):
                    problems.append("%s: %r has no entry" % (f.name, text))
    for p in problems:
        print(p)
    print("%d tables, %d problems" % (len(tables), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
