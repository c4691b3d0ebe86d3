#!/usr/bin/env python3
"""Writes the zip archives of the description tests into OUT (made with
Python's zipfile, so that an outside zip writer makes what the SDK reads):

  cam.xml           the description the archives hold
  device.xml        the small description of device.zip
  cam.zip           cam.xml deflated, then a second file that is never used
  stored.zip        cam.xml stored
  device.zip        a small description deflated, padded with zeros to 0x2A0 bytes
  empty_first.zip   an empty first file, then cam.xml
  empty.zip         no file at all
  truncated.zip     cam.zip cut in the middle
  encrypted.zip     cam.xml stored, marked encrypted
  lying_small.zip   cam.xml deflated, its size declared 100 bytes smaller
  lying_large.zip   cam.xml deflated, its size declared 100 bytes larger
  over_cap.zip      16 MiB + 1 zero bytes deflated
  bomb.zip          1 GiB of zero bytes deflated (about 1 MB)
  made              the stamp the build waits for

Usage: make_zips.py OUT
"""
import os
import struct
import sys
import zipfile

CAM_XML = b"""<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="Zipped" xmlns="http://www.genicam.org/GenApi/Version_1_0">
  <StringReg Name="DeviceModelName"><Address>0x68</Address><Length>32</Length></StringReg>
  <Integer Name="Width"><pValue>WidthReg</pValue><Min>16</Min><Max>4096</Max><Inc>16</Inc></Integer>
  <IntReg Name="WidthReg"><Address>0x100</Address><Length>4</Length><Endianess>BigEndian</Endianess></IntReg>
  <Integer Name="Height"><pValue>HeightReg</pValue><Min>2</Min><Max>3072</Max></Integer>
  <IntReg Name="HeightReg"><Address>0x104</Address><Length>4</Length><Endianess>BigEndian</Endianess></IntReg>
  <Enumeration Name="PixelFormat"><pValue>PixelFormatReg</pValue>
    <EnumEntry Name="Mono8"><Value>17301505</Value></EnumEntry>
    <EnumEntry Name="Mono16"><Value>17825799</Value></EnumEntry>
  </Enumeration>
  <IntReg Name="PixelFormatReg"><Address>0x128</Address><Length>4</Length><Endianess>BigEndian</Endianess></IntReg>
</RegisterDescription>
"""

DEVICE_XML = b"""<RegisterDescription>
<Integer Name="Width"><pValue>W</pValue></Integer><IntReg Name="W"><Address>0x4</Address></IntReg>
<Integer Name="Height"><pValue>H</pValue></Integer><IntReg Name="H"><Address>0x8</Address></IntReg>
</RegisterDescription>
"""


def archive(path, files, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w", method) as z:
        for name, data in files:
            z.writestr(name, data)


def patch_first_entry(path, flag_bits=0, size_delta=0):
    """Sets flag bits and shifts the uncompressed size of the first entry in
    both its local header and the central directory."""
    data = bytearray(open(path, "rb").read())
    central = data.find(b"PK\x01\x02")
    for at, flags, size in ((0, 6, 22), (central, 8, 24)):
        struct.pack_into("<H", data, at + flags, struct.unpack_from("<H", data, at + flags)[0] | flag_bits)
        struct.pack_into("<I", data, at + size, struct.unpack_from("<I", data, at + size)[0] + size_delta)
    open(path, "wb").write(bytes(data))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    j = lambda name: os.path.join(out, name)
    open(j("cam.xml"), "wb").write(CAM_XML)
    open(j("device.xml"), "wb").write(DEVICE_XML)
    archive(j("cam.zip"), [("cam.xml", CAM_XML), ("other.xml", b"<RegisterDescription/>")])
    archive(j("stored.zip"), [("cam.xml", CAM_XML)], zipfile.ZIP_STORED)
    archive(j("device.zip"), [("device.xml", DEVICE_XML)])
    device = open(j("device.zip"), "rb").read()
    assert len(device) <= 0x2A0, len(device)
    open(j("device.zip"), "wb").write(device + bytes(0x2A0 - len(device)))
    archive(j("empty_first.zip"), [("empty.xml", b""), ("cam.xml", CAM_XML)])
    archive(j("empty.zip"), [])
    whole = open(j("cam.zip"), "rb").read()
    open(j("truncated.zip"), "wb").write(whole[: len(whole) // 2])
    archive(j("encrypted.zip"), [("cam.xml", CAM_XML)], zipfile.ZIP_STORED)
    patch_first_entry(j("encrypted.zip"), flag_bits=1)
    archive(j("lying_small.zip"), [("cam.xml", CAM_XML)])
    patch_first_entry(j("lying_small.zip"), size_delta=-100)
    archive(j("lying_large.zip"), [("cam.xml", CAM_XML)])
    patch_first_entry(j("lying_large.zip"), size_delta=100)
    archive(j("over_cap.zip"), [("big.xml", bytes((16 << 20) + 1))])
    chunk = bytes(1 << 20)
    with zipfile.ZipFile(j("bomb.zip"), "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        with z.open("bomb.xml", "w", force_zip64=True) as f:
            for _ in range(1024):
                f.write(chunk)
    open(j("made"), "w").write("")


if __name__ == "__main__":
    main()
