#!/usr/bin/python3
"""The stand-alone image exports called from Python, as a host would: the
library loaded by name through ctypes, the buffers NumPy arrays. The focus
measure is checked against NumPy's variance, the demosaic against a
truncating NumPy reference of the bilinear rule, the mono rows and the
pixel-format names against their tables."""
import ctypes
import sys

import numpy as np


def fourcc(text):
    return int.from_bytes(text.encode("ascii"), "little")


def load(name):
    lib = ctypes.CDLL(name)
    lib.Brisomatcam_calc_ClarityFactorV2.restype = ctypes.c_double
    lib.Brisomatcam_calc_ClarityFactorV2.argtypes = [ctypes.c_void_p, ctypes.c_int] + [ctypes.c_uint] * 6
    lib.Brisomatcam_calc_ClarityFactor.restype = ctypes.c_double
    lib.Brisomatcam_calc_ClarityFactor.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
    lib.Brisomatcam_deBayerV2.restype = None
    lib.Brisomatcam_deBayerV2.argtypes = [ctypes.c_uint, ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p,
                                          ctypes.c_ubyte, ctypes.c_ubyte]
    lib.Brisomatcam_get_PixelFormatName.restype = ctypes.c_char_p
    lib.Brisomatcam_get_PixelFormatName.argtypes = [ctypes.c_int]
    return lib


def ptr(a):
    return a.ctypes.data_as(ctypes.c_void_p)


def padded(row_bytes):
    return (row_bytes + 3) & ~3


# ---- focus measure ----

def luma(img, bits, width, height):
    """The luma plane of an image buffer laid out as the export reads it."""
    if bits == 8:
        return img.reshape(height, -1)[:, :width].astype(np.float64)
    if bits == 16:
        return img.reshape(height, -1)[:, :width].astype(np.float64)
    if bits in (24, 32):
        ch = bits // 8
        rows = img.reshape(height, -1)[:, :width * ch].reshape(height, width, ch).astype(np.float64)
        return (np.trunc(0.114 * rows[..., 0]) + np.trunc(0.587 * rows[..., 1]) + np.trunc(0.299 * rows[..., 2]))
    ch = 4 if bits == 64 else 3
    rows = img.reshape(height, -1)[:, :width * ch].reshape(height, width, ch).astype(np.float64)
    return np.trunc(0.587 * rows[..., 1] + 0.299 * rows[..., 2] + 0.114 * rows[..., 0])


