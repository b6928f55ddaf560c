#!/usr/bin/env python3
"""Compare the FIDE tiebreak values of bench's fide-values driver with FIDE's reference tool.

Generates Swiss tournaments as TRF text (a simple score-group pairing with colour preferences,
results drawn from the rating difference) with unplayed rounds of every kind: requested half-
and zero-point byes, full-point byes, pairing-allocated byes, forfeits both ways, withdrawals,
late entries and unrated players. Not a CI test: it needs the reference copy.

  python3 bench/fide_validate.py --driver build/debug/bench/fide-values --count 100
  python3 bench/fide_validate.py --program build/release/tiebreak --count 200

--program compares `tiebreak standings --format csv` instead of the driver.
"""
import argparse
import csv
import io
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction

REFERENCE = "/work/shared/peers/tiebreakserver/tiebreakchecker.py"
SPECS = ["PTS", "DE", "WIN", "WON", "BPG", "BWG", "GE", "REP", "PS", "PS/C1", "BH", "BH/C1", "BH/C2",
         "BH/M1", "BH/M2", "BH/P", "AOB", "SB", "SB/C1", "KS", "ARO", "ARO/C1", "ARO/M1", "TPR",
         "PTP", "APRO", "APPO", "STD", "TPN", "RTNG", "ARO/U1000", "TPR/U1000", "RTNG/U1000",
         # Last: the reference keeps a change FB makes to its players' records, which alters the
         # adjusted scores of every Buchholz-type value computed after it.
         "FB"]
# The modifiers on more tiebreaks, in a second run per file.
SPECS2 = ["PTS", "DE/P", "SB/P", "SB/M1", "PS/C2", "KS/L60", "KS/L+1", "ARO/M2", "PTP/U1000", "APRO/U1000",
          "APPO/U1000", "AOB/P", "BH/C1/P", "FB/P", "FB/C1", "FB/M1"]


def generate(rng, players, rounds, unplayed, unrated_share, start_date):
    ratings = sorted((rng.randint(1200, 2500) for _ in range(players)), reverse=True)
    ratings = [0 if rng.random() < unrated_share else r for r in ratings]
    # Per player the rounds he is absent from: withdrawal, late entry, requested byes.
    absent = {p: {} for p in range(1, players + 1)}
    for p in range(1, players + 1):
        roll = rng.random()
        if roll < unplayed * 0.3:
            first = rng.randint(2, rounds)
            for r in range(first, rounds + 1):
                absent[p][r] = "-"
        elif roll < unplayed * 0.5:
            for r in range(1, rng.randint(2, 3)):
                absent[p][r] = rng.choice("ZH-")
        for r in range(1, rounds + 1):
            if r not in absent[p] and rng.random() < unplayed * 0.5:
                absent[p][r] = rng.choice("HHZF")
    score = {p: 0.0 for p in range(1, players + 1)}
    colors = {p: [] for p in range(1, players + 1)}
    met = {p: set() for p in range(1, players + 1)}
    had_pab = set()
    rows = {p: [] for p in range(1, players + 1)}
    for r in range(1, rounds + 1):
        present = [p for p in range(1, players + 1) if r not in absent[p]]
        for p in range(1, players + 1):
            if r in absent[p]:
                code = absent[p][r]
                rows[p].append((0, "-", code))
                score[p] += {"H": 0.5, "F": 1.0}.get(code, 0.0)
        present.sort(key=lambda p: (-score[p], -ratings[p - 1], p))
        if len(present) % 2 == 1:
            cands = [p for p in reversed(present) if p not in had_pab]
            pab = cands[0] if cands else present[-1]
            present.remove(pab)
            had_pab.add(pab)
            rows[pab].append((0, "-", "U"))
            score[pab] += 1.0
        pool = present[:]
        while pool:
            a = pool.pop(0)
            b = next((q for q in pool if q not in met[a]), pool[0])
            pool.remove(b)
            met[a].add(b)
            met[b].add(a)
            ca = sum(1 if c == "w" else -1 for c in colors[a])
            cb = sum(1 if c == "w" else -1 for c in colors[b])
            white, black = (a, b) if (ca < cb or (ca == cb and rng.random() < 0.5)) else (b, a)
            colors[white].append("w")
            colors[black].append("b")
            if rng.random() < unplayed * 0.3:
                kind = rng.choice(["+-", "-+", "--"])
                rows[white].append((black, "w", kind[0]))
                rows[black].append((white, "b", kind[1]))
                score[white] += 1.0 if kind[0] == "+" else 0.0
                score[black] += 1.0 if kind[1] == "+" else 0.0
                continue
            rw, rb = ratings[white - 1] or 1500, ratings[black - 1] or 1500
            expect = 1 / (1 + 10 ** ((rb - rw) / 400))
            draw = 0.3
            x = rng.random()
            if x < expect - draw / 2:
                res = ("1", "0")
            elif x < expect + draw / 2:
                res = ("=", "=")
            else:
                res = ("0", "1")
            if ratings[white - 1] == 0 or ratings[black - 1] == 0 and rng.random() < 0.1:
                res = tuple({"1": "W", "=": "D", "0": "L"}[c] for c in res)
            rows[white].append((black, "w", res[0]))
            rows[black].append((white, "b", res[1]))
            score[white] += {"1": 1, "W": 1, "=": 0.5, "D": 0.5}.get(res[0], 0)
            score[black] += {"1": 1, "W": 1, "=": 0.5, "D": 0.5}.get(res[1], 0)
    lines = ["012 Generated"] + (["042 " + start_date] if start_date else []) + [
        "092 Individual: Swiss-System", "XXR %d" % rounds]
    for p in range(1, players + 1):
        head = "001 %4d m    %-33s %4s RUS %11d 1990/01/01 %4.1f %4d" % (
            p, "Player %d" % p, ratings[p - 1] if ratings[p - 1] else "", 100000 + p, score[p], p)
        blocks = "".join("  %4s %s %s" % ("%4d" % o if o else "0000", c, res) for o, c, res in rows[p])
        lines.append(head + blocks)
    return "\n".join(lines) + "\n"


