#!/usr/bin/env python3
"""The limits, defaults and counts a camera description gives its model
row, read with ElementTree (independent of the SDK's reader):

  camera_row.py XML
      prints "<field> <value>" lines:
        expo_min, expo_max, expo_def     ExposureTime Min, Max, ExposureTimeDef (10000 outside Min..Max)
        gain_min, gain_max, gain_def     Gain (16 bits; the minimum outside Min..Max)
        roi_count                        HorizontalMultiROINumber Max x VerticalMultiROINumber Max
        ioctrol, user_sets               entries of IOLine and UserSetSelector
        multi_roi_inc, sequencer_inc, flash_zone_inc, io_inc   the strides (64, 16, 4, 4 when absent)
        bin, bin_mode                    the Binning and BinningMode entry names, comma-separated
        pixel_formats                    the PixelFormat entry names, comma-separated
Numbers beyond 32 signed bits are held at the limit, as the model holds them.
"""
import sys
import xml.etree.ElementTree as ET

INT32_MIN, INT32_MAX = -(1 << 31), (1 << 31) - 1


def local(tag):
    return tag.rsplit("}", 1)[-1]


def number(text):
    text = text.strip()
    value = int(text, 16) if text.lower().startswith("0x") else int(text, 8) if len(text) > 1 and text[0] == "0" else int(text)
    return max(INT32_MIN, min(INT32_MAX, value))


def main():
    root = ET.parse(sys.argv[1]).getroot()
    by_name = {}
    for e in root.iter():
        name = e.get("Name")
        if name is not None and name not in by_name:
            by_name[name] = e

    def child(name, tag, default=0):
        e = by_name.get(name)
        if e is None:
            return default
        for c in e:
            if local(c.tag) == tag:
                return number(c.text)
        return default

    def entries(name):
        e = by_name.get(name)
        return [] if e is None else [c.get("Name") for c in e if local(c.tag) == "EnumEntry"]

    out = {}
    lo, hi, d = child("ExposureTime", "Min"), child("ExposureTime", "Max"), child("ExposureTimeDef", "Value")
    out["expo_min"], out["expo_max"] = lo & 0xFFFFFFFF, hi & 0xFFFFFFFF
    out["expo_def"] = d if lo <= d <= hi else 10000
    lo, hi, d = child("Gain", "Min"), child("Gain", "Max"), child("GainDef", "Value")
    out["gain_min"], out["gain_max"] = lo & 0xFFFF, hi & 0xFFFF
    out["gain_def"] = (d if lo <= d <= hi else lo) & 0xFFFF
    out["roi_count"] = min(0xFFFF, child("HorizontalMultiROINumber", "Max") * child("VerticalMultiROINumber", "Max"))
    out["ioctrol"] = len(entries("IOLine"))
    out["user_sets"] = len(entries("UserSetSelector"))
    for field, name, default in (("multi_roi_inc", "MultiROIInc", 64), ("sequencer_inc", "SequencerInc", 16),
                                 ("flash_zone_inc", "FlashZoneInc", 4), ("io_inc", "IOInc", 4)):
        out[field] = child(name, "Value", default) if name in by_name else default
    out["bin"] = ",".join(entries("Binning"))
    out["bin_mode"] = ",".join(entries("BinningMode"))
    out["pixel_formats"] = ",".join(entries("PixelFormat"))
    for k, v in out.items():
        print(k, v)


if __name__ == "__main__":
    main()
