#!/usr/bin/python3
"""Writes the colour photographs that python3-skimage ships as binary PPM
files (8-bit RGB) into the folder given, one per name, for the demosaic
quality program."""
import sys

import numpy as np
from skimage import data

NAMES = ["astronaut", "chelsea", "coffee", "rocket", "hubble_deep_field", "immunohistochemistry", "retina",
         "colorwheel", "stereo_motorcycle"]


def main(folder):
    for name in NAMES:
        image = getattr(data, name)()
        if name == "stereo_motorcycle":
            image = image[0]  # the left view of the pair
        image = np.ascontiguousarray(image[:, :, :3], dtype=np.uint8)
        h, w = image.shape[:2]
        with open(f"{folder}/{name}.ppm", "wb") as f:
            f.write(b"P6 %d %d 255\n" % (w, h))
            f.write(image.tobytes())


if __name__ == "__main__":
    main(sys.argv[1])
