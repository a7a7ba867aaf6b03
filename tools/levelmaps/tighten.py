#!/usr/bin/env python3
"""Tightens a board: walls up one floor cell at a time where that keeps the par and leaves fewer
shortest solutions, until at most --max-solutions remain or no cell helps; then checks that
every object still sets the par. The map file is rewritten in place.

    tools/levelmaps/tighten.py MAP.txt [--max-solutions N] [--cap STATES]
"""
import argparse
import sys
import tempfile

import climb


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('map')
    parser.add_argument('--max-solutions', type=int, default=2)
    parser.add_argument('--cap', type=int, default=30000)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix='tighten')
    comments, keys, rows = climb.read(args.map)
    result = climb.quick(rows, keys, args.cap, work=work)
    if not result or result[0] < 0:
        raise SystemExit('no solution: %r' % (result,))
    par, solutions = result[0], result[2]
    print('start', result[:4])
    while solutions > args.max_solutions:
        best = None
        found_all = []
        for r in range(1, len(rows) - 1):
            for c in range(1, len(rows[r]) - 1):
                if rows[r][c] != '.':
                    continue
                trial = [list(x) for x in rows]
                trial[r][c] = '#'
                found = climb.quick(trial, keys, args.cap, work=work)
                if found and found[0] == par and found[5] and found[2] < solutions:
                    found_all.append((found[2], found, trial))
        # The fewest solutions first, among boards on which every object still counts.
        for _, found, trial in sorted(found_all, key=lambda x: x[0]):
            if not climb.noise(trial, keys, par, args.cap, work):
                best = (found, trial)
                break
        if best is None or best[0][2] >= solutions:
            break
        rows, solutions = best[1], best[0][2]
        print('walled', best[0][:4])
    climb.write(args.map, comments, keys, rows)
    for line in rows:
        print('   ', ''.join(line))
    what = climb.noise(rows, keys, par, args.cap, work)
    print('noise: %s' % what if what else 'every object sets the par')
    sys.exit(1 if what or solutions > args.max_solutions else 0)


if __name__ == '__main__':
    main()
