#!/usr/bin/env python3
"""Tries out boards around an idea: from a seed map it changes one cell or moves one object at a
time and keeps the change when the level stays solvable and its shortest solution grows (or
stays) while the figures a late level needs hold: few shortest solutions, backward moves that
change the board, a bounded search, and no object whose removal keeps the par.

    tools/levelmaps/climb.py SEED.txt [--steps N] [--cap STATES] [--fixed CELLS] [--out BEST.txt]

The seed is a map file as make_level.py reads it. Walls of the border stay. The best board is
written to --out (as a map file with the seed's header) each time it improves. It needs
build/tools/fernwick-levelsearch.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
SEARCH = os.environ.get('LEVELSEARCH') or os.path.join(ROOT, 'build', 'tools', 'fernwick-levelsearch')
sys.path.insert(0, HERE)
import make_level  # noqa: E402

OBJECTS = set('PBOGDEFdef0123456789><^vxy')


def read(path):
    comments, keys, rows = make_level.read_map(path)
    return comments, keys, [list(r) for r in rows]


def write(path, comments, keys, rows):
    with open(path, 'w') as f:
        for c in comments:
            f.write(c + '\n')
        for k, v in keys.items():
            f.write('%s = %s\n' % (k, v))
        f.write('map:\n')
        for r in rows:
            f.write(''.join(r) + '\n')


def quick(rows, keys, cap, depth=0, work=None):
    """The search's one-line figures for the board: (shortest, states, solutions, bmin, solution)."""
    work = work or tempfile.mkdtemp(prefix='climb')
    path = os.path.join(work, '900.txt')
    write(path, ['# try'], keys, rows)
    make_level.make(path, work)
    command = [SEARCH, '--levels', work, '--pars', '/dev/null', '--quick', '--max-states', str(cap),
               '--max-seconds', '60']
    if depth:
        command += ['--max-depth', str(depth)]
    out = subprocess.run(command + ['900'], capture_output=True, text=True, cwd=ROOT).stdout
    m = re.search(r'^900 shortest (-?\d+) states (\d+) solutions (\d+) backward (\d+) (\d+) complete (\d) ?(\S*)',
                  out, re.M)
    if not m:
        return None
    return (int(m.group(1)), int(m.group(2)), int(m.group(3)), int(m.group(4)), m.group(7), int(m.group(6)))


def removals(rows):
    """Each puzzle object taken out: boxes, holes, spawners one by one, a portal pair, a door with its plate."""
    found = []
    cells = [(r, c, ch) for r, line in enumerate(rows) for c, ch in enumerate(line)]
    for r, c, ch in cells:
        if ch in 'BO><^v':
            copy = [list(x) for x in rows]
            copy[r][c] = '.'
            found.append((ch, copy))
    for group in ('0123456789', 'DEF'):
        for ch in group:
            if not any(x == ch for _, _, x in cells):
                continue
            copy = [list(x) for x in rows]
            for r, c, x in cells:
                if x == ch or (group == 'DEF' and x == ch.lower()):
                    copy[r][c] = '.'
            found.append((ch, copy))
    return found


def noise(rows, keys, par, cap, work):
    for what, copy in removals(rows):
        result = quick(copy, keys, cap, depth=par, work=work)
        # A search cut short by the cap proves nothing: count it as noise.
        if not result or result[0] == par or (result[0] < 0 and not result[5]):
            return what
    return None


def mutate(rows, fixed):
    rows = [list(r) for r in rows]
    h, w = len(rows), len(rows[0])
    inner = [(r, c) for r in range(1, h - 1) for c in range(1, w - 1) if (r, c) not in fixed]
    kind = random.random()
    if kind < 0.5:
        r, c = random.choice(inner)
        if rows[r][c] == '#':
            rows[r][c] = '.'
        elif rows[r][c] == '.':
            rows[r][c] = '#'
    else:
        objects = [(r, c) for r, c in inner if rows[r][c] in OBJECTS]
        floors = [(r, c) for r, c in inner if rows[r][c] == '.']
        if objects and floors:
            (r, c), (r2, c2) = random.choice(objects), random.choice(floors)
            rows[r2][c2], rows[r][c] = rows[r][c], '.'
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('seed')
    parser.add_argument('--steps', type=int, default=300)
    parser.add_argument('--cap', type=int, default=30000)
    parser.add_argument('--max-solutions', type=int, default=2)
    parser.add_argument('--min-backward', type=int, default=2)
    parser.add_argument('--fixed', default='', help='cells "r,c;r,c" never changed')
    parser.add_argument('--out', required=True)
    parser.add_argument('--seed-number', type=int, default=0)
    parser.add_argument('--objective', choices=['par', 'states'], default='par',
                        help='what to make larger: the par, or the states within it (a finale)')
    parser.add_argument('--keep-par', action='store_true', help='never accept a shorter par than the seed\'s')
    args = parser.parse_args()
    random.seed(args.seed_number or None)
    fixed = set()
    for part in filter(None, args.fixed.split(';')):
        r, c = part.split(',')
        fixed.add((int(r), int(c)))
    comments, keys, rows = read(args.seed)
    width = max(len(r) for r in rows)
    rows = [r + ['#'] * (width - len(r)) for r in rows]
    work = tempfile.mkdtemp(prefix='climb')

    def score(candidate):
        result = quick(candidate, keys, args.cap, work=work)
        if not result or result[0] < 0 or not result[5]:
            return None, result
        shortest, states, solutions, bmin = result[:4]
        # Too many shortest solutions or too few backward moves cost in proportion, so that a
        # loose board can be tightened step by step.
        penalty = 4 * max(0, solutions - args.max_solutions) + 6 * max(0, args.min_backward - bmin)
        if args.objective == 'states':
            return (states if penalty == 0 else -penalty), result
        return shortest - penalty, result

    best, result = score(rows)
    print('seed', best, result, flush=True)
    floor = result[0] if args.keep_par and result else 0
    for step in range(args.steps):
        candidate = mutate(rows, fixed)
        value, result = score(candidate)
        if value is None or best is not None and value < best or result[0] < floor:
            continue
        if value > 0:
            what = noise(candidate, keys, result[0], args.cap, work)
            if what:
                continue
        if best is None or value > best:
            print('step', step, value, result, flush=True)
            write(args.out, comments, keys, candidate)
            for line in candidate:
                print('   ', ''.join(line), flush=True)
        rows, best = candidate, value


if __name__ == '__main__':
    main()
