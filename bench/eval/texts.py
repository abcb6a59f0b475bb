#!/usr/bin/env python3
"""Builds the evaluation texts for the quality of the restored "ё".

Each source is Russian text from one or more Debian packages (documentation,
man pages, translations). The packages are fetched with `apt-get download`
(not installed: installing the documentation would pull in the programs it
documents) and read straight from the .deb. Every source is turned into plain
text, its repeated lines kept once, and checked for a consistent "ё": a source
that writes the check words (below) with "е" more than rarely cannot serve as
the truth, and is dropped.

The sources are split once and for all into a TUNE part, on which the next
changes may be tuned, and a HELD-OUT part, which only measures. The split is
by whole sources and is written down in SOURCES: never move a source between
parts to improve a figure.

For each kept source it writes
  OUT/truth/NAME.txt    the text as the source writes it (the truth)
  OUT/blank/NAME.txt    the same text with "ё" -> "е" and "Ё" -> "Е"
  OUT/manifest.json     the parts, sizes, packages and consistency figures
  OUT/consistency.md    the consistency figures of every source, as a table
A line seen in an earlier kept source (TUNE first, then HELD-OUT) is left out
of a later one, so that no line of the HELD-OUT part is also a TUNE line.

Usage: texts.py OUT DEBS    (DEBS: the folder that keeps the downloaded .debs)
       texts.py --packages  (prints the packages the sources are read from)
"""

import collections
import gzip
import html.parser
import io
import json
import os
import re
import struct
import subprocess
import sys
import tarfile
import zipfile

TUNE = "TUNE"
HELD_OUT = "HELD-OUT"
SPARE = "spare"          # built and checked, not scored: room to grow the parts
CANDIDATE = "candidate"  # built and checked; expected to fail the check

# (name, part, packages, kind, path prefixes inside the packages)
SOURCES = [
    ("manpages-ru", TUNE, ["manpages-ru"], "man", ["usr/share/man/ru/"]),
    ("gimp-help-ru", TUNE, ["gimp-help-ru"], "html", ["usr/share/gimp/2.0/help/ru/"]),
    ("debian-faq-ru", TUNE, ["debian-faq-ru"], "html", ["usr/share/doc/debian/FAQ/ru/"]),
    ("maint-guide-ru", TUNE, ["maint-guide-ru"], "html", ["usr/share/doc/maint-guide-ru/html/"]),
    ("po-debian", TUNE,
     ["apt", "libapt-pkg6.0", "dpkg", "libdpkg-perl", "debconf-i18n", "adduser", "aptitude-common"],
     "mo", ["usr/share/locale/ru/LC_MESSAGES/"]),
    ("firefox-esr-l10n-ru", HELD_OUT, ["firefox-esr-l10n-ru"], "xpi", ["usr/lib/firefox-esr/"]),
    ("developers-reference-ru", HELD_OUT, ["developers-reference-ru"], "html",
     ["usr/share/developers-reference/ru/"]),
    ("installation-guide-ru", HELD_OUT, ["installation-guide-amd64"], "html",
     ["usr/share/doc/installation-guide-amd64/ru/"]),
    ("po-postgres", HELD_OUT, ["postgresql-15", "postgresql-client-15", "libpq5"],
     "mo", ["usr/share/locale/ru/LC_MESSAGES/"]),
    ("libreoffice-help-ru", SPARE, ["libreoffice-help-ru"], "html", ["usr/share/libreoffice/help/ru/"]),
    ("manpages-ru-dev", SPARE, ["manpages-ru-dev"], "man", ["usr/share/man/ru/"]),
    ("thunderbird-l10n-ru", SPARE, ["thunderbird-l10n-ru"], "xpi", ["usr/lib/thunderbird/"]),
    ("po-gnu", CANDIDATE,
     ["coreutils", "bash", "tar", "grep", "sed", "findutils", "diffutils", "make", "wget",
      "gettext", "gettext-base", "binutils-common", "libc-l10n"],
     "mo", ["usr/share/locale/ru/LC_MESSAGES/"]),
    ("aptitude-doc-ru", CANDIDATE, ["aptitude-doc-ru"], "html", ["usr/share/doc/aptitude/html/ru/"]),
    ("doublecmd-help-ru", CANDIDATE, ["doublecmd-help-ru"], "html", ["usr/share/doublecmd/doc/ru/"]),
    ("debian-handbook-ru", CANDIDATE, ["debian-handbook"], "html",
     ["usr/share/doc/debian-handbook/html/ru-RU/"]),
    ("fortunes-ru", CANDIDATE, ["fortunes-ru"], "plain", ["usr/share/games/fortunes/ru/"]),
]

