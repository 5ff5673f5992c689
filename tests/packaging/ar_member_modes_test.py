#!/usr/bin/env python3
"""tools/ar_member_modes.py: every member of an archive gets the mode
100644 and no other byte changes, an odd-sized member's padding included;
a damaged archive fails with status 1 and a message with the offset, never
a Python trace-back, and is left as it was. Each archive is also read back
with binutils' ar, which must list the same members.

Usage: ar_member_modes_test.py TOOL
"""

import os
import subprocess
import sys
import tempfile

tool = sys.argv[1]


def member(name, data, mode):
    header = (name.ljust(16) + "1797800000".ljust(12) + "0".ljust(6) + "0".ljust(6)
              + mode.ljust(8) + str(len(data)).ljust(10) + "`\n").encode()
    return header + data + (b"\n" if len(data) % 2 else b"")


def archive(mode, modes_of_later=None):
    later = modes_of_later or mode
    return (b"!<arch>\n" + member("debian-binary", b"2.0\n", mode)
            + member("control.tar.gz", b"odd", later) + member("data.tar.gz", b"\0" * 6, later))


expected = archive("100644")
undamaged = {
    "made under umask 077": archive("100600"),
    "modes mixed": archive("100644", modes_of_later="100755"),
    "already right": expected,
}
damaged = {
    "not an archive": (b"PK\3\4" + expected[4:], "offset 0: not an ar archive"),
    "header cut short": (expected[:8 + 30], "offset 8: a member's header is cut short"),
    # The second member's header, after the magic, the first header and its 4 bytes.
    "header end damaged": (expected[:72 + 58] + b"\n\n" + expected[72 + 60:], "offset 72: a member's header"),
    "size not a number": (expected[:8 + 48] + b"12x45     " + expected[8 + 58:], "offset 56: the member's size"),
    "member past the end": (expected[:-3], "offset 136: the member runs 3 bytes past the end"),
}

failures = []
with tempfile.TemporaryDirectory() as work:
    path = os.path.join(work, "package.deb")
    for name, data in undamaged.items():
        with open(path, "wb") as file:
            file.write(data)
        run = subprocess.run([sys.executable, tool, path], capture_output=True, text=True)
        with open(path, "rb") as file:
            written = file.read()
        listing = subprocess.run(["ar", "t", path], capture_output=True, text=True).stdout.split()
        if run.returncode != 0:
            failures.append(f"{name}: status {run.returncode}: {run.stderr.strip()}")
        elif written != expected:
            failures.append(f"{name}: wrote {written!r}, expected {expected!r}")
        elif listing != ["debian-binary", "control.tar.gz", "data.tar.gz"]:
            failures.append(f"{name}: ar lists {listing}")
    for name, (data, message) in damaged.items():
        with open(path, "wb") as file:
            file.write(data)
        run = subprocess.run([sys.executable, tool, path], capture_output=True, text=True)
        with open(path, "rb") as file:
            written = file.read()
        if run.returncode != 1 or message not in run.stderr or "Traceback" in run.stderr:
            failures.append(f"{name}: status {run.returncode}, said {run.stderr.strip()!r}, "
                            f"expected status 1 and {message!r}")
        elif written != data:
            failures.append(f"{name}: changed the damaged archive")

cases = len(undamaged) + len(damaged)
for failure in failures:
    print("ar_member_modes:", failure, file=sys.stderr)
print(f"ar_member_modes: {cases - len(failures)} of {cases} cases as expected")
sys.exit(1 if failures else 0)
