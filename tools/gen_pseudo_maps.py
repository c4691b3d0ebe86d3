#!/usr/bin/python3
"""Writes sdk/kernels/colour/pseudo_colour_data.cpp: the stops of the perceptual
colour maps as matplotlib (python3-matplotlib) publishes them."""
import os
import matplotlib._cm_listed as listed

MAPS = [("Magma", listed._magma_data), ("Inferno", listed._inferno_data), ("Plasma", listed._plasma_data),
        ("Viridis", listed._viridis_data), ("Cividis", listed._cividis_data), ("Twilight", listed._twilight_data),
        ("Turbo", listed._turbo_data)]

def literal(v):
    text = "%.8g" % v
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = []
    out.append("// The stops of the perceptual colour maps, as published with their names")
    out.append("// (written by tools/gen_pseudo_maps.py; do not edit).")
    out.append('#include "kernels/colour/pseudo_colour_data.h"')
    out.append("")
    out.append("namespace bcam {")
    out.append("")
    out.append("// clang-format off")
    out.append("// Three values (red, green, blue) per stop.")
    for name, data in MAPS:
        out.append("const float k%sStops[%d][3] = {" % (name, len(data)))
        for rgb in data:
            out.append("    {%s}," % ", ".join(literal(v) for v in rgb))
        out.append("};")
    out.append("// clang-format on")
    out.append("")
    out.append("}  // namespace bcam")
    with open(os.path.join(root, "sdk/kernels/colour/pseudo_colour_data.cpp"), "w") as f:
        f.write("\n".join(out) + "\n")

if __name__ == "__main__":
    main()
