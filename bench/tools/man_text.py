#!/usr/bin/env python3
"""Renders the Russian man pages into one plain-prose text for the checker.

Every regular page file under MAN_ROOT (links and ".so" redirections are
copies of other pages and are left out) is rendered with
`groff -k -t -Tutf8 -mandoc -P-cbou` (no overstrike, bold or underline codes),
in file-name order. The result is cleaned so that the checker sees plain
prose, with none of the characters its reader and tokenizer treat as mark-up:

- "<" at the start of a line (a reference line) becomes a blank;
- "[", "]", "{", "}", "^", "«", "»", "©", "®", "‰", "ª", "º", "|", "~" and
  U+0000 become blanks;
- any overstrike left ("x" BACKSPACE "x") is reduced to its last character,
  and every other control character but LF becomes a blank (a tab would
  otherwise glue two words into one token);
- "ё" becomes "е" and "Ё" becomes "Е", so that the checker has words to find.

The text is written as UTF-8 without a byte-order mark, LF after every line.

Usage: man_text.py MAN_ROOT OUT_1X OUT_BIG [--big-bytes N] [--expect-bytes MIN MAX]
OUT_BIG repeats the whole text until it holds at least N bytes (200,000,000).
"""

import argparse
import gzip
import os
import re
import subprocess
import sys

MARKUP = "[]{}^«»©®‰ªº|~\x00"
MARKUP_TABLE = {ord(c): " " for c in MARKUP}
MARKUP_TABLE.update({ord("ё"): "е", ord("Ё"): "Е"})
OVERSTRIKE = re.compile(r".\x08")
SGR = re.compile(r"\x1b\[[0-9;]*m")
CONTROL = re.compile(r"[\x00-\x09\x0b-\x1f\x7f-\x9f]")

GROFF = ["groff", "-k", "-t", "-Tutf8", "-mandoc", "-P-cbou"]


def page_files(root):
    pages = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            if not os.path.islink(path) and os.path.isfile(path):
                pages.append(path)
    return pages


def read_page(path):
    with open(path, "rb") as f:
        data = f.read()
    if path.endswith(".gz"):
        data = gzip.decompress(data)
    return data


def is_redirection(source):
    """A page whose only request is ".so other-page" renders another file."""
    lines = [l for l in source.splitlines() if l.strip() and not l.startswith(b".\\\"")]
    return len(lines) == 1 and lines[0].startswith(b".so ")


def render(source, root):
    # ".so" inside a page names files relative to the top of the man tree.
    result = subprocess.run(GROFF, input=source, cwd=root,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if result.returncode != 0:
        raise RuntimeError(f"groff exit status {result.returncode}")
    return result.stdout.decode("utf-8", "replace")


def clean(text):
    text = SGR.sub("", text)
    while "\x08" in text:
        reduced = OVERSTRIKE.sub("", text)
        if reduced == text:  # a backspace at the very start of the text
            reduced = text.replace("\x08", "")
        text = reduced
    text = text.translate(MARKUP_TABLE)
    text = text.replace("\r\n", "\n")
    text = CONTROL.sub(" ", text)
    return "\n".join(" " + line[1:] if line.startswith("<") else line
                     for line in text.split("\n"))


def check_clean(text):
    bad = sorted({c for c in text if c in MARKUP or c in "ёЁ" or
                  (CONTROL.match(c) is not None)})
    if bad:
        raise RuntimeError(f"characters left after cleaning: {[hex(ord(c)) for c in bad]}")
    if any(line.startswith("<") for line in text.split("\n")):
        raise RuntimeError("a line still starts with <")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("man_root")
    ap.add_argument("out_1x")
    ap.add_argument("out_big")
    ap.add_argument("--big-bytes", type=int, default=200_000_000)
    ap.add_argument("--expect-bytes", nargs=2, type=int, metavar=("MIN", "MAX"))
    args = ap.parse_args()

    parts = []
    rendered = skipped = failed = 0
    for path in page_files(args.man_root):
        source = read_page(path)
        if is_redirection(source):
            skipped += 1
            continue
        try:
            parts.append(clean(render(source, args.man_root)))
            rendered += 1
        except RuntimeError as error:
            print(f"man_text: {path}: {error}", file=sys.stderr)
            failed += 1
    text = "".join(p if p.endswith("\n") else p + "\n" for p in parts)
    check_clean(text)
    data = text.encode("utf-8")

    tmp = args.out_1x + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, args.out_1x)

    copies = max(1, -(-args.big_bytes // len(data)))
    tmp = args.out_big + ".tmp"
    with open(tmp, "wb") as f:
        for _ in range(copies):
            f.write(data)
    os.replace(tmp, args.out_big)

    print(f"pages rendered {rendered}, redirections left out {skipped}, failed {failed}; "
          f"one copy {len(data)} bytes, {text.count(chr(10))} lines; "
          f"big text {copies} copies, {copies * len(data)} bytes")
    if failed:
        return 1
    if args.expect_bytes and not args.expect_bytes[0] <= len(data) <= args.expect_bytes[1]:
        print(f"man_text: one copy has {len(data)} bytes, expected {args.expect_bytes}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
