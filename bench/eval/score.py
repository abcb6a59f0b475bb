#!/usr/bin/env python3
"""Scores the corrected copies of the blanked texts against the truth, per "ё".

The truth, the blanked text and every corrected copy differ only in "е"/"ё"
(and "Е"/"Ё"), so they are aligned letter by letter (code points):
  TP  "ё" in the truth and in the copy,
  FP  "ё" in the copy where the truth has "е",
  FN  "ё" in the truth where the copy has "е".
Any other difference (a copy of another length, another letter changed) is
reported as an error of that runner on that text; a text whose copy cannot be
aligned is left out of the runner's sums, and the table says so.

The most frequent FP and FN words (each word as the truth writes it, counted
once per occurrence) are listed for the TUNE part only, unless
--show-held-out-errors is given: the HELD-OUT part measures what tuning on the
TUNE part's errors gives, and stops measuring it once its own errors are read.

Usage: score.py EVAL_DIR [--show-held-out-errors] [--top N] RUNNER=LABEL...
EVAL_DIR holds manifest.json, truth/, blank/ and runs/RUNNER/ (a copy of each
text under its name, and seconds.txt: the runner's wall time for all texts).
Prints Markdown; also writes EVAL_DIR/results.json.
"""

import argparse
import collections
import json
import os
import re
import sys

TUNE, HELD_OUT = "TUNE", "HELD-OUT"
BLANK = str.maketrans({"ё": "е", "Ё": "Е"})
YO = re.compile("[ёЁ]")
E_LETTERS = "еЕ"


