#!/usr/bin/env python3
"""Writes the boss's pictures (assets/art/boss/*.svg): the ox from the emoji art, with more
bandages, sweat and dizzy stars for each stage of damage, and a knocked-out picture for the
finishing blow. Run from the repository root after `scripts/setup.sh` installed the emoji art."""
import os
import re

EMOJI = "node_modules/@twemoji/svg"
OUT = "assets/art/boss"


def body(code):
    with open(os.path.join(EMOJI, code + ".svg")) as f:
        svg = f.read()
    return re.sub(r"^<svg[^>]*>|</svg>\s*$", "", svg.strip())


def place(code, x, y, scale, rotate=0):
    return (f'<g transform="translate({x} {y}) rotate({rotate} 18 18) scale({scale})">'
            f"{body(code)}</g>")


OX = "1f402"
BANDAGE = "1fa79"
SWEAT = "1f4a6"
DIZZY = "1f4ab"
BOOM = "1f4a5"

# (file, overlays) — each overlay is (emoji, x, y, scale, rotation), in the ox's 36-unit box.
PICTURES = [
    ("boss_0.svg", []),
    ("boss_1.svg", [(BANDAGE, 15, 13, 0.35, 20)]),
    ("boss_2.svg", [(BANDAGE, 15, 13, 0.35, 20), (SWEAT, 7, 4, 0.3, 0)]),
    ("boss_3.svg", [(BANDAGE, 15, 13, 0.35, 20), (BANDAGE, 3, 12, 0.3, -35), (SWEAT, 7, 4, 0.3, 0),
                    (DIZZY, -1, 1, 0.38, 0)]),
    ("boss_beaten.svg", [(BANDAGE, 15, 13, 0.35, 20), (BANDAGE, 3, 12, 0.3, -35), (DIZZY, -1, 0, 0.45, 0),
                         (BOOM, 20, 2, 0.4, 0)]),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, overlays in PICTURES:
        parts = [place(OX, 0, 0, 1)] + [place(*o) for o in overlays]
        svg = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="-1 0 37 36">' + "".join(parts) + "</svg>\n"
        with open(os.path.join(OUT, name), "w") as f:
            f.write(svg)
        print(os.path.join(OUT, name))


if __name__ == "__main__":
    main()
