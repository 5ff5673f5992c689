#!/usr/bin/env python3
"""Writes each image of an .ico file as a PNG in the hicolor theme's layout.

Usage: ico_to_png.py ICON.ico OUTDIR NAME

OUTDIR/<W>x<H>/apps/NAME.png for every image the icon holds: PNG images as
they are stored, 32-bit bitmaps converted. The output depends only on the
icon, so two builds write the same bytes. A damaged icon fails with a message
that names the image and the byte offset.
"""

import os
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class IconError(Exception):
    pass


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_of_rgba(width, height, rows):
    """A PNG of 8-bit RGBA rows, top to bottom."""
    raw = b"".join(b"\x00" + row for row in rows)
    return (PNG_SIGNATURE
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


def png_size(data, where):
    if len(data) < 24 or data[12:16] != b"IHDR":
        raise IconError(f"{where}: the PNG image has no IHDR header")
    return struct.unpack(">II", data[16:24])


def bitmap_to_png(data, width, height, where):
    """A 32-bit bottom-up DIB with its AND mask, as the icon stores it."""
    if len(data) < 40:
        raise IconError(f"{where}: the bitmap header is cut off ({len(data)} of 40 bytes)")
    header_size, dib_width, dib_height, _, bit_count = struct.unpack("<IiiHH", data[:16])
    if header_size < 40:
        raise IconError(f"{where}: bitmap header of {header_size} bytes, expected at least 40")
    if dib_width != width or dib_height != 2 * height:
        raise IconError(f"{where}: the bitmap is {dib_width}x{dib_height // 2}, "
                        f"the directory says {width}x{height}")
    if bit_count != 32:
        raise IconError(f"{where}: {bit_count}-bit bitmap; only 32-bit bitmaps are supported")
    stride = width * 4
    pixels = data[header_size:header_size + stride * height]
    if len(pixels) < stride * height:
        raise IconError(f"{where}: the pixels are cut off ({len(pixels)} of {stride * height} bytes)")
    rows = []
    for y in range(height - 1, -1, -1):
        bgra = pixels[y * stride:(y + 1) * stride]
        rgba = bytearray(bgra)
        rgba[0::4], rgba[2::4] = bgra[2::4], bgra[0::4]
        rows.append(bytes(rgba))
    return png_of_rgba(width, height, rows)


def icon_images(icon, path):
    """(width, height, PNG bytes) for each image of the icon, in file order."""
    if len(icon) < 6:
        raise IconError(f"{path}: {len(icon)} bytes, too short for an icon directory")
    reserved, kind, count = struct.unpack("<HHH", icon[:6])
    if reserved != 0 or kind != 1:
        raise IconError(f"{path}: not an icon (reserved {reserved}, type {kind} at offset 0)")
    if count == 0:
        raise IconError(f"{path}: the icon holds no image")
    if len(icon) < 6 + 16 * count:
        raise IconError(f"{path}: the directory of {count} images is cut off at byte {len(icon)}")
    images = []
    for index in range(count):
        entry = 6 + 16 * index
        width, height = icon[entry] or 256, icon[entry + 1] or 256
        size, offset = struct.unpack("<II", icon[entry + 8:entry + 16])
        where = f"{path}: image {index + 1} ({width}x{height}, directory entry at offset {entry})"
        if offset + size > len(icon):
            raise IconError(f"{where}: its data at offsets {offset}..{offset + size} "
                            f"lies past the end of the file ({len(icon)} bytes)")
        data = icon[offset:offset + size]
        if data.startswith(PNG_SIGNATURE):
            if png_size(data, where) != (width, height):
                raise IconError(f"{where}: the PNG image is {'x'.join(map(str, png_size(data, where)))}")
            images.append((width, height, data))
        else:
            images.append((width, height, bitmap_to_png(data, width, height, where)))
    return images


def main(argv):
    if len(argv) != 4:
        print(f"usage: {argv[0]} ICON.ico OUTDIR NAME", file=sys.stderr)
        return 2
    path, outdir, name = argv[1:]
    try:
        with open(path, "rb") as file:
            icon = file.read()
        images = icon_images(icon, path)
    except (OSError, IconError) as error:
        print(f"ico_to_png: {error}", file=sys.stderr)
        return 1
    sizes = [(width, height) for width, height, _ in images]
    if len(set(sizes)) != len(sizes):
        print(f"ico_to_png: {path}: two images of one size; the theme takes one per size", file=sys.stderr)
        return 1
    for width, height, png in images:
        folder = os.path.join(outdir, f"{width}x{height}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"{name}.png"), "wb") as file:
            file.write(png)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