# Words whose "е" spelling is no other word (or a rare one), so that a source
# that writes them with "е" does not write "ё" consistently. "всё", "чём",
# "найдён" and the like are left out: "все", "чем", "найден" are words too.
CHECK_WORDS = ["ещё", "её", "идёт", "объём", "отчёт", "учёт", "счёт", "приём", "своё", "моё",
               "даёт", "берёт", "живёт", "ждёт", "пришёл", "нашёл", "вошёл", "ушёл",
               "подошёл", "произошёл"]
MIN_SHARE = 0.95   # of "ещё" and of all check words together
MIN_ESHCHE = 10    # occurrences of "ещё"/"еще" at least
MIN_CHECK = 30     # occurrences of all check words at least

BLANK = str.maketrans({"ё": "е", "Ё": "Е"})
CONTROL = re.compile(r"[\x00-\x08\x0b-\x1f\x7f-\x9f]")
SPACES = re.compile(r"\s+")
WORD = re.compile(r"[а-яё]+")

LONG_RUN = re.compile(r"([ \u2500-\u257f])\1{8,}")
GROFF = ["groff", "-k", "-t", "-Tutf8", "-mandoc", "-P-cbou",
         # One line per paragraph and no hyphenation: no word is cut at a line end.
         "-rLL=2000n", "-rHY=0"]


def say(message):
    print(f"texts.py: {message}", file=sys.stderr, flush=True)


# ---------------------------------------------------------------- packages
def candidate_versions(packages):
    """The version apt would fetch of each package (apt-cache show)."""
    out = subprocess.run(["apt-cache", "show", "--no-all-versions", *packages],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    versions = {}
    name = None
    for line in out.stdout.splitlines():
        if line.startswith("Package: "):
            name = line.split(": ", 1)[1].strip()
        elif line.startswith("Version: ") and name and name not in versions:
            versions[name] = line.split(": ", 1)[1].strip()
    missing = [p for p in packages if p not in versions]
    if missing:
        raise SystemExit(f"texts.py: apt knows no package {', '.join(missing)} "
                         "(run apt-get update first)")
    return versions


def deb_fields(path):
    out = subprocess.run(["dpkg-deb", "-f", path, "Package", "Version"],
                         stdout=subprocess.PIPE, text=True, check=True).stdout
    fields = dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)
    return fields.get("Package"), fields.get("Version")


def fetch_debs(debs_dir, versions):
    """Path of each package's .deb of the wanted version, downloaded when missing."""
    os.makedirs(debs_dir, exist_ok=True)
    have = {}
    for name in sorted(os.listdir(debs_dir)):
        if name.endswith(".deb"):
            path = os.path.join(debs_dir, name)
            package, version = deb_fields(path)
            if versions.get(package) == version:
                have[package] = path
            else:
                os.remove(path)  # another version, or a package no source uses now
    wanted = [f"{p}={v}" for p, v in sorted(versions.items()) if p not in have]
    if not wanted:
        return have
    say(f"downloading {len(wanted)} package(s) with apt-get download")
    subprocess.run(["apt-get", "download", *wanted], cwd=debs_dir, check=True,
                   stdout=sys.stderr)
    for name in sorted(os.listdir(debs_dir)):
        path = os.path.join(debs_dir, name)
        package, version = deb_fields(path) if name.endswith(".deb") else (None, None)
        if versions.get(package) == version:
            have[package] = path
    missing = sorted(set(versions) - set(have))
    if missing:
        raise SystemExit(f"texts.py: apt-get download gave no .deb of {', '.join(missing)}")
    return have


