#!/usr/bin/env python3
"""Lists everything under a folder, one line per entry, for bench/compare.

Usage: tree_manifest.py FOLDER

Each line: type, permission bits, size, content and path relative to FOLDER,
separated by tabs, in byte order of the paths:

  f  0644  1234  <sha256 of the bytes>  name.txt
  d  0700  -     -                      sub
  l  0777  -     -> <link target>       link.txt

Times, owners and link counts are left out: two runs of the same program at
different moments differ in them without any difference in what they wrote.
A path's bytes that are not printable ASCII or UTF-8 are shown as \\xNN, and
a tab, a line feed and a backslash as \\t, \\n and \\\\, so that every entry
stays on one line.
"""

import hashlib
import os
import stat
import sys


def shown(raw: bytes) -> str:
    out = []
    for ch in raw.decode("utf-8", errors="surrogateescape"):
        code = ord(ch)
        if ch in "\\\t\n":
            out.append({"\\": "\\\\", "\t": "\\t", "\n": "\\n"}[ch])
        elif 0xDC80 <= code <= 0xDCFF:  # a byte that is not UTF-8
            out.append("\\x%02x" % (code - 0xDC00))
        elif code < 0x20 or code == 0x7F:
            out.append("\\x%02x" % code)
        else:
            out.append(ch)
    return "".join(out)


def digest(path: bytes) -> str:
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def entries(top: bytes):
    for folder, dirs, files in os.walk(top):
        for name in dirs + files:
            full = os.path.join(folder, name)
            yield os.path.relpath(full, top), full


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    top = os.fsencode(sys.argv[1])
    lines = []
    for rel, full in entries(top):
        info = os.lstat(full)
        mode = "%04o" % stat.S_IMODE(info.st_mode)
        if stat.S_ISLNK(info.st_mode):
            row = ("l", mode, "-", "-> " + shown(os.readlink(full)))
        elif stat.S_ISDIR(info.st_mode):
            row = ("d", mode, "-", "-")
        elif stat.S_ISREG(info.st_mode):
            row = ("f", mode, str(info.st_size), digest(full))
        else:
            row = ("o", mode, "-", "-")  # fifo, socket, device
        lines.append((rel, row))
    lines.sort()
    out = sys.stdout
    for rel, row in lines:
        out.write("\t".join(row + (shown(rel),)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
