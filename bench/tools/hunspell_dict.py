#!/usr/bin/env python3
"""Expands a Hunspell dictionary (.dic + .aff) into a "lemmas and forms" file.

Every stem of the .dic becomes one output line "lemma#form,form,...": the lemma
is the stem's own word, the forms are the word itself followed by every form
its affix flags generate (suffixes, prefixes, and prefix + suffix where both
rules allow the cross product), each distinct form once, in generation order.

The output is UTF-8 without a byte-order mark, LF after every line, because
lexpand reads the dictionary's first bytes as part of the first lemma.

Usage: hunspell_dict.py AFF DIC OUT [--expect-lemmas MIN MAX] [--expect-forms MIN MAX]
Prints the counts; exits 1 when a count is outside the expected range.
"""

import argparse
import codecs
import os
import sys


# Hunspell's SET names that Python spells differently.
ENCODING_ALIASES = {
    "microsoft-cp1251": "cp1251",
    "microsoft-cp1250": "cp1250",
    "microsoft-cp1252": "cp1252",
    "iscii-devanagari": "iscii",
    "tis620-2533": "tis-620",
}


def python_encoding(name):
    name = name.strip()
    alias = ENCODING_ALIASES.get(name.lower(), name)
    try:
        return codecs.lookup(alias).name
    except LookupError:
        sys.exit(f"hunspell_dict: unknown SET encoding {name!r}")


def read_aff_encoding(aff_bytes):
    """The SET line is ASCII in every encoding Hunspell supports."""
    for raw in aff_bytes.splitlines():
        line = raw.strip()
        if line.startswith(b"\xef\xbb\xbf"):
            line = line[3:]
        if line.startswith(b"SET") and line[3:4] in (b" ", b"\t"):
            return python_encoding(line[4:].decode("ascii", "replace"))
    return "iso8859-1"  # Hunspell's default when SET is absent


class FlagParser:
    """Splits a flag string according to the .aff's FLAG type."""

    def __init__(self, kind):
        self.kind = kind  # "char" (default), "long", "num" or "UTF-8"

    def split(self, text):
        if not text:
            return []
        if self.kind == "long":
            if len(text) % 2:
                raise ValueError(f"odd length of long flags {text!r}")
            return [text[i:i + 2] for i in range(0, len(text), 2)]
        if self.kind == "num":
            return [f for f in text.split(",") if f]
        return list(text)  # single characters; after decoding, UTF-8 is the same


class Condition:
    """A Hunspell affix condition: a sequence of character sets, "." = any."""

    def __init__(self, text):
        self.sets = []  # each: (negated, frozenset) or None for "."
        i = 0
        if text == ".":
            return
        while i < len(text):
            c = text[i]
            if c == "[":
                end = text.find("]", i + 1)
                if end < 0:
                    raise ValueError(f"unclosed [ in condition {text!r}")
                body = text[i + 1:end]
                negated = body.startswith("^")
                if negated:
                    body = body[1:]
                self.sets.append((negated, frozenset(body)))
                i = end + 1
            elif c == ".":
                self.sets.append(None)
                i += 1
            else:
                self.sets.append((False, frozenset(c)))
                i += 1

    def _matches_at(self, word, start):
        for k, s in enumerate(self.sets):
            if s is None:
                continue
            negated, chars = s
            if (word[start + k] in chars) == negated:
                return False
        return True

    def matches_end(self, word):
        n = len(self.sets)
        return n <= len(word) and self._matches_at(word, len(word) - n)

    def matches_start(self, word):
        return len(self.sets) <= len(word) and self._matches_at(word, 0)


class Rule:
    __slots__ = ("strip", "affix", "condition")

    def __init__(self, strip, affix, condition):
        self.strip = strip
        self.affix = affix
        self.condition = condition


class AffixClass:
    def __init__(self, kind, flag, cross):
        self.kind = kind  # "SFX" or "PFX"
        self.flag = flag
        self.cross = cross
        self.rules = []

    def matching_rules(self, word, fullstrip):
        """The rules of this class whose strip and condition fit word."""
        out = []
        suffix = self.kind == "SFX"
        for r in self.rules:
            strip_len = len(r.strip)
            # Hunspell keeps at least one character of the stem unless FULLSTRIP.
            if strip_len > len(word) or (strip_len == len(word) and not fullstrip):
                continue
            if suffix:
                if word.endswith(r.strip) and r.condition.matches_end(word):
                    out.append(r)
            elif word.startswith(r.strip) and r.condition.matches_start(word):
                out.append(r)
        return out


class Affixes:
    def __init__(self, text):
        self.flag_kind = "char"
        self.aliases = []  # AF: flag sets referred to by number
        self.classes = {}
        self.fullstrip = False
        self.ignore = ""
        lines = text.splitlines()
        for line in lines:  # FLAG must be known before rules and AF lines are parsed
            f = line.split()
            if len(f) >= 2 and f[0] == "FLAG":
                self.flag_kind = f[1]
        self.flags = FlagParser(self.flag_kind)
        pending = {}
        for number, line in enumerate(lines, 1):
            f = line.split()
            if not f or f[0].startswith("#"):
                continue
            key = f[0]
            if key == "FULLSTRIP":
                self.fullstrip = True
            elif key == "IGNORE" and len(f) >= 2:
                self.ignore = f[1]
            elif key == "AF" and len(f) >= 2 and not f[1].isdigit():
                self.aliases.append(self.flags.split(f[1]))
            elif key in ("SFX", "PFX") and len(f) >= 4:
                flag = f[1]
                if flag not in pending:
                    # header: SFX flag Y|N count
                    cls = AffixClass(key, flag, f[2] == "Y")
                    self.classes[flag] = cls
                    pending[flag] = int(f[3])
                    continue
                if len(f) < 4:
                    raise ValueError(f"line {number}: short affix rule")
                strip = "" if f[2] == "0" else f[2]
                affix = f[3].split("/", 1)[0]  # continuation flags are not expanded
                affix = "" if affix == "0" else affix
                condition = Condition(f[4] if len(f) >= 5 else ".")
                if self.ignore:
                    affix = "".join(ch for ch in affix if ch not in self.ignore)
                self.classes[flag].rules.append(Rule(strip, affix, condition))
        for flag, expected in pending.items():
            got = len(self.classes[flag].rules)
            if got != expected:
                print(f"hunspell_dict: {flag}: {got} rules, header says {expected}", file=sys.stderr)

    def stem_flags(self, text):
        if self.aliases and text.isdigit():
            index = int(text) - 1
            if 0 <= index < len(self.aliases):
                return self.aliases[index]
            raise ValueError(f"AF alias {text} out of range")
        return self.flags.split(text)