def deb_members(deb, prefixes):
    """(path, bytes) of the regular files under the prefixes, in path order.

    Links are left out: they name files that are read anyway."""
    tar_stream = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb],
                                stdout=subprocess.PIPE, check=True).stdout
    files = []
    with tarfile.open(fileobj=io.BytesIO(tar_stream)) as tar:
        for member in tar:
            path = member.name[2:] if member.name.startswith("./") else member.name
            if member.isfile() and any(path.startswith(p) for p in prefixes):
                files.append((path, tar.extractfile(member).read()))
    files.sort()
    return files


# ---------------------------------------------------------------- extractors
class HtmlText(html.parser.HTMLParser):
    BLOCKS = {"address", "article", "aside", "blockquote", "br", "caption", "dd", "div", "dl",
              "dt", "figcaption", "footer", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr",
              "li", "nav", "ol", "p", "pre", "section", "table", "td", "th", "title", "tr", "ul"}
    SKIPPED = {"script", "style"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.lines = []
        self.current = []
        self.skip = 0
        self.pre = 0

    def flush(self):
        text = "".join(self.current)
        self.current = []
        if self.pre:
            self.lines.extend(text.split("\n"))
        else:
            text = SPACES.sub(" ", text).strip()
            if text:
                self.lines.append(text)

    def handle_starttag(self, tag, attrs):
        if tag in self.SKIPPED:
            self.skip += 1
        if tag in self.BLOCKS:
            self.flush()
        if tag == "pre":
            self.pre += 1

    def handle_endtag(self, tag):
        if tag in self.SKIPPED and self.skip:
            self.skip -= 1
        if tag in self.BLOCKS:
            self.flush()
        if tag == "pre" and self.pre:
            self.pre -= 1

    def handle_data(self, data):
        if not self.skip:
            self.current.append(data)

    def text(self):
        self.flush()
        return "\n".join(self.lines)


def html_lines(files):
    for path, data in files:
        if path.endswith((".html", ".htm", ".xhtml")):
            parser = HtmlText()
            parser.feed(data.decode("utf-8", "replace"))
            parser.close()
            yield from parser.text().split("\n")


def man_lines(files):
    for path, data in files:
        if data[:2] == b"\x1f\x8b":
            data = gzip.decompress(data)
        if data.lstrip().startswith(b".so "):
            continue  # a redirection to another page
        result = subprocess.run(GROFF, input=data, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        for line in result.stdout.decode("utf-8", "replace").split("\n"):
            # Tables and the page's head line are laid out over the whole line length.
            yield LONG_RUN.sub(lambda m: m.group(1) * 8, line)


def mo_translations(data):
    """The msgstr strings of a .mo file (plural forms apart), without the header."""
    if len(data) < 20:
        return []
    magic = struct.unpack("<I", data[:4])[0]
    order = "<" if magic == 0x950412DE else ">"
    count, originals, translations = struct.unpack(order + "III", data[8:20])
    out = []
    for i in range(count):
        o_length, _ = struct.unpack(order + "II", data[originals + 8 * i:originals + 8 * i + 8])
        length, offset = struct.unpack(order + "II", data[translations + 8 * i:translations + 8 * i + 8])
        if o_length == 0:
            continue  # the header entry
        text = data[offset:offset + length].decode("utf-8", "replace")
        out.extend(text.split("\x00"))
    return out


def mo_lines(files):
    for path, data in files:
        if path.endswith(".mo"):
            for text in mo_translations(data):
                yield from text.split("\n")


FTL_MESSAGE = re.compile(r"^(-?[A-Za-z][\w-]*)\s*=\s?(.*)$")
FTL_ATTRIBUTE = re.compile(r"^\s+\.([\w-]+)\s*=\s?(.*)$")
PROPERTY = re.compile(r"^([^#!=\s][^=]*?)\s*=\s*(.*)$")
DTD_ENTITY = re.compile(r'<!ENTITY\s+(\S+)\s+"([^"]*)"')


def is_key_name(name):
    """Access keys and shortcuts are single letters, no text: "ё" as a key is no word."""
    name = name.lower()
    return "accesskey" in name or name.endswith("key") or name == "style"


def xpi_lines(files):
    """The translated texts of a language pack: Fluent, .properties and .dtd values."""
    for path, data in files:
        if not path.endswith(".xpi"):
            continue
        with zipfile.ZipFile(io.BytesIO(data)) as pack:
            for name in sorted(pack.namelist()):
                body = pack.read(name).decode("utf-8", "replace")
                if name.endswith(".ftl"):
                    yield from ftl_values(body)
                elif name.endswith(".properties"):
                    for line in body.split("\n"):
                        match = PROPERTY.match(line)
                        if match and not is_key_name(match.group(1)):
                            yield from match.group(2).replace("\\n", "\n").split("\n")
                elif name.endswith(".dtd"):
                    for match in DTD_ENTITY.finditer(body):
                        if not is_key_name(match.group(1)):
                            yield from match.group(2).split("\n")


def ftl_values(body):
    in_key = False  # inside a message or attribute whose value is a key
    for line in body.split("\n"):
        if line.lstrip().startswith("#") or not line.strip():
            continue
        match = FTL_MESSAGE.match(line) or FTL_ATTRIBUTE.match(line)
        if match:
            in_key = is_key_name(match.group(1))
            if not in_key:
                yield match.group(2)
        elif line[:1].isspace() and not in_key:
            yield line.strip()  # a continuation line or a variant


def plain_lines(files):
    for path, data in files:
        if not path.endswith(".dat"):
            yield from data.decode("utf-8", "replace").split("\n")


EXTRACTORS = {"html": html_lines, "man": man_lines, "mo": mo_lines, "xpi": xpi_lines,
              "plain": plain_lines}


# ---------------------------------------------------------------- cleaning, checking
def clean_line(line):
    return CONTROL.sub(" ", line).rstrip()


def key_of(line):
    return SPACES.sub(" ", line).strip()


def unique_lines(lines, seen):
    """The lines not seen before (by their words and spaces), each once; empty
    lines are kept, but never two in a row."""
    out = []
    for line in lines:
        key = key_of(line)
        if not key:
            if out and out[-1]:
                out.append("")
            continue
        if key in seen:
            continue
        seen.add(key)
        out.append(line)
    while out and not out[-1]:
        out.pop()
    return out


def consistency(text):
    words = collections.Counter(WORD.findall(text.lower()))
    per_word = {w: (words[w], words[w.translate(BLANK)]) for w in CHECK_WORDS}
    eshche_yo, eshche_e = per_word["ещё"]
    all_yo = sum(yo for yo, _ in per_word.values())
    all_e = sum(e for _, e in per_word.values())

    def share(yo, e):
        return yo / (yo + e) if yo + e else 0.0

    passed = (eshche_yo + eshche_e >= MIN_ESHCHE and share(eshche_yo, eshche_e) >= MIN_SHARE
              and all_yo + all_e >= MIN_CHECK and share(all_yo, all_e) >= MIN_SHARE)
    worst = sorted(((w, yo, e) for w, (yo, e) in per_word.items() if e),
                   key=lambda t: (-t[2], t[0]))
    return {"eshche": [eshche_yo, eshche_e], "check": [all_yo, all_e],
            "eshche_share": share(eshche_yo, eshche_e), "check_share": share(all_yo, all_e),
            "e_spellings": [[w, yo, e] for w, yo, e in worst], "passed": passed}


def write_text(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------- main
def main():
    if sys.argv[1:] == ["--packages"]:
        print("\n".join(sorted({p for _, _, pkgs, _, _ in SOURCES for p in pkgs})))
        return
    if len(sys.argv) != 3:
        raise SystemExit("usage: texts.py OUT DEBS | texts.py --packages")
    out_dir, debs_dir = sys.argv[1:]
    packages = sorted({p for _, _, pkgs, _, _ in SOURCES for p in pkgs})
    versions = candidate_versions(packages)
    debs = fetch_debs(debs_dir, versions)

    built = []
    for name, part, pkgs, kind, prefixes in SOURCES:
        say(f"extracting {name}")
        files = [f for p in pkgs for f in deb_members(debs[p], prefixes)]
        if not files:
            raise SystemExit(f"texts.py: {name}: no file under {prefixes} in {pkgs}")
        raw = [clean_line(l) for l in EXTRACTORS[kind](files)]
        own = unique_lines(raw, set())
        figures = consistency("\n".join(own))
        raw_bytes = len("\n".join(raw).encode())
        built.append({"name": name, "part": part, "kind": kind,
                      "packages": {p: versions[p] for p in pkgs},
                      "raw_bytes": raw_bytes, "lines": own, **figures})

    for folder in ("truth", "blank"):
        os.makedirs(os.path.join(out_dir, folder), exist_ok=True)
        for old in os.listdir(os.path.join(out_dir, folder)):
            os.remove(os.path.join(out_dir, folder, old))
    seen = set()
    manifest = []
    for part in (TUNE, HELD_OUT):
        for source in built:
            if source["part"] != part or not source["passed"]:
                continue
            lines = unique_lines(source["lines"], seen)
            text = "\n".join(lines) + "\n"
            write_text(os.path.join(out_dir, "truth", source["name"] + ".txt"), lines)
            write_text(os.path.join(out_dir, "blank", source["name"] + ".txt"),
                       [l.translate(BLANK) for l in lines])
            source["bytes"] = len(text.encode())
            source["yo_letters"] = text.count("ё") + text.count("Ё")
            source["scored"] = True
    for source in built:
        source.pop("lines")
        source.setdefault("scored", False)
        manifest.append(source)
    with open(os.path.join(out_dir, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump({"sources": manifest, "check_words": CHECK_WORDS, "min_share": MIN_SHARE,
                   "min_eshche": MIN_ESHCHE, "min_check": MIN_CHECK}, f,
                  ensure_ascii=False, indent=1)
    with open(os.path.join(out_dir, "consistency.md"), "w", encoding="utf-8") as f:
        f.write(consistency_table(manifest))
    sys.stdout.write(consistency_table(manifest))


def consistency_table(manifest):
    rows = ["| Source | Part | Packages | Extracted | Scored text | ё letters | ещё : еще | "
            "check words ё : е | Check | Written with е |",
            "|---|---|---|---:|---:|---:|---:|---:|:---:|---|"]
    for s in manifest:
        pkgs = ", ".join(f"{p} {v}" for p, v in s["packages"].items())
        if len(s["packages"]) > 3:
            first = list(s["packages"].items())[0]
            pkgs = f"{first[0]} {first[1]} and {len(s['packages']) - 1} more"
        scored = f"{s['bytes'] / 1e6:.2f} MB" if s["scored"] else "—"
        letters = f"{s['yo_letters']:,}" if s["scored"] else "—"
        verdict = "pass" if s["passed"] else "**fail**"
        worst = ", ".join(f"{w} {yo}:{e}" for w, yo, e in s["e_spellings"][:4]) or ""
        rows.append(
            f"| {s['name']} | {s['part']} | {pkgs} | {s['raw_bytes'] / 1e6:.2f} MB | {scored} | "
            f"{letters} | {s['eshche'][0]} : {s['eshche'][1]} ({100 * s['eshche_share']:.1f} %) | "
            f"{s['check'][0]} : {s['check'][1]} ({100 * s['check_share']:.1f} %) | {verdict} | "
            f"{worst} |")
    return "\n".join(rows) + "\n"


if __name__ == "__main__":
    main()
