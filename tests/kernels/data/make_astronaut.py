#!/usr/bin/python3
"""Writes astronaut.ppm: the skimage sample photograph reduced to 256 x 256
by 2 x 2 means (Debian package python3-skimage, only needed to regenerate)."""
import os
import numpy as np
from skimage import data

img = data.astronaut().astype(np.uint32)
small = ((img[0::2, 0::2] + img[1::2, 0::2] + img[0::2, 1::2] + img[1::2, 1::2] + 2) // 4).astype(np.uint8)
h, w, _ = small.shape
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "astronaut.ppm")
with open(out, "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h))
    f.write(small.tobytes())
