#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) points at, one field a line:
"target PATH" (the local base path) and "icon PATH,INDEX" when it names one.

Usage: read_lnk.py FILE.lnk
"""

import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
# The optional strings, in the order the file holds them.
STRINGS = [(0x4, "name"), (0x8, "relative"), (0x10, "directory"), (0x20, "arguments"), (0x40, "icon")]


def main(path):
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        sys.exit(f"read_lnk: {path}: not a shell link (no 76-byte header)")
    flags, icon_index = struct.unpack_from("<I", data, 20)[0], struct.unpack_from("<i", data, 56)[0]
    offset = 76
    if flags & HAS_ID_LIST:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if flags & HAS_LINK_INFO:
        info_size, _, _, _, base_offset = struct.unpack_from("<IIIII", data, offset)
        base = data[offset + base_offset:offset + info_size].split(b"\0", 1)[0]
        print("target", base.decode("mbcs" if sys.platform == "win32" else "latin-1"))
        offset += info_size
    for flag, name in STRINGS:
        if not flags & flag:
            continue
        count = struct.unpack_from("<H", data, offset)[0]
        width = 2 if flags & IS_UNICODE else 1
        text = data[offset + 2:offset + 2 + count * width].decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
        offset += 2 + count * width
        if name == "icon":
            print(f"icon {text},{icon_index}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: read_lnk.py FILE.lnk")
    main(sys.argv[1])