def split_dic_line(line):
    """Word and flag text of a .dic line; "\\/" is a literal slash in the word.

    Morphological fields may follow the word after a tab or a blank."""
    field = line.split("\t", 1)[0].strip().split(" ", 1)[0]
    word_chars = []
    i = 0
    while i < len(field):
        c = field[i]
        if c == "\\" and i + 1 < len(field) and field[i + 1] == "/":
            word_chars.append("/")
            i += 2
            continue
        if c == "/":
            return "".join(word_chars), field[i + 1:]
        word_chars.append(c)
        i += 1
    return "".join(word_chars), ""


def expand(word, flags, aff):
    """The word, then its suffixed, prefixed and cross-product forms, each once."""
    forms = [word]
    seen = {word}

    def add(items):
        for form in items:
            if form not in seen:
                seen.add(form)
                forms.append(form)

    classes = [aff.classes[f] for f in flags if f in aff.classes]
    cross_suffixed = []
    for cls in classes:
        if cls.kind == "SFX":
            made = [apply_suffix(r, word) for r in cls.matching_rules(word, aff.fullstrip)]
            add(made)
            if cls.cross:
                cross_suffixed.extend(made)
    for cls in classes:
        if cls.kind == "PFX":
            # Both conditions are judged on the stem, as Hunspell does; the
            # prefix's strip comes off the front, which a suffix leaves alone.
            for r in cls.matching_rules(word, aff.fullstrip):
                add([apply_prefix(r, word)])
                if cls.cross:
                    add([apply_prefix(r, form) for form in cross_suffixed
                         if form.startswith(r.strip)])
    return forms


def apply_suffix(rule, word):
    return word[:len(word) - len(rule.strip)] + rule.affix


def apply_prefix(rule, word):
    return rule.affix + word[len(rule.strip):]


def usable(form):
    """A form that the dictionary format can carry as a full form."""
    return form and "," not in form and "#" not in form and not form.startswith("-")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("aff")
    ap.add_argument("dic")
    ap.add_argument("out")
    ap.add_argument("--expect-lemmas", nargs=2, type=int, metavar=("MIN", "MAX"))
    ap.add_argument("--expect-forms", nargs=2, type=int, metavar=("MIN", "MAX"))
    ap.add_argument("--expect-yo-pairs", type=int, metavar="MIN",
                    help="least number of ё forms whose е spelling is also a form")
    args = ap.parse_args()

    with open(args.aff, "rb") as f:
        aff_bytes = f.read()
    encoding = read_aff_encoding(aff_bytes)
    aff = Affixes(aff_bytes.decode(encoding))
    with open(args.dic, "rb") as f:
        dic_lines = f.read().decode(encoding).splitlines()

    lemmas = 0
    forms_total = 0
    dropped = 0
    all_forms = set()
    tmp = args.out + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as out:
        for index, line in enumerate(dic_lines):
            if index == 0 and line.strip().isdigit():
                continue  # the approximate word count
            if not line.strip():
                continue
            word, flag_text = split_dic_line(line)
            if not word:
                continue
            forms = expand(word, aff.stem_flags(flag_text), aff)
            kept = [f for f in forms if usable(f)]
            dropped += len(forms) - len(kept)
            if "#" in word or not kept:
                dropped += 0 if kept else 1
                continue
            out.write(word + "#" + ",".join(kept) + "\n")
            lemmas += 1
            forms_total += len(kept)
            all_forms.update(kept)
    os.replace(tmp, args.out)

    yo_forms = [f for f in all_forms if "ё" in f]
    yo_pairs = sum(1 for f in yo_forms if f.replace("ё", "е") in all_forms)
    print(f"source encoding {encoding}, FLAG {aff.flag_kind}, "
          f"{len(aff.classes)} affix classes")
    print(f"lemmas {lemmas}, forms {forms_total} ({len(all_forms)} distinct), "
          f"forms with ё {len(yo_forms)}, of which also spelled with е {yo_pairs}, "
          f"left out (comma, hash or leading hyphen) {dropped}")

    ok = True
    if args.expect_lemmas and not args.expect_lemmas[0] <= lemmas <= args.expect_lemmas[1]:
        print(f"hunspell_dict: {lemmas} lemmas, expected {args.expect_lemmas}", file=sys.stderr)
        ok = False
    if args.expect_forms and not args.expect_forms[0] <= forms_total <= args.expect_forms[1]:
        print(f"hunspell_dict: {forms_total} forms, expected {args.expect_forms}", file=sys.stderr)
        ok = False
    if args.expect_yo_pairs is not None and yo_pairs < args.expect_yo_pairs:
        print(f"hunspell_dict: only {yo_pairs} ё forms also spelled with е, "
              f"expected at least {args.expect_yo_pairs}", file=sys.stderr)
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
