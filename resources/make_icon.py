#!/usr/bin/env python3
"""Draws setup.ico: an open box with an arrow pointing into it, at 16x16 and
32x32, as 32-bit images with an AND mask. Run it again only to change the icon;
the build uses the committed setup.ico."""
import struct
import sys

BOX = (0x2E, 0x5C, 0xA8, 0xFF)    # blue, as RGBA
ARROW = (0xF2, 0x9A, 0x1E, 0xFF)  # orange
CLEAR = (0, 0, 0, 0)


def pixel(x, y, size):
    """Colour of pixel (x, y), y counted from the top, on a 16-unit grid."""
    u, v = x * 16 / size, y * 16 / size
    in_box = 2 <= u < 14 and 8 <= v < 15
    box_edge = in_box and (u < 3 or u >= 13 or v >= 14 or v < 9)
    shaft = 6.5 <= u < 9.5 and 1 <= v < 7
    head = 7 <= v < 11 and abs(u - 8) < (11 - v) * 1.1
    if shaft or head:
        return ARROW
    if box_edge:
        return BOX
    if in_box:
        return tuple(c // 2 + 100 for c in BOX[:3]) + (0xFF,)
    return CLEAR


def image(size):
    rows = []
    for y in reversed(range(size)):  # bitmaps are stored bottom-up
        rows.append(b"".join(bytes((b, g, r, a)) for r, g, b, a in
                             (pixel(x, y, size) for x in range(size))))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(mask_stride)
        for x in range(size):
            if pixel(x, y, size)[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         size * size * 4 + len(mask), 0, 0, 0, 0)
    return header + b"".join(rows) + bytes(mask)


def icon(sizes):
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "setup.ico"
    with open(target, "wb") as f:
        f.write(icon([16, 32]))
