#!/usr/bin/env python3
"""A text of N distinct words, every word new: the vocabulary rows of bench/run.

    vocab_text.py N OUT

Each word is "е" and six further Cyrillic lower-case letters, the base-32 digits of a
scrambled word number (a bijection of 0..2^30-1, so no word comes twice and their order
is not the collation order); ten words a line, LF line ends. About 15 bytes a word.
"""
import sys

LETTERS = "абвгдежзийклмнопрстуфхцчшщъыьэюя"  # 32 letters: five bits a letter
MASK = (1 << 30) - 1
MULTIPLIER = 0x2545F491 | 1  # odd: multiplication modulo 2^30 is a bijection


def word(n):
    x = (n * MULTIPLIER) & MASK
    x ^= x >> 15
    letters = []
    for _ in range(6):
        letters.append(LETTERS[x & 31])
        x >>= 5
    return "е" + "".join(letters)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    count = int(sys.argv[1])
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        line = []
        for n in range(count):
            line.append(word(n))
            if len(line) == 10:
                out.write(" ".join(line) + "\n")
                line = []
        if line:
            out.write(" ".join(line) + "\n")


if __name__ == "__main__":
    main()
