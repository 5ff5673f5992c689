#!/usr/bin/env python3
"""Gives every member of an ar archive, such as a .deb, the mode 100644.

Usage: ar_member_modes.py ARCHIVE...

cpack writes each member's mode as the files it packed had them, so a .deb
made under the umask 077 says 100600 where one made under 022 says 100644;
dpkg-deb writes 100644 whatever the umask. The archive is changed in place
and nothing else in it moves. A damaged archive fails with a message that
names the file and the byte offset, and is left as it was.
"""

import sys

MAGIC = b"!<arch>\n"
HEADER_SIZE = 60
MODE = slice(40, 48)
SIZE = slice(48, 58)
HEADER_END = b"`\n"
MEMBER_MODE = b"100644".ljust(MODE.stop - MODE.start)


class ArchiveError(Exception):
    pass


def member_modes_set(data):
    """The archive with every member's mode set; ArchiveError where it is damaged."""
    if not data.startswith(MAGIC):
        raise ArchiveError("offset 0: not an ar archive")
    out = bytearray(data)
    offset = len(MAGIC)
    while offset < len(data):
        header = data[offset:offset + HEADER_SIZE]
        if len(header) < HEADER_SIZE or header[-2:] != HEADER_END:
            raise ArchiveError(f"offset {offset}: a member's header is cut short or damaged")
        size = header[SIZE].decode("ascii", "replace").strip()
        if not size.isdigit():
            raise ArchiveError(f"offset {offset + SIZE.start}: the member's size is \"{size}\", not a number")
        end = offset + HEADER_SIZE + int(size)
        if end > len(data):
            raise ArchiveError(f"offset {offset}: the member runs {end - len(data)} bytes past the end")
        out[offset + MODE.start:offset + MODE.stop] = MEMBER_MODE
        # Members start on even offsets.
        offset = end + (end & 1)
    return bytes(out)


def main(paths):
    if not paths:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    for path in paths:
        try:
            with open(path, "rb") as archive:
                data = archive.read()
            fixed = member_modes_set(data)
        except (OSError, ArchiveError) as error:
            print(f"ar_member_modes.py: {path}: {error}", file=sys.stderr)
            return 1
        if fixed != data:
            with open(path, "wb") as archive:
                archive.write(fixed)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
