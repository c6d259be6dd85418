#!/usr/bin/env python3
"""Build step of the Windows build, which has no Qt: turns the window's own icon pictures
(XPM) into the Windows .ico, in 16 colours with a transparency mask, byte for byte as
make_icons does on Linux.

Usage: make_ico.py <out.ico> <16x16.xpm> <32x32.xpm>
"""
import re
import struct
import sys

# The 16 colours of the standard Windows palette, in its order.
PALETTE = [0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]


def read_xpm(path, expected):
    """The picture as rows of palette indices, None for a transparent pixel."""
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
    width, height, colours, per_pixel = (int(v) for v in strings[0].split()[:4])
    if (width, height) != (expected, expected):
        sys.exit(f"{path} is not a {expected}x{expected} XPM picture")
    table = {}
    for line in strings[1:1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        value = rest[rest.index("c") + 1]
        if value.lower() == "none":
            table[key] = None
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value) and int(value[1:], 16) in PALETTE:
            table[key] = PALETTE.index(int(value[1:], 16))
        else:
            sys.exit(f"{path}: colour {value} is not one of the 16 colours")
    rows = strings[1 + colours:1 + colours + height]
    return [[table[row[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)] for row in rows]


def icon_image(pixels):
    """BITMAPINFOHEADER, palette, 4-bit colour rows and 1-bit mask rows, bottom-up and
    padded to 4 bytes."""
    size = len(pixels)
    colour_row = (size // 2 + 3) & ~3
    mask_row = ((size + 7) // 8 + 3) & ~3
    out = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, (colour_row + mask_row) * size, 0, 0, 16, 0)
    for c in PALETTE:
        out += bytes([c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0])
    colours = bytearray()
    mask = bytearray()
    for row in reversed(pixels):
        colour_line = bytearray(colour_row)
        mask_line = bytearray(mask_row)
        for x, index in enumerate(row):
            if index is None:
                mask_line[x // 8] |= 0x80 >> (x % 8)
                index = 0
            colour_line[x // 2] |= index if x % 2 else index << 4
        colours += colour_line
        mask += mask_line
    return out + bytes(colours) + bytes(mask)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_ico.py <out.ico> <16x16.xpm> <32x32.xpm>")
    images = [read_xpm(sys.argv[2], 16), read_xpm(sys.argv[3], 32)]
    bodies = [icon_image(p) for p in images]
    ico = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for pixels, body in zip(images, bodies):
        ico += struct.pack("<BBBBHHII", len(pixels), len(pixels), 16, 0, 1, 4, len(body), offset)
        offset += len(body)
    with open(sys.argv[1], "wb") as f:
        f.write(ico + b"".join(bodies))


if __name__ == "__main__":
    main()
