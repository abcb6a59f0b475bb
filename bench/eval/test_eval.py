#!/usr/bin/env python3
"""Tests of the scoring and of the text building of bench/eval.

  python3 -m unittest discover -s bench/eval -p 'test_*.py'

(bench/eval/run runs them before it measures anything.)
"""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import score  # noqa: E402
import texts  # noqa: E402


def blank(text):
    return text.translate(texts.BLANK)


class CompareTest(unittest.TestCase):
    def test_counts_of_letters_and_words(self):
        # (truth, copy, tp, fp, fn, fp words, fn words)
        cases = [
            ("ещё её все", "ещё ее всё", 1, 1, 1, {"все": 1}, {"её": 1}),
            ("Ещё ЕЁ", "Ещё ЕЁ", 2, 0, 0, {}, {}),
            ("Всё, что есть", "Все, что ёсть", 0, 1, 1, {"есть": 1}, {"всё": 1}),
            # A word with two letters wrong counts twice as letters, once as a word.
            ("трёхзвёздный отель", "трехзвездный отель", 0, 0, 2, {}, {"трёхзвёздный": 1}),
            ("перед передом", "перёд перёдом", 0, 2, 0, {"перед": 1, "передом": 1}, {}),
        ]
        for truth, copy, tp, fp, fn, fp_words, fn_words in cases:
            with self.subTest(truth=truth, copy=copy):
                r = score.compare(truth, blank(truth), copy)
                self.assertTrue(r["aligned"])
                self.assertEqual((r["tp"], r["fp"], r["fn"]), (tp, fp, fn))
                self.assertEqual(dict(r["fp_words"]), fp_words)
                self.assertEqual(dict(r["fn_words"]), fn_words)
                self.assertEqual(r["errors"], [])

    def test_the_last_case_has_no_letter_to_score(self):
        # "ё" alone in the truth, restored by nobody: an FN, not a miss of the word list.
        r = score.compare("без ё", "без е", "без е")
        self.assertEqual((r["tp"], r["fn"]), (0, 1))
        self.assertEqual(dict(r["fn_words"]), {"ё": 1})

    def test_a_copy_that_changes_more_than_yo_is_an_error(self):
        truth = "Он ещё шёл домой."
        cases = [
            ("Он ещё шёл домой!", True),     # another character: scored, and an error
            ("Он ещё шёл домой", False),     # shorter: cannot be aligned
            ("Он ещё  шёл домой.", False),   # longer
            ("Он Ещё шёл домой.", True),     # case changed
        ]
        for copy, aligned in cases:
            with self.subTest(copy=copy):
                r = score.compare(truth, blank(truth), copy)
                self.assertEqual(r["aligned"], aligned)
                self.assertEqual(len(r["errors"]), 1)

    def test_an_added_byte_order_mark_is_an_error_but_aligned(self):
        r = score.compare("ещё", "еще", "\ufeffещё")
        self.assertTrue(r["aligned"])
        self.assertEqual(r["tp"], 1)
        self.assertEqual(r["errors"], ["a byte-order mark added"])

    def test_measures(self):
        self.assertEqual(score.measures(0, 0, 5), (None, 0.0, None))
        p, r, f1 = score.measures(3, 1, 1)
        self.assertAlmostEqual(p, 0.75)
        self.assertAlmostEqual(r, 0.75)
        self.assertAlmostEqual(f1, 0.75)


class TextsTest(unittest.TestCase):
    def test_unique_lines_keep_each_line_once_across_sources(self):
        seen = set()
        first = texts.unique_lines(["а  б", "", "", "в", "а б", ""], seen)
        self.assertEqual(first, ["а  б", "", "в"])
        second = texts.unique_lines(["в", "г", " а б "], seen)
        self.assertEqual(second, ["г"])

    def test_consistency_thresholds(self):
        def text(eshche_yo, eshche_e, other_yo):
            return " ".join(["ещё"] * eshche_yo + ["еще"] * eshche_e + ["её"] * other_yo)
        # (text, passed)
        cases = [
            (text(20, 0, 20), True),
            (text(19, 1, 20), True),     # 95 % exactly
            (text(18, 2, 20), False),    # 90 % in "ещё"
            (text(9, 0, 40), False),     # too few "ещё"
            (text(10, 0, 19), False),    # too few check words
            (text(10, 0, 20), True),
        ]
        for body, passed in cases:
            with self.subTest(body=body[:30]):
                self.assertEqual(texts.consistency(body)["passed"], passed)
        figures = texts.consistency("Ещё еще ЕЩЁ её ЕЕ всё все")
        self.assertEqual(figures["eshche"], [2, 1])
        self.assertEqual(figures["check"], [3, 2])

    def test_mo_translations_without_the_header(self):
        entries = [(b"", b"Content-Type: text/plain; charset=UTF-8\n"),
                   (b"file\x00files", "файл\x00файла\x00файлов".encode()),
                   (b"more", "Ещё\nодна строка".encode())]
        self.assertEqual(texts.mo_translations(make_mo(entries)),
                         ["файл", "файла", "файлов", "Ещё\nодна строка"])
        self.assertEqual(texts.mo_translations(b"short"), [])

    def test_ftl_values_leave_out_keys(self):
        body = ("# comment\n"
                "save = Сохранить ещё\n"
                "    .accesskey = ё\n"
                "    .tooltiptext = Сохранить всё\n"
                "reload-key = Ё\n"
                "    Ё\n"
                "count = { $n ->\n"
                "    [one] { $n } объём\n"
                "   *[other] { $n } объёма\n"
                "}\n")
        self.assertEqual(list(texts.ftl_values(body)),
                         ["Сохранить ещё", "Сохранить всё", "{ $n ->", "[one] { $n } объём",
                          "*[other] { $n } объёма"])

    def test_html_text(self):
        parser = texts.HtmlText()
        parser.feed("<html><head><title>Её</title><style>p { x }</style></head><body>"
                    "<p>Один\n  абзац <b>ещё</b></p><pre>код\n  ещё</pre>"
                    "<script>var ещё;</script><li>пункт</li></body></html>")
        parser.close()
        self.assertEqual(parser.text().split("\n"),
                         ["Её", "Один абзац ещё", "код", "  ещё", "пункт"])


def make_mo(entries):
    """A little-endian .mo file of (msgid, msgstr) pairs, in the given order."""
    n = len(entries)
    originals_at = 28
    translations_at = originals_at + 8 * n
    data_at = translations_at + 8 * n
    table_o, table_t, blob = b"", b"", b""
    for msgid, _ in entries:
        table_o += struct.pack("<II", len(msgid), data_at + len(blob))
        blob += msgid + b"\x00"
    for _, msgstr in entries:
        table_t += struct.pack("<II", len(msgstr), data_at + len(blob))
        blob += msgstr + b"\x00"
    header = struct.pack("<IIIIIII", 0x950412DE, 0, n, originals_at, translations_at, 0, 0)
    return header + table_o + table_t + blob


if __name__ == "__main__":
    unittest.main()
