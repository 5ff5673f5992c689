"""Writes an .ico file: the 256 image as its PNG file, every smaller one as a 32-bit DIB with an AND mask.

Usage: pack_ico.py WORKDIR OUT SIZE...; WORKDIR holds SIZE.png and SIZE.rgba (raw 8-bit RGBA) per size.
"""
import struct
import sys


def dib(size, rgba):
    """A BITMAPINFOHEADER, bottom-up BGRA pixels, then the mask (1 = transparent), rows padded to 32 bits."""
    if len(rgba) != size * size * 4:
        sys.exit(f"pack_ico: {size}.rgba holds {len(rgba)} bytes, expected {size * size * 4}")
    mask_stride = (size + 31) // 32 * 4
    xor_size, and_size = size * size * 4, mask_stride * size
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, xor_size + and_size, 0, 0, 0, 0)
    pixels, mask = bytearray(), bytearray()
    for y in reversed(range(size)):
        row = rgba[y * size * 4:(y + 1) * size * 4]
        bits = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
            if a < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + mask


def main():
    work, out, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
    images = []
    for size in sizes:
        if size == 256:
            with open(f"{work}/{size}.png", "rb") as f:
                images.append(f.read())
        else:
            with open(f"{work}/{size}.rgba", "rb") as f:
                images.append(dib(size, f.read()))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in zip(sizes, images):
        side = 0 if size == 256 else size  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(directory + b"".join(images))


main()
