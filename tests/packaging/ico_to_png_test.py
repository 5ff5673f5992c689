#!/usr/bin/env python3
"""tools/ico_to_png.py on damaged icons: each fails with status 1 and a
message that says what is wrong and where, never a Python trace-back, and
writes no icon. An undamaged one of both kinds of image is extracted whole.

Usage: ico_to_png_test.py TOOL
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

tool = sys.argv[1]


def png(width, height):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data
                                + struct.pack(">I", zlib.crc32(kind + data)))
    rows = b"".join(b"\0" + b"\x10\x20\x30\xff" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def bitmap(width, height, bits=32):
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, bits, 0, 0, 0, 0, 0, 0)
    # Bottom row first: red at the bottom, blue above it.
    pixels = b"".join((b"\x00\x00\xff\xff" if y == 0 else b"\xff\x00\x00\xff") * width
                      for y in range(height))
    mask = b"\0" * (((width + 31) // 32) * 4 * height)
    return header + pixels + mask


def icon(*images, entry_sizes=None):
    """An .ico of (width, height, data) images, laid out as a writer would."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for index, (width, height, data) in enumerate(images):
        size = entry_sizes[index] if entry_sizes else len(data)
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, size, offset)
        offset += len(data)
    return out + b"".join(data for _, _, data in images)


good = icon((2, 2, bitmap(2, 2)), (256, 256, png(256, 256)))
damaged = {
    "empty file": (b"", "too short"),
    "a cursor, not an icon": (struct.pack("<HHH", 0, 2, 1), "not an icon"),
    "no image": (struct.pack("<HHH", 0, 1, 0), "holds no image"),
    "directory cut off": (good[:20], "cut off at byte 20"),
    "image data past the end": (good[:-10], "past the end of the file"),
    "24-bit bitmap": (icon((2, 2, bitmap(2, 2, bits=24))), "24-bit bitmap"),
    "bitmap of another size": (icon((4, 4, bitmap(2, 2))), "the bitmap is 2x2"),
    "pixels cut in the first row": (icon((2, 2, bitmap(2, 2)[:44])), "pixels are cut off (4 of 16 bytes)"),
    "pixels cut in the last row": (icon((2, 2, bitmap(2, 2)[:55])), "pixels are cut off (15 of 16 bytes)"),
    "PNG of another size": (icon((32, 32, png(16, 16))), "PNG image is 16x16"),
    "two images of one size": (icon((2, 2, bitmap(2, 2)), (2, 2, bitmap(2, 2))), "two images of one size"),
}

failures = []
with tempfile.TemporaryDirectory() as work:
    for name, (data, expected) in damaged.items():
        path = os.path.join(work, "damaged.ico")
        out = os.path.join(work, "out-" + name.replace(" ", "-"))
        with open(path, "wb") as file:
            file.write(data)
        run = subprocess.run([sys.executable, tool, path, out, "app"], capture_output=True, text=True)
        if run.returncode != 1 or expected not in run.stderr or "Traceback" in run.stderr:
            failures.append(f"{name}: status {run.returncode}, said {run.stderr.strip()!r}, "
                            f"expected status 1 and {expected!r}")
        elif os.path.exists(out):
            failures.append(f"{name}: wrote {out} although the icon is damaged")

    path = os.path.join(work, "good.ico")
    with open(path, "wb") as file:
        file.write(good)
    out = os.path.join(work, "theme")
    run = subprocess.run([sys.executable, tool, path, out, "app"], capture_output=True, text=True)
    if run.returncode != 0:
        failures.append(f"undamaged icon: status {run.returncode}: {run.stderr.strip()}")
    else:
        with open(os.path.join(out, "256x256", "apps", "app.png"), "rb") as file:
            if file.read() != png(256, 256):
                failures.append("the 256 PNG is not stored as the icon holds it")
        with open(os.path.join(out, "2x2", "apps", "app.png"), "rb") as file:
            written = file.read()
        # The rows, top to bottom, after the filter byte: blue above red, as RGBA.
        idat = written[written.index(b"IDAT") + 4:written.index(b"IEND") - 8]
        rows = zlib.decompress(idat)
        if rows != b"\0" + b"\x00\x00\xff\xff" * 2 + b"\0" + b"\xff\x00\x00\xff" * 2:
            failures.append(f"the 2x2 bitmap became the rows {rows!r}")

for failure in failures:
    print("ico_to_png:", failure, file=sys.stderr)
print(f"ico_to_png: {len(damaged) + 1 - len(failures)} of {len(damaged) + 1} cases as expected")
sys.exit(1 if failures else 0)
