#!/usr/bin/env python3
"""Builds the texts the homograph model learns from: the TUNE part of bench/eval and
more Russian text from Debian packages that writes "ё" consistently.

The extra sources are read from their .deb files (apt-get download) with the extractors
of bench/eval/texts.py, and kept file by file: a file (a man page, a help page, a .mo
catalogue) that writes any check word of texts.py with "е" does not write "ё"
consistently and is left out whole, so that a careless page teaches no "все" for "всё".
A line that the HELD-OUT part of bench/eval also has is left out as well, so that the
model never sees a line it is measured on; and a long file without any "ё". thunderbird-l10n-ru is not used: its strings
are mostly those of firefox-esr-l10n-ru, a HELD-OUT source.

Writes OUT/NAME.txt for every extra source and OUT/sources.json (packages, versions,
files kept and dropped). The TUNE texts themselves are read from EVAL/truth.

Usage: corpus.py EVAL OUT DEBS   (EVAL: bench/data/eval as bench/eval/run leaves it)
       corpus.py --packages
"""

import json
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "eval"))
import texts  # noqa: E402  (bench/eval/texts.py: fetching and extracting)

# (name, packages, kind, path prefixes inside the packages)
EXTRA_SOURCES = [
    ("libreoffice-help-ru", ["libreoffice-help-ru"], "html", ["usr/share/libreoffice/help/ru/"]),
    ("libreoffice-l10n-ru", ["libreoffice-l10n-ru"], "mo",
     ["usr/lib/libreoffice/program/resource/ru/LC_MESSAGES/"]),
    ("manpages-ru-dev", ["manpages-ru-dev"], "man", ["usr/share/man/ru/"]),
    ("ubuntu-packaging-guide-ru", ["ubuntu-packaging-guide-html-ru"], "html",
     ["usr/share/doc/ubuntu-packaging-guide-html-ru/"]),
    # Fails the check of texts.py as a whole; a few of its files write "ё" throughout, and
    # they are everyday language, which the documentation has little of.
    ("fortunes-ru", ["fortunes-ru"], "plain", ["usr/share/games/fortunes/ru/"]),
]
# A file this long without a single "ё" is written without it.
MIN_CHARS_WITHOUT_YO = 3000

WORD = re.compile(r"[а-яё]+")
E_SPELLINGS = {w.translate(texts.BLANK): w for w in texts.CHECK_WORDS}
# The homographs themselves written with "е" where only the "ё" word can stand: after a
# preposition of the prepositional case, and in the commonest set phrases.
CARELESS = re.compile(r"(?<![а-яё])(?:(?:о|об|обо|в|во|на|при)\s+(?:нем|чем|всем)"
                      r"|все\s+(?:равно|еще|ещё))(?![а-яё])")


def consistent(lines):
    """No check word and no homograph written with "е" where the writer meant "ё"."""
    text = "\n".join(lines).lower()
    if len(text) >= MIN_CHARS_WITHOUT_YO and "ё" not in text:
        return False
    if CARELESS.search(text):
        return False
    return not any(word in E_SPELLINGS for word in WORD.findall(text))


def file_lines(kind, path, data):
    return [texts.clean_line(l) for l in texts.EXTRACTORS[kind]([(path, data)])]


def held_out_keys(eval_dir):
    manifest = json.load(open(os.path.join(eval_dir, "manifest.json"), encoding="utf-8"))
    keys = set()
    for source in manifest["sources"]:
        if source["part"] == texts.HELD_OUT and source.get("scored"):
            with open(os.path.join(eval_dir, "truth", source["name"] + ".txt"), encoding="utf-8") as f:
                keys.update(texts.key_of(l) for l in f)
    return keys


def main():
    if sys.argv[1:] == ["--packages"]:
        print("\n".join(sorted({p for _, pkgs, _, _ in EXTRA_SOURCES for p in pkgs})))
        return
    if len(sys.argv) != 4:
        raise SystemExit("usage: corpus.py EVAL OUT DEBS | corpus.py --packages")
    eval_dir, out_dir, debs_dir = sys.argv[1:]
    packages = sorted({p for _, pkgs, _, _ in EXTRA_SOURCES for p in pkgs})
    versions = texts.candidate_versions(packages)
    debs = texts.fetch_debs(debs_dir, versions)
    seen = held_out_keys(eval_dir)
    os.makedirs(out_dir, exist_ok=True)
    report = []
    for name, pkgs, kind, prefixes in EXTRA_SOURCES:
        texts.say(f"extracting {name}")
        kept, dropped, lines = 0, 0, []
        for package in pkgs:
            for path, data in texts.deb_members(debs[package], prefixes):
                own = file_lines(kind, path, data)
                if not any(l.strip() for l in own):
                    continue
                if consistent(own):
                    kept += 1
                    lines.extend(own)
                else:
                    dropped += 1
        lines = texts.unique_lines(lines, seen)
        texts.write_text(os.path.join(out_dir, name + ".txt"), lines)
        size = len("\n".join(lines).encode())
        report.append({"name": name, "packages": {p: versions[p] for p in pkgs},
                       "files_kept": kept, "files_dropped": dropped, "bytes": size})
        texts.say(f"{name}: {kept} files kept, {dropped} dropped, {size / 1e6:.2f} MB")
    with open(os.path.join(out_dir, "sources.json"), "w", encoding="utf-8") as f:
        json.dump(report, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