def read_text(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        return f.read()


def word_at(text, i):
    start = i
    while start > 0 and text[start - 1].isalpha():
        start -= 1
    end = i + 1
    while end < len(text) and text[end].isalpha():
        end += 1
    return start, text[start:end]


def compare(truth, blank, copy):
    """Counts of one corrected copy, with its FP and FN words and its errors."""
    result = {"tp": 0, "fp": 0, "fn": 0, "errors": [], "fp_words": collections.Counter(),
              "fn_words": collections.Counter()}
    if copy.startswith("\ufeff") and not truth.startswith("\ufeff"):
        result["errors"].append("a byte-order mark added")
        copy = copy[1:]
    if len(copy) != len(truth):
        result["errors"].append(f"{len(copy):,} code points instead of {len(truth):,}")
        result["aligned"] = False
        return result
    result["aligned"] = True
    if copy.translate(BLANK) != blank:
        changed = [i for i, (a, b) in enumerate(zip(copy.translate(BLANK), blank)) if a != b]
        first = changed[0]
        result["errors"].append(
            f"{len(changed):,} other letters changed, the first at code point {first:,}: "
            f"{truth[max(0, first - 20):first + 20]!r} -> {copy[max(0, first - 20):first + 20]!r}")
    truth_yo = {m.start() for m in YO.finditer(truth)}
    copy_yo = {m.start() for m in YO.finditer(copy)}
    result["tp"] = len(truth_yo & copy_yo)
    fp_at = sorted(i for i in copy_yo - truth_yo if truth[i] in E_LETTERS)
    fn_at = sorted(i for i in truth_yo - copy_yo if copy[i] in E_LETTERS)
    result["fp"], result["fn"] = len(fp_at), len(fn_at)
    for positions, words in ((fp_at, result["fp_words"]), (fn_at, result["fn_words"])):
        seen_words = set()
        for i in positions:
            start, word = word_at(truth, i)
            if start not in seen_words:
                seen_words.add(start)
                words[word.lower()] += 1
    return result


def ratio(a, b):
    return a / b if b else None


def fmt(value):
    return "—" if value is None else f"{value:.3f}"


def measures(tp, fp, fn):
    precision, recall = ratio(tp, tp + fp), ratio(tp, tp + fn)
    f1 = (2 * precision * recall / (precision + recall)
          if precision is not None and recall is not None and precision + recall else None)
    return precision, recall, f1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("eval_dir")
    parser.add_argument("runners", nargs="+", help="RUNNER=LABEL")
    parser.add_argument("--show-held-out-errors", action="store_true")
    parser.add_argument("--top", type=int, default=20)
    args = parser.parse_args()

    with open(os.path.join(args.eval_dir, "manifest.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    texts = [s for s in manifest["sources"] if s["scored"]]
    runners = [r.split("=", 1) for r in args.runners]

    per_text = {}   # (runner, text) -> result
    status = 0
    for runner, _ in runners:
        for source in texts:
            name = source["name"] + ".txt"
            truth = read_text(os.path.join(args.eval_dir, "truth", name))
            blank = read_text(os.path.join(args.eval_dir, "blank", name))
            copy_path = os.path.join(args.eval_dir, "runs", runner, name)
            if os.path.exists(copy_path):
                result = compare(truth, blank, read_text(copy_path))
            else:
                result = {"tp": 0, "fp": 0, "fn": 0, "aligned": False,
                          "errors": ["no corrected copy written"],
                          "fp_words": collections.Counter(), "fn_words": collections.Counter()}
            result["truth_yo"] = len(YO.findall(truth))
            per_text[runner, source["name"]] = result
            if result["errors"]:
                status = 1

    def seconds_of(runner):
        path = os.path.join(args.eval_dir, "runs", runner, "seconds.txt")
        return read_text(path).strip() if os.path.exists(path) else "—"

    def total(runner, part):
        chosen = [s for s in texts if part is None or s["part"] == part]
        sums = collections.Counter()
        left_out = []
        for s in chosen:
            r = per_text[runner, s["name"]]
            if not r["aligned"]:
                left_out.append(s["name"])
                continue
            sums.update({k: r[k] for k in ("tp", "fp", "fn", "truth_yo")})
        return sums, left_out

    out = []
    out.append("#### Per part\n")
    for part in (TUNE, HELD_OUT):
        chosen = [s for s in texts if s["part"] == part]
        out.append(f"- {part}: {len(chosen)} texts ({', '.join(s['name'] for s in chosen)}), "
                   f"{sum(s['bytes'] for s in chosen) / 1e6:.2f} MB, "
                   f"{sum(s['yo_letters'] for s in chosen):,} letters ё")
    out.append("")
    out.append("| Runner | Part | ё in the truth | TP | FP | FN | Precision | Recall | F1 | "
               "Errors | Wall time (s), all texts |")
    out.append("|---|---|---:|---:|---:|---:|---:|---:|---:|---|---:|")
    json_out = {"parts": [], "texts": [], "errors": {}}
    for runner, label in runners:
        for part in (TUNE, HELD_OUT, None):
            sums, left_out = total(runner, part)
            p, r, f1 = measures(sums["tp"], sums["fp"], sums["fn"])
            chosen = [s["name"] for s in texts if part is None or s["part"] == part]
            n_errors = sum(1 for t in chosen if per_text[runner, t]["errors"])
            errors = "none" if not n_errors else f"{n_errors} text(s)"
            if left_out:
                errors += f"; left out: {', '.join(left_out)}"
            out.append(f"| {label} | {part or 'all'} | {sums['truth_yo']:,} | {sums['tp']:,} | "
                       f"{sums['fp']:,} | {sums['fn']:,} | {fmt(p)} | {fmt(r)} | {fmt(f1)} | "
                       f"{errors} | {seconds_of(runner) if part is None else ''} |")
            json_out["parts"].append({"runner": runner, "part": part or "all", **sums,
                                      "precision": p, "recall": r, "f1": f1})

    out.append("\n#### Per text (precision / recall)\n")
    out.append("| Text | Part | Size | ё letters | " + " | ".join(l for _, l in runners) + " |")
    out.append("|---|---|---:|---:|" + "---:|" * len(runners))
    for s in texts:
        cells = []
        for runner, _ in runners:
            r = per_text[runner, s["name"]]
            p, rec, _ = measures(r["tp"], r["fp"], r["fn"])
            cell = f"{fmt(p)} / {fmt(rec)}" if r["aligned"] else "not aligned"
            cells.append(cell + (" (error)" if r["errors"] else ""))
            json_out["texts"].append({"runner": runner, "text": s["name"], "part": s["part"],
                                      "tp": r["tp"], "fp": r["fp"], "fn": r["fn"],
                                      "errors": r["errors"]})
        out.append(f"| {s['name']} | {s['part']} | {s['bytes'] / 1e6:.2f} MB | "
                   f"{s['yo_letters']:,} | " + " | ".join(cells) + " |")

    error_lines = [f"- {label}, {t}: {e}" for runner, label in runners for t in
                   (s["name"] for s in texts) for e in per_text[runner, t]["errors"]]
    if error_lines:
        out.append("\n#### Errors (a runner changed more than е/ё)\n")
        out.extend(error_lines)

    shown = (TUNE, HELD_OUT) if args.show_held_out_errors else (TUNE,)
    for part in shown:
        out.append(f"\n#### Most frequent errors, {part} part (top {args.top}; "
                   "the word as the truth writes it, occurrences)\n")
        for runner, label in runners:
            fp, fn = collections.Counter(), collections.Counter()
            for s in texts:
                if s["part"] == part:
                    fp.update(per_text[runner, s["name"]]["fp_words"])
                    fn.update(per_text[runner, s["name"]]["fn_words"])
            json_out["errors"][f"{runner} {part}"] = {"fp": fp.most_common(), "fn": fn.most_common()}
            out.append(f"{label}:\n")
            out.append("| # | FP: ё put where the truth has е | | FN: ё left out | |")
            out.append("|---:|---|---:|---|---:|")
            fp_top, fn_top = fp.most_common(args.top), fn.most_common(args.top)
            for i in range(max(len(fp_top), len(fn_top))):
                a = fp_top[i] if i < len(fp_top) else ("", "")
                b = fn_top[i] if i < len(fn_top) else ("", "")
                out.append(f"| {i + 1} | {a[0]} | {a[1]} | {b[0]} | {b[1]} |")
            if not fp_top and not fn_top:
                out.append("| | none | | none | |")
            out.append(f"\n({sum(fp.values()):,} FP words of {len(fp):,} distinct, "
                       f"{sum(fn.values()):,} FN words of {len(fn):,} distinct.)\n")
    if not args.show_held_out_errors:
        out.append("The HELD-OUT part's errors are not shown (--show-held-out-errors shows them): "
                   "tune on the TUNE part only.")

    print("\n".join(out))
    with open(os.path.join(args.eval_dir, "results.json"), "w", encoding="utf-8") as f:
        json.dump(json_out, f, ensure_ascii=False, indent=1)
    return status


if __name__ == "__main__":
    sys.exit(main())
