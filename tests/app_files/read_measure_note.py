#!/usr/bin/python3
"""Reads the measurement record from an image file's EXIF MakerNote with an
outside reader and decodes it by docs/measurement_record.md, for the
application's file tests.

    read_measure_note.py READER IMAGE

READER: pil (the MakerNote of the EXIF sub-IFD, tag 0x927c) or exiv2 (the
exiv2 tool's "-pv -g MakerNote" listing). Prints one JSON object: {"note":
false} without a MakerNote, else {"note": true, "ours": bool, "resolution":
..., "shapes": [{"type", "width", "style", "rgba", "label": [dx, dy],
"length", "text", "name", "points": [[x, y], ...]}]}.
"""
import json
import struct
import subprocess
import sys
import zlib


def note_by_pil(path):
    from PIL import Image
    with Image.open(path) as im:
        exif = im.getexif()
        sub = exif.get_ifd(0x8769)
        value = sub.get(0x927C)
    return value


def note_by_exiv2(path):
    out = subprocess.run(["exiv2", "-pv", "-g", "Exif.Photo.MakerNote", path], capture_output=True, text=True)
    for line in out.stdout.splitlines():
        fields = line.split()
        # 0x927c Photo MakerNote Undefined <count> <byte> <byte> ...
        if len(fields) >= 5 and fields[2] == "MakerNote":
            count = int(fields[4])
            data = bytes(int(b) for b in fields[5:5 + count])
            if len(data) != count:
                raise SystemExit("exiv2 listed %d of %d bytes" % (len(data), count))
            return data
    return None


def decode(note):
    if note[:4] != b"KJMS":
        return {"note": True, "ours": False}
    version, flags, _, stored, checksum, _ = struct.unpack_from("<BBHIHH", note, 4)
    if version != 1:
        raise SystemExit("version %d" % version)
    body = note[16:16 + stored]
    if len(body) != stored:
        raise SystemExit("a cut body")
    if flags & 1:
        size = struct.unpack_from(">I", body, 0)[0]
        body = zlib.decompress(body[4:])
        if len(body) != size:
            raise SystemExit("unpacked %d bytes, stated %d" % (len(body), size))
    at = 0
    resolution, count = struct.unpack_from("<dI", body, at)
    at += 12
    shapes = []
    for _ in range(count):
        (size,) = struct.unpack_from("<I", body, at)
        at += 4
        rec = body[at:at + size]
        at += size
        r = 0
        typ, width, style, _ = struct.unpack_from("<BBBB", rec, r)
        r += 4
        (rgba,) = struct.unpack_from("<I", rec, r)
        r += 4
        dx, dy, length = struct.unpack_from("<ddd", rec, r)
        r += 24
        strings = []
        for _ in range(2):
            (n,) = struct.unpack_from("<I", rec, r)
            r += 4
            strings.append(rec[r:r + n].decode("utf-8"))
            r += n
        (points,) = struct.unpack_from("<I", rec, r)
        r += 4
        coords = struct.unpack_from("<%dd" % (2 * points), rec, r)
        shapes.append({"type": typ, "width": width, "style": style, "rgba": rgba, "label": [dx, dy],
                       "length": length, "text": strings[0], "name": strings[1],
                       "points": [[coords[2 * i], coords[2 * i + 1]] for i in range(points)]})
    return {"note": True, "ours": True, "resolution": resolution, "shapes": shapes}


def main():
    reader, path = sys.argv[1], sys.argv[2]
    note = note_by_pil(path) if reader == "pil" else note_by_exiv2(path)
    if not note:
        print(json.dumps({"note": False}))
        return
    print(json.dumps(decode(bytes(note))))


main()
