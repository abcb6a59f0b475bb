#!/usr/bin/env python3
"""Learns the homograph model (context/data/model.tsv) from feature dumps.

A dump (context_eval features) has one line per occurrence of a known homograph in a
text that writes "ё" consistently: the text's name, the homograph's "е" spelling, the
truth, what the grammar rules say, and the neighbour patterns of the place. The places the
rules leave ("-") teach the model: for each homograph seen at MIN_PLACES such places at
least, a logistic regression over its patterns (each seen MIN_SEEN times at least; the
pattern "-" of every place is the bias), learned by AdaGrad with a light L2 penalty in a
fixed order, so that the same dumps give the same model on any machine. The decider adds
the weights of a place's patterns and decides when the reading is at least DECIDE probable
(context/Model.h).

  build_model.py write OUT DUMP... [--packages JSON...]
                                      the model; the packages (and versions) its texts
                                      came from are named in its head, read from the
                                      manifests of bench/eval and corpus.py (TUNE and
                                      extra sources only)
  build_model.py cross DUMP...        each text decided by a model learned from the other
                                      texts, for choosing the settings: the figures per
                                      homograph (never give it HELD-OUT texts)
"""

import collections
import json
import math
import random
import sys

DECIDE = 0.9
MIN_PLACES = 100
MIN_SEEN = 2
L2 = 0.0003
RATE = 0.3
EPOCHS = 30
SEED = 1

SEP = "\x1f"


def read_dumps(paths):
    rows = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split("\t")
                name, word, truth, rule = fields[:4]
                features = [tuple(x.split(SEP)) for x in fields[4:]]
                rows.append((name, word, truth == "ё", rule, features))
    return rows


def sigmoid(z):
    return 1 / (1 + math.exp(-max(-30.0, min(30.0, z))))


def learn_word(places):
    """Weights of one homograph's patterns from its (yo, features) places."""
    seen = collections.Counter(f for _, features in places for f in features)
    weights = collections.defaultdict(float)
    squares = collections.defaultdict(lambda: 1e-6)
    order = list(places)
    shuffle = random.Random(SEED)
    for _ in range(EPOCHS):
        shuffle.shuffle(order)
        for yo, features in order:
            used = [f for f in features if seen[f] >= MIN_SEEN]
            error = sigmoid(sum(weights[f] for f in used)) - (1.0 if yo else 0.0)
            for f in used:
                gradient = error + L2 * weights[f]
                squares[f] += gradient * gradient
                weights[f] -= RATE * gradient / math.sqrt(squares[f])
    return {f: round(w, 4) for f, w in weights.items() if round(w, 4) != 0}


def learn(rows):
    """{(word, pattern, first, second): weight} for every homograph with enough places."""
    by_word = collections.defaultdict(list)
    for _, word, yo, rule, features in rows:
        if rule == "-":
            by_word[word].append((yo, features))
    model = {}
    for word in sorted(by_word):
        places = sorted(by_word[word], key=lambda p: (p[0], p[1]))
        if len(places) < MIN_PLACES:
            continue
        for (pattern, first, second), w in learn_word(places).items():
            model[(word, pattern, first, second)] = w
        model.setdefault((word, "-", "", ""), 0.0)  # marks the homograph as learned
    return model


def decide(model, word, features):
    """True ("ё"), False ("е") or None, as context::Decide reads the model."""
    if (word, "-", "", "") not in model:
        return None
    z = sum(model.get((word, *f), 0.0) for f in features)
    p = sigmoid(z)
    if max(p, 1 - p) < DECIDE:
        return None
    return p > 0.5


def rule_choice(rule):
    return {"ё": True, "е": False}.get(rule)


def cross(rows):
    names = sorted({r[0] for r in rows})
    tally = collections.defaultdict(lambda: [0, 0, 0])  # places, decided, right
    for held in names:
        model = learn([r for r in rows if r[0] != held])
        for name, word, yo, rule, features in rows:
            if name != held:
                continue
            choice = decide(model, word, features) if rule == "-" else rule_choice(rule)
            t = tally[word]
            t[0] += 1
            if choice is not None:
                t[1] += 1
                t[2] += choice == yo
    return tally


def packages_of(paths, names):
    """"package version" of every package the texts named come from."""
    found = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for source in data["sources"] if isinstance(data, dict) else data:
            if source["name"] in names:
                found.update(source["packages"])
    return [f"{p} {v}" for p, v in sorted(found.items())]


def write(path, model, sources, packages):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("# The homograph model, made by bench/context/build_model.py (bench/context/run --model)\n")
        f.write("# from feature dumps of these texts: do not edit.\n")
        for name in sources:
            f.write(f"#   {name}\n")
        if packages:
            f.write("# Read from the Debian packages:\n")
            for p in packages:
                f.write(f"#   {p}\n")
        f.write(f"decide\t{DECIDE}\n")
        for (word, pattern, first, second), w in sorted(model.items()):
            f.write(f"{word}\t{pattern}\t{first}\t{second}\t{w}\n")


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("write", "cross"):
        raise SystemExit(__doc__)
    if sys.argv[1] == "write":
        args = sys.argv[3:]
        manifests = []
        if "--packages" in args:
            manifests = args[args.index("--packages") + 1:]
            args = args[:args.index("--packages")]
        rows = read_dumps(args)
        sources = sorted({r[0] for r in rows})
        model = learn(rows)
        write(sys.argv[2], model, sources, packages_of(manifests, set(sources)))
        print(f"build_model.py: {len(model)} weights from {len(rows)} places", file=sys.stderr)
        return
    tally = cross(read_dumps(sys.argv[2:]))
    for word, (n, d, r) in sorted(tally.items(), key=lambda kv: -kv[1][0]):
        precision = f"{r / d:.3f}" if d else "—"
        print(f"{word}: {n} places, {d / n:.1%} decided, precision {precision}")


if __name__ == "__main__":
    main()