def generate_round_robin(rng, players, unplayed, start_date):
    """A round robin (circle method) with forfeits and a withdrawal whose games are forfeited."""
    ratings = sorted((rng.randint(1800, 2600) for _ in range(players)), reverse=True)
    slots = list(range(1, players + 1)) + ([0] if players % 2 else [])
    m = len(slots)
    rounds = m - 1
    withdrawn = rng.randint(1, players) if rng.random() < unplayed * 3 else 0
    withdraw_from = rng.randint(2, rounds) if withdrawn else rounds + 1
    rows = {p: [] for p in range(1, players + 1)}
    score = {p: 0.0 for p in range(1, players + 1)}
    balance = {p: 0 for p in range(1, players + 1)}
    for r in range(1, rounds + 1):
        for i in range(m // 2):
            a, b = slots[i], slots[m - 1 - i]
            if a == 0 or b == 0:
                rows[a or b].append((0, "-", "-"))
                continue
            # The one with fewer whites so far gets white.
            white, black = (a, b) if (balance[a], (r + i) % 2) < (balance[b], 1) else (b, a)
            balance[white] += 1
            balance[black] -= 1
            gone = [q for q in (white, black) if q == withdrawn and r >= withdraw_from]
            if gone or rng.random() < unplayed * 0.3:
                loser = gone[0] if gone else rng.choice((white, black))
                winner = black if loser == white else white
                rows[winner].append((loser, "w" if winner == white else "b", "+"))
                rows[loser].append((winner, "w" if loser == white else "b", "-"))
                score[winner] += 1
                continue
            x = rng.random()
            res = ("1", "0") if x < 0.35 else ("=", "=") if x < 0.7 else ("0", "1")
            rows[white].append((black, "w", res[0]))
            rows[black].append((white, "b", res[1]))
            score[white] += {"1": 1, "=": 0.5}.get(res[0], 0)
            score[black] += {"1": 1, "=": 0.5}.get(res[1], 0)
        slots = [slots[0]] + [slots[-1]] + slots[1:-1]
    lines = ["012 Generated"] + (["042 " + start_date] if start_date else []) + [
        "092 Individual: Round Robin", "XXR %d" % rounds]
    for p in range(1, players + 1):
        head = "001 %4d m    %-33s %4d RUS %11d 1990/01/01 %4.1f %4d" % (
            p, "Player %d" % p, ratings[p - 1], 100000 + p, score[p], p)
        lines.append(head + "".join("  %4s %s %s" % ("%4d" % o if o else "0000", c, x) for o, c, x in rows[p]))
    return "\n".join(lines) + "\n"


def parse_value(text):
    text = text.strip()
    if text in ("", "-0", "None"):
        return None
    return Fraction(text)


def run_reference(path, specs):
    out = subprocess.run([sys.executable, REFERENCE, "-i", path, "-f", "TRF", "-d", "C", "-o", "-", "-t"] + specs,
                         capture_output=True, text=True, check=True).stdout
    return parse_csv(out)


def run_driver(driver, path, specs):
    out = subprocess.run([driver, path, "-t"] + specs, capture_output=True, text=True, check=True).stdout
    return parse_csv(out)


def run_program(program, path, specs):
    out = subprocess.run([program, "standings", "--format", "csv", path, "-t"] + specs, capture_output=True,
                         text=True, check=True).stdout
    rows = {}
    # rank, start-number, name, rating, points, then one column per tiebreak.
    for cells in list(csv.reader(io.StringIO(out)))[1:]:
        if len(cells) > 5 and cells[1].isdigit():
            rows[int(cells[1])] = [parse_value(c) for c in cells[5:]]
    return rows


def parse_csv(out):
    rows = {}
    for line in out.splitlines()[1:]:
        cells = line.split(",")
        if len(cells) < 2 or not cells[0].strip().isdigit():
            continue
        rows[int(cells[0])] = [parse_value(c) for c in cells[2:]]
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--driver", default="build/debug/bench/fide-values")
    ap.add_argument("--program", help="the tiebreak program: compare its standings command instead of the driver")
    ap.add_argument("--count", type=int, default=50, help="tournaments per rule version")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", help="directory for the generated files")
    ap.add_argument("--players", type=int, nargs=2, default=[10, 60], metavar=("MIN", "MAX"))
    ap.add_argument("--rounds", type=int, nargs=2, default=[5, 9], metavar=("MIN", "MAX"))
    args = ap.parse_args()
    rng = random.Random(args.seed)
    workdir = args.keep or tempfile.mkdtemp(prefix="fide_validate_")
    os.makedirs(workdir, exist_ok=True)
    compared = 0
    differ = {}
    examples = {}
    files = 0
    reference_failed = []
    for version, dates in (("2024", ["2025/06/01", "15.08.2025", "2026-02-28"]),
                           ("2026", ["2026/06/01", "01.03.2026", "2026-03-01", ""])):
        for i in range(args.count):
            # A start date in each of the forms files use; none means the 2026 rules.
            date = rng.choice(dates)
            players = rng.randint(*args.players)
            rounds = rng.randint(*args.rounds)
            if rng.random() < 0.15:
                text = generate_round_robin(rng, rng.randint(4, 12), rng.uniform(0.0, 0.15), date)
            else:
                text = generate(rng, players, rounds, rng.uniform(0.0, 0.15), rng.choice([0.0, 0.0, 0.1]), date)
            path = os.path.join(workdir, "t%s_%03d.trf" % (version, i))
            with open(path, "w") as f:
                f.write(text)
            files += 1
            for specs in (SPECS, SPECS2):
                try:
                    ref = run_reference(path, specs)
                except subprocess.CalledProcessError:
                    reference_failed.append(path)
                    continue
                if args.program:
                    mine = run_program(args.program, path, specs)
                else:
                    mine = run_driver(args.driver, path, specs)
                for p, values in ref.items():
                    for k, tiebreakSpec in enumerate(specs):
                        compared += 1
                        a = values[k] if k < len(values) else None
                        b = mine.get(p, [None] * len(specs))[k]
                        if a != b:
                            differ[tiebreakSpec] = differ.get(tiebreakSpec, 0) + 1
                            examples.setdefault(tiebreakSpec, (path, p, a, b))
    print("files %d, values compared %d, differing %d" % (files, compared, sum(differ.values())))
    if reference_failed:
        print("  the reference failed on %d files, first %s" % (len(reference_failed), reference_failed[0]))
    for tiebreakSpec in sorted(differ):
        if differ[tiebreakSpec]:
            path, p, a, b = examples[tiebreakSpec]
            print("  %-10s %5d differ; first: %s player %d reference %s driver %s" % (tiebreakSpec, differ[tiebreakSpec], path, p, a, b))
    return 0 if sum(differ.values()) == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
