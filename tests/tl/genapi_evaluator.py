#!/usr/bin/env python3
"""An independent GenApi evaluator for the description tests, through the
GObject binding of a GenICam camera library (Debian's gir1.2-aravis-0.8):
the library loads a description into an in-process fake device, sets each
feature through its own GenApi implementation and reads back the device's
registers, which gives the register address, length and bytes the file
means, pValue hops included.

  genapi_evaluator.py extract OUT
      writes the GenICam file the library carries for its fake camera.
  genapi_evaluator.py measure XML NAMES
      loads XML into a fake device; for each feature of the file named in
      the file NAMES (one name a line) prints
        feature <name> <node class>
        register <name> <address> <length> <bytes in hex> <value written or ->
        entry <name> <entry name> <entry value>        (enumerations)
      The register is found by filling the device's first 4 KiB with 0xAA,
      then with 0x55, setting the feature each time, and taking the bytes
      that changed.
"""
import sys

import gi

gi.require_version("Aravis", "0.8")
from gi.repository import Aravis, Gio  # noqa: E402

SPAN = 0x1000
INTEGER_VALUE = 0x1234


def extract(out):
    Aravis.FakeDevice.new("EXTRACT")  # registers the library's resources
    data = Gio.resources_lookup_data("/org/aravis/arv-fake-camera.xml", 0).get_data()
    with open(out, "wb") as f:
        f.write(data)


def memory(dev):
    out = bytearray()
    for a in range(0, SPAN, 4):
        out += dev.read_register(a).to_bytes(4, "big")
    return out


def fill(dev, byte):
    for a in range(0, SPAN, 4):
        dev.write_register(a, byte * 0x01010101)


def changed_register(dev, setter):
    """(address, bytes) of the register `setter` writes, or None."""
    seen = {}
    for byte in (0xAA, 0x55):
        fill(dev, byte)
        setter()
        for i, b in enumerate(memory(dev)):
            if b != byte and i not in seen:
                seen[i] = b
    if not seen:
        return None
    lo, hi = min(seen), max(seen)
    return lo, bytes(seen.get(i, 0) for i in range(lo, hi + 1))


def measure(xml, names_file):
    names = [l.strip() for l in open(names_file) if l.strip()]
    Aravis.set_fake_camera_genicam_filename(xml)
    dev = Aravis.FakeDevice.new("EVAL")
    dev.set_range_check_policy(Aravis.RangeCheckPolicy.DISABLE)
    dev.set_access_check_policy(Aravis.AccessCheckPolicy.DISABLE)
    dev.set_register_cache_policy(Aravis.RegisterCachePolicy.DISABLE)
    genicam = dev.get_genicam()
    for name in names:
        node = genicam.get_node(name)
        if node is None:
            continue
        kind = type(node).__name__
        print("feature", name, kind)
        written = None
        if isinstance(node, Aravis.GcEnumeration):
            entries = [(e.get_name(), e.get_value()) for e in node.get_entries()]
            for entry, value in entries:
                print("entry", name, entry, value)
            if not entries:
                continue
            written = max(entries, key=lambda e: abs(e[1]))[1]
            setter = lambda: node.set_int_value(written)
        elif isinstance(node, Aravis.GcCommand):
            setter = lambda: dev.execute_command(name)
        elif isinstance(node, Aravis.GcBoolean):
            setter = lambda: dev.set_boolean_feature_value(name, True)
        elif isinstance(node, Aravis.GcString):
            text = "X" * (node.get_max_length() - 1)
            setter = lambda: dev.set_string_feature_value(name, text)
        elif isinstance(node, Aravis.GcInteger):
            written = INTEGER_VALUE
            setter = lambda: dev.set_integer_feature_value(name, written)
        else:
            continue
        reg = changed_register(dev, setter)
        if reg is not None:
            print("register", name, reg[0], len(reg[1]), reg[1].hex(), "-" if written is None else written)


def main():
    if sys.argv[1] == "extract":
        extract(sys.argv[2])
    elif sys.argv[1] == "measure":
        measure(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
