#!/usr/bin/python3
"""Reads an image file with an outside reader and writes what it holds as
raw samples for the application's file tests.

    read_image.py READER IMAGE OUT

READER: pil (PNG, BMP, JPEG), tifffile (TIFF), astropy (FITS; the planes
are turned to rows top-down, as FITS counts rows from the bottom) or cv2
(16-bit PNG; B, G, R turned to R, G, B). OUT gets one line
"<height> <width> <channels> <bytes per sample>" and then the samples,
top-down rows of interleaved R, G, B, little-endian.
"""
import sys

import numpy as np


def read(reader, path):
    if reader == "pil":
        from PIL import Image
        with Image.open(path) as im:
            im.load()
            return np.asarray(im)
    if reader == "tifffile":
        import tifffile
        return tifffile.imread(path)
    if reader == "astropy":
        from astropy.io import fits
        with fits.open(path) as hdus:
            data = np.asarray(hdus[0].data)
        if data.ndim == 3:  # (planes, rows, columns), rows bottom-up
            data = np.transpose(data, (1, 2, 0))
        return data[::-1]
    if reader == "cv2":
        import cv2
        data = cv2.imread(path, cv2.IMREAD_UNCHANGED)
        if data is None:
            raise SystemExit("cv2 cannot read " + path)
        if data.ndim == 3:
            data = data[:, :, 2::-1] if data.shape[2] >= 3 else data
        return data
    raise SystemExit("no reader " + reader)


def main():
    reader, path, out = sys.argv[1:4]
    data = read(reader, path)
    if data.ndim == 2:
        data = data[:, :, None]
    if data.dtype.itemsize > 2 or data.dtype.kind not in "ui":
        raise SystemExit("samples of type %s" % data.dtype)
    data = np.ascontiguousarray(data.astype(data.dtype.newbyteorder("<")))
    with open(out, "wb") as f:
        f.write(("%d %d %d %d\n" % (data.shape[0], data.shape[1], data.shape[2], data.dtype.itemsize)).encode())
        f.write(data.tobytes())


if __name__ == "__main__":
    main()
