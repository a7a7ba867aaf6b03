#!/usr/bin/env python3
"""Places deadlock detectors on a map: searches the level to its par and some moves beyond, and
puts a box detector on each cell where a box stands only in dead states, so that the undo
prompt shows there ('x' on a floor cell, the "detectors" key on a cell that holds something else,
a plate or the player's start); then searches again and prints how many dead states it tells. With --groups it adds instead the
rules the level search lists greedily (a box or the player on a cell, or a group of two cells
that fire together) to the map's "groups" key, each that tells at least --least dead states.
Search with --max-states large enough for the whole space where it can: only there is a rule
that holds in no live state sure never to fire in one.

    tools/levelmaps/detectors.py MAP.txt [--slack K] [--max N] [--groups] [--least N]
                                 [--max-states N] [--max-seconds S]

The map file is rewritten in place. It needs build/tools/fernwick-levelsearch.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
SEARCH = os.environ.get('LEVELSEARCH') or os.path.join(ROOT, 'build', 'tools', 'fernwick-levelsearch')
sys.path.insert(0, HERE)
import climb  # noqa: E402
import make_level  # noqa: E402


def analyse(path, slack, work, max_states=60000, max_seconds=20):
    name = '901'
    comments, keys, rows = climb.read(path)
    climb.write(os.path.join(work, name + '.txt'), comments, keys, rows)
    make_level.make(os.path.join(work, name + '.txt'), work)
    out = subprocess.run([SEARCH, '--levels', work, '--pars', '/dev/null', '--own-par', '--slack', str(slack),
                          '--max-states', str(max_states), '--max-seconds', str(max_seconds), name], capture_output=True, text=True, cwd=ROOT)
    text = out.stdout + out.stderr
    prompt = re.search(r'undo prompt in (\d+) of (\d+) dead states, in (\d+) others '
                       r'\((?:\d+ more past the par; )?first after [^)]*\); '
                       r'a box only in dead states on(.*)',
                       text)
    row = re.search(r'^\| %s \|.*$' % name, text, re.M)
    more = re.search(r'more detectors, greedy \(the dead states each adds\):(.*)', text)
    groups = re.findall(r'(\S+) \((\d+)\)', more.group(1)) if more else []
    return prompt, row.group(0) if row else '', groups


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('map')
    parser.add_argument('--slack', type=int, default=10)
    parser.add_argument('--max', type=int, default=4)
    parser.add_argument('--groups', action='store_true')
    parser.add_argument('--least', type=int, default=20)
    parser.add_argument('--max-states', type=int, default=60000)
    parser.add_argument('--max-seconds', type=float, default=20)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix='detectors')
    prompt, row, groups = analyse(args.map, args.slack, work, args.max_states, args.max_seconds)
    if not prompt:
        raise SystemExit('no figures: ' + row)
    comments, keys, rows = climb.read(args.map)
    if args.groups:
        words = keys.get('groups', '').split()
        for rule, count in groups[:args.max]:
            if int(count) >= args.least:
                words.append(rule)
        keys['groups'] = ' '.join(words)
    else:
        count = len(rows)
        placed = 0
        extra = keys.get('detectors', '').split()
        for cell in re.findall(r'(\d+),(\d+) \((\d+)\)', prompt.group(4)):
            column, r = int(cell[0]), count - 1 - int(cell[1])
            if placed >= args.max:
                break
            if rows[r][column] == '.':
                rows[r][column] = 'x'
                placed += 1
            elif rows[r][column] in 'Pdef' and '%s,%s' % cell[:2] not in extra:
                extra.append('%s,%s' % cell[:2])
                placed += 1
        if extra:
            keys['detectors'] = ' '.join(extra)
    climb.write(args.map, comments, keys, rows)
    prompt, row, _ = analyse(args.map, args.slack, work, args.max_states, args.max_seconds)
    if not prompt:
        raise SystemExit('no figures: ' + row)
    print(row)
    print('undo prompt in %s of %s dead states, in %s others' % prompt.groups()[:3])


if __name__ == '__main__':
    main()
