#!/usr/bin/env python3
"""Tries out boards around a level whose undo prompt cannot tell every dead state: a dead state
that looks on every cell like a live one (it differs only in the histories) is told by no
detector. From the map it changes one cell or moves one object at a time (every single change
with --scan, random ones climbing otherwise) and scores each board without its detectors by
those dead states, keeping the late-level figures: the par (at least --min-par), at most two
shortest solutions, two backward moves that change the board, dead states a third of those within
the par, no object whose removal keeps the par, the whole space searched, and no stored solution
of another level sharing more than half as a beginning or an end.

    tools/levelmaps/untold.py MAP.txt [--scan] [--steps N] [--min-par P] [--max-par P] [--name NNN]
                             [--out BEST.txt]

It needs build/tools/fernwick-levelsearch.
"""
import argparse
import glob
import os
import random
import re
import subprocess
import tempfile

import climb
import make_level

LEVELS = os.path.join(climb.ROOT, 'assets', 'data', 'levels')


def bare(rows, keys):
    """The board without its detectors."""
    rows = [['.' if ch in 'xy' else ch for ch in r] for r in rows]
    keys = {k: v for k, v in keys.items() if k not in ('detectors', 'groups')}
    return rows, keys


def figures(rows, keys, work, max_states=200000):
    """The whole search's figures, or None when it does not finish or finds no solution."""
    path = os.path.join(work, '902.txt')
    climb.write(path, ['# try'], keys, rows)
    make_level.make(path, work)
    try:
        out = subprocess.run([climb.SEARCH, '--levels', work, '--pars', '/dev/null', '--own-par', '--untold', '0',
                              '--max-states', str(max_states), '--max-seconds', '30', '--solutions', '902'],
                             capture_output=True, text=True, cwd=climb.ROOT, timeout=120)
    except subprocess.TimeoutExpired:
        return None
    text = out.stdout + out.stderr
    row = re.search(r'^\| 902 \| [^|]* \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+)(?:-(\d+))? \|$',
                    text, re.M)
    prompt = re.search(r'undo prompt in (\d+) of (\d+) dead states, in (\d+) others', text)
    tellable = re.search(r'any detector rule could still tell: (\d+)', text)
    solution = re.search(r'solution ([RLUD]+) \(stored', text)
    if not (row and prompt and tellable and solution):
        return None
    par, _, within, dead, told, solutions, bmin = (int(row.group(i)) for i in range(1, 8))
    return {'par': par, 'within': within, 'dead': dead, 'solutions': solutions, 'bmin': bmin,
            'hidden': dead - told - int(tellable.group(1)), 'solution': solution.group(1)}


def overlap(solution, own):
    """The longest beginning or end shared with another level's stored solution, as a share."""
    worst = 0.0
    for path in glob.glob(os.path.join(LEVELS, '*.solution')):
        if os.path.basename(path).startswith(own):
            continue
        other = open(path).read().strip()
        shorter = min(len(solution), len(other))
        if not shorter:
            continue
        head = next((i for i in range(shorter) if solution[i] != other[i]), shorter)
        tail = next((i for i in range(shorter) if solution[-1 - i] != other[-1 - i]), shorter)
        worst = max(worst, max(head, tail) / shorter)
    return worst


def judge(rows, keys, args, work):
    """(hidden dead states, figures) when every constraint holds, else (None, figures or reason)."""
    found = figures(rows, keys, work)
    if not found:
        return None, 'no whole search'
    if not args.min_par <= found['par'] < args.max_par:
        return None, found
    if found['solutions'] > 2 or found['bmin'] < 2 or 3 * found['dead'] < found['within']:
        return None, found
    if overlap(found['solution'], args.name) > 0.5:
        return None, found
    what = climb.noise(rows, keys, found['par'], 60000, work)
    if what:
        return None, dict(found, noise=what)
    return found['hidden'], found


def show(label, rows, found):
    print(label, found, flush=True)
    for line in rows:
        print('   ', ''.join(line), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('map')
    parser.add_argument('--scan', action='store_true', help='try every single change of the map once')
    parser.add_argument('--steps', type=int, default=200)
    parser.add_argument('--min-par', type=int, default=25)
    parser.add_argument('--max-par', type=int, default=100, help='pars from this one up are refused')
    parser.add_argument('--seed-number', type=int, default=0)
    parser.add_argument('--changes', type=int, default=1, help='at most this many changes a step')
    parser.add_argument('--name', help='the level the map is for (its own stored solution is not a copy)')
    parser.add_argument('--out')
    args = parser.parse_args()
    args.name = args.name or os.path.basename(args.map)[:3]
    random.seed(args.seed_number or None)
    comments, keys, rows = climb.read(args.map)
    rows, keys = bare(rows, keys)
    with tempfile.TemporaryDirectory(prefix='untold') as work:
        search(rows, keys, comments, args, work)


def search(rows, keys, comments, args, work):
    best, found = judge(rows, keys, args, work)
    show('seed %s' % best, rows, found)
    if args.scan:
        inner = [(r, c) for r in range(1, len(rows) - 1) for c in range(1, len(rows[0]) - 1)]
        for r, c in inner:
            variants = []
            if rows[r][c] in '#.':
                copy = [list(x) for x in rows]
                copy[r][c] = '.' if rows[r][c] == '#' else '#'
                variants.append(copy)
            elif rows[r][c] in climb.OBJECTS:
                for r2, c2 in inner:
                    if rows[r2][c2] == '.' and abs(r2 - r) + abs(c2 - c) <= 2:
                        copy = [list(x) for x in rows]
                        copy[r2][c2], copy[r][c] = rows[r][c], '.'
                        variants.append(copy)
            for copy in variants:
                value, result = judge(copy, keys, args, work)
                if value is not None:
                    show('hidden %d' % value, copy, result)
        return
    for step in range(args.steps):
        candidate = rows
        for _ in range(random.randint(1, args.changes)):
            candidate = climb.mutate(candidate, set())
        value, result = judge(candidate, keys, args, work)
        if value is None or best is not None and value > best:
            continue
        if best is None or value < best:
            show('step %d hidden %d' % (step, value), candidate, result)
            if args.out:
                climb.write(args.out, comments, keys, candidate)
        rows, best = candidate, value


if __name__ == '__main__':
    main()