def image(rng, bits, width, height):
    if bits == 8:
        return rng.integers(0, 256, (height, padded(width)), dtype=np.uint8)
    if bits == 24:
        return rng.integers(0, 256, (height, padded(width * 3)), dtype=np.uint8)
    if bits == 32:
        return rng.integers(0, 256, (height, width * 4), dtype=np.uint8)
    if bits == 16:
        return rng.integers(0, 65536, (height, (width + 1) // 2 * 2), dtype=np.uint16)
    if bits == 64:
        return rng.integers(0, 65536, (height, width * 4), dtype=np.uint16)
    return rng.integers(0, 4096, (height, (width * 3 + 1) // 2 * 2), dtype=np.uint16)


def check_clarity(lib, rng):
    for bits in (8, 16, 24, 32, 30, 48, 64):
        for width, height, x, y, w, h in ((37, 21, 3, 2, 30, 17), (64, 48, 0, 0, 64, 48), (9, 7, 7, 5, 2, 2)):
            img = image(rng, bits, width, height)
            got = lib.Brisomatcam_calc_ClarityFactorV2(ptr(img), bits, width, height, x, y, w, h)
            want = float(np.var(luma(img, bits, width, height)[y:y + h, x:x + w]))
            assert abs(got - want) <= 1e-9 * max(want, 1.0), (bits, width, height, got, want)
        img = image(rng, bits, 100, 50)
        got = lib.Brisomatcam_calc_ClarityFactor(ptr(img), bits, 100, 50)
        want = float(np.var(luma(img, bits, 100, 50)[20:30, 40:60]))
        assert abs(got - want) <= 1e-9 * max(want, 1.0), (bits, got, want)
    flat = np.full((4, 4), 9, dtype=np.uint8)
    assert lib.Brisomatcam_calc_ClarityFactorV2(ptr(flat), 8, 4, 4, 0, 0, 4, 4) == 0.0
    assert lib.Brisomatcam_calc_ClarityFactorV2(None, 8, 4, 4, 0, 0, 4, 4) == -1.0
    assert lib.Brisomatcam_calc_ClarityFactorV2(ptr(flat), 8, 4, 4, 3, 0, 2, 2) == -1.0


# ---- demosaic ----

# Colour (0 red, 1 green, 2 blue) of the 2 x 2 cell of each phase code,
# [row][column], in the SDK's layout: code 0 "GBRG" has row 0 G R.
CELLS = {0: [[1, 0], [2, 1]], 1: [[0, 1], [1, 2]], 2: [[2, 1], [1, 0]], 3: [[1, 2], [0, 1]]}
NAMES = {0: "GBRG", 1: "RGGB", 2: "BGGR", 3: "GRBG"}


def reference(raw, code, depth):
    """B, G, R planes: a pixel's own colour is its sample, a missing colour
    the truncated mean of that colour's samples among the eight neighbours
    inside the frame (in the interior these are exactly the nearest two or
    four that the bilinear rule averages)."""
    h, w = raw.shape
    ys, xs = np.mgrid[0:h, 0:w]
    colour = np.array(CELLS[code])[ys % 2, xs % 2]
    values = raw.astype(np.int64)
    out = np.zeros((h, w, 3), dtype=np.int64)
    for c in range(3):
        mask = (colour == c).astype(np.int64)
        pv = np.pad(values * mask, 1)
        pm = np.pad(mask, 1)
        s = np.zeros((h, w), dtype=np.int64)
        n = np.zeros((h, w), dtype=np.int64)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if dy == 0 and dx == 0:
                    continue
                s += pv[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
                n += pm[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
        mean = np.where(n > 0, s // np.maximum(n, 1), 0)
        mean = np.minimum(mean, (1 << depth) - 1)
        out[..., 2 - c] = np.where(mask == 1, values, mean)
    return out


def check_debayer(lib, rng):
    for code in range(4):
        for w, h in ((16, 12), (33, 17), (4, 4), (5, 5)):
            for depth, out_bits in ((8, 24), (8, 32), (12, 48), (12, 24), (16, 64), (10, 32)):
                dtype = np.uint8 if depth == 8 else np.uint16
                raw = rng.integers(0, 1 << depth, (h, w), dtype=dtype)
                ch = 4 if out_bits in (32, 64) else 3
                wide = out_bits in (48, 64)
                row = padded(w * ch * (2 if wide else 1))
                out = np.full(row * h, 0xA5, dtype=np.uint8)
                lib.Brisomatcam_deBayerV2(fourcc(NAMES[code]), w, h, ptr(raw), ptr(out), depth, out_bits)
                want = reference(raw, code, depth)
                if not wide and depth > 8:
                    want = np.minimum(want >> (depth - 8), 255)
                if wide:
                    got = out.view(np.uint16).reshape(h, row // 2)[:, :w * ch].reshape(h, w, ch)
                else:
                    got = out.reshape(h, row)[:, :w * ch].reshape(h, w, ch)
                assert np.array_equal(got[..., :3].astype(np.int64), want), (NAMES[code], w, h, depth, out_bits)
                if ch == 4:
                    assert np.all(got[..., 3] == (0xA5A5 if wide else 0xA5)), "fourth sample written"


def check_mono_and_names(lib):
    raw = np.array([[0x0ABC, 0x0123]], dtype=np.uint16)
    out = np.zeros(8, dtype=np.uint8)
    lib.Brisomatcam_deBayerV2(fourcc("MONO"), 2, 1, ptr(raw), ptr(out), 12, 24)
    assert list(out[:6]) == [0xAB, 0xAB, 0xAB, 0x12, 0x12, 0x12], list(out)
    untouched = np.full(8, 7, dtype=np.uint8)
    lib.Brisomatcam_deBayerV2(fourcc("MONO"), 2, 1, ptr(raw), ptr(untouched), 12, 8)
    assert np.all(untouched == 7)
    assert lib.Brisomatcam_get_PixelFormatName(12) == b"RAW12PACK"
    assert lib.Brisomatcam_get_PixelFormatName(20) is None


def main():
    lib = load(sys.argv[1])
    rng = np.random.default_rng(7)
    check_clarity(lib, rng)
    check_debayer(lib, rng)
    check_mono_and_names(lib)
    print("image exports: all checks passed")


if __name__ == "__main__":
    main()
