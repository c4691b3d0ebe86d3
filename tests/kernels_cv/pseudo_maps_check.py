#!/usr/bin/python3
"""Checks the perceptual pseudo-colour maps against matplotlib's maps of the
same names: every stop within one step (1/255) of the published stop, and
every 8-bit palette entry of a 256-stop map within one unit of the published
colour x 255. Input: lines "name stops" followed by that many lines of
"r g b" stop values, then 256 lines of "R G B" palette bytes. Exit 77 when
matplotlib is missing."""
import sys

try:
    import matplotlib
except ImportError:
    sys.exit(77)

NAMES = {"Magma": "magma", "Inferno": "inferno", "Plasma": "plasma", "Viridis": "viridis", "Cividis": "cividis",
         "Twilight": "twilight", "Twshifted": "twilight_shifted", "Turbo": "turbo"}


def main(path):
    lines = open(path).read().split("\n")
    at = 0
    failures = 0
    seen = 0
    while at < len(lines) and lines[at].strip():
        name, count = lines[at].split()
        count = int(count)
        stops = [list(map(float, l.split())) for l in lines[at + 1:at + 1 + count]]
        palette = [list(map(int, l.split())) for l in lines[at + 1 + count:at + 1 + count + 256]]
        at += 1 + count + 256
        colours = matplotlib.colormaps[NAMES[name]].colors
        if len(colours) != count:
            print("%s: %d stops, published %d" % (name, count, len(colours)))
            failures += 1
            continue
        for k, (ours, ref) in enumerate(zip(stops, colours)):
            if any(abs(a - b) > 1 / 255 for a, b in zip(ours, ref)):
                print("%s: stop %d is %s, published %s" % (name, k, ours, list(ref)))
                failures += 1
        if count == 256:
            for j, (ours, ref) in enumerate(zip(palette, colours)):
                if any(abs(a - b * 255) > 1 for a, b in zip(ours, ref)):
                    print("%s: entry %d is %s, published %s" % (name, j, ours, [v * 255 for v in ref]))
                    failures += 1
        seen += 1
    if seen != len(NAMES):
        print("%d maps read, %d expected" % (seen, len(NAMES)))
        failures += 1
    print("%d maps, %d failures" % (seen, failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(sys.argv[1])
