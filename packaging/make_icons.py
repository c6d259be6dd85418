#!/usr/bin/env python3
"""Build step of both builds: turns the program's icon pictures (XPM, 16 colours of the
standard Windows palette) into the Windows .ico, in 16 colours with a transparency mask,
and into the PNGs of the desktop icon theme, so that each size is drawn once. Only the
standard library: the Windows cross build has no Qt.

Usage: make_icons.py <out-dir> <16x16.xpm> <32x32.xpm> <48x48.xpm>
Writes quorvel.ico (all three sizes) and quorvel-16.png, quorvel-32.png, quorvel-48.png.
"""
import os
import re
import struct
import sys
import zlib

SIZES = (16, 32, 48)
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
    if len(rows) != height or any(len(row) != width * per_pixel for row in rows):
        sys.exit(f"{path}: the rows do not make a {width}x{height} picture")
    try:
        return [[table[row[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)] for row in rows]
    except KeyError as error:
        sys.exit(f"{path}: pixel {error} is not in the colour table")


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


def ico(images):
    """ICONDIR, one entry a picture, then the pictures."""
    bodies = [icon_image(pixels) for pixels in images]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for pixels, body in zip(images, bodies):
        out += struct.pack("<BBBBHHII", len(pixels), len(pixels), 16, 0, 1, 4, len(body), offset)
        offset += len(body)
    return out + b"".join(bodies)


def png(pixels):
    """An 8-bit RGBA PNG; a transparent pixel is black with alpha 0."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for index in row:
            if index is None:
                raw += b"\0\0\0\0"
            else:
                c = PALETTE[index]
                raw += bytes([c >> 16, (c >> 8) & 0xFF, c & 0xFF, 0xFF])
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2 + len(SIZES):
        sys.exit("usage: make_icons.py <out-dir> <16x16.xpm> <32x32.xpm> <48x48.xpm>")
    out_dir = sys.argv[1]
    images = [read_xpm(path, size) for path, size in zip(sys.argv[2:], SIZES)]
    write(os.path.join(out_dir, "quorvel.ico"), ico(images))
    for size, pixels in zip(SIZES, images):
        write(os.path.join(out_dir, f"quorvel-{size}.png"), png(pixels))


if __name__ == "__main__":
    main()
