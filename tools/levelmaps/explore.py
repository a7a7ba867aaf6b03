#!/usr/bin/env python3
"""Proposes small level maps with the given pieces, searches each with fernwick-levelsearch and
keeps those whose numbers fit: a designer's aid for finding a board around one idea.

    tools/levelmaps/explore.py --pieces "B=2,O=1" --size 6x4 --count 200 --shortest 12-30 \
        [--seed N] [--walls 0.2] [--jobs 3] [--back 1] [--max-solutions 20] [--out DIR]

Pieces: B box, O hole, d plate with its door D, 1 a portal pair, > < ^ v spawner (--interval).
Kept maps are written to DIR (default /tmp/explore) as NAME.txt for make_level.py, with their
numbers; each kept map is checked for noise: every piece taken away must make the level
unsolvable or change its shortest solution.
"""
import argparse
import os
import random
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
TOOL = os.path.join(ROOT, 'build', 'tools', 'fernwick-levelsearch')


def write_map(path, rows, interval, next_level='end'):
    with open(path, 'w') as f:
        f.write('next = %s\nspawner = >,%d\nmap:\n%s\n' % (next_level, interval, '\n'.join(rows)))


def search(folder, names, seconds, states):
    if not names:
        return {}
    command = [TOOL, '--levels', folder, '--pars', '/dev/null', '--max-seconds', str(seconds),
               '--max-states', str(states), '--solutions'] + names
    run = subprocess.run(command, capture_output=True, text=True)
    found = {}
    for line in run.stdout.split('\n'):
        cells = [c.strip() for c in line.split('|')[1:-1]]
        if len(cells) == 8 and cells[0] in names:
            found[cells[0]] = {'objects': cells[1], 'shortest': int(cells[3]) if cells[3].isdigit() else -1,
                               'dead': cells[5], 'solutions': float(cells[6] or 0), 'back': cells[7]}
    for line in run.stderr.split('\n'):
        m = re.match(r'^(\S+): (\d+) states, depth (\d+), ([0-9.e-]+) s(.*)solution (\S*) \(', line)
        if m and m.group(1) in found:
            found[m.group(1)].update(states=int(m.group(2)), solution=m.group(6),
                                     complete='stopped' not in m.group(5))
    return found


def make_rows(rng, width, height, pieces, wall_rate):
    grid = [['.' for _ in range(width)] for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if rng.random() < wall_rate:
                grid[y][x] = '#'
    free = [(x, y) for y in range(height) for x in range(width) if grid[y][x] == '.']
    rng.shuffle(free)
    # The player low on the left, the goal high on the right: forward is right and up.
    free.sort(key=lambda p: (p[0] - p[1]) + rng.random() * 3)
    if len(free) < 2 + sum(pieces.values()) * 2:
        return None
    px, py = free.pop(0)
    grid[py][px] = 'P'
    gx, gy = free.pop(-1)
    grid[gy][gx] = 'G'
    rng.shuffle(free)
    for piece, count in pieces.items():
        for _ in range(count):
            if piece == 'd':
                x, y = free.pop()
                grid[y][x] = 'd'
                x, y = free.pop()
                grid[y][x] = 'D'
            elif piece == '1':
                for _ in range(2):
                    x, y = free.pop()
                    grid[y][x] = '1'
            else:
                x, y = free.pop()
                grid[y][x] = piece
    border = '#' * (width + 2)
    # Rows are listed top first; y = 0 is the top row here.
    return [border] + ['#' + ''.join(r) + '#' for r in grid] + [border]


def without(rows, cell, keep_door=False):
    """The map with the piece on `cell` taken away; a plate takes its door along unless
    `keep_door` (then the door stays shut for good)."""
    x, y = cell
    rows = list(rows)
    line = list(rows[y])
    ch = line[x]
    line[x] = '.'
    rows[y] = ''.join(line)
    if ch == 'd' and not keep_door:
        rows = [r.replace('D', '.') for r in rows]
    if ch == '1':
        rows = [r.replace('1', '.') for r in rows]
    return rows


def variants_of(rows):
    """Every map with one piece taken away: (taken, map)."""
    found = []
    for y, r in enumerate(rows):
        for x, ch in enumerate(r):
            if ch in 'BO1><^v':
                found.append(((x, y), without(rows, (x, y))))
            elif ch == 'd':
                found.append(((x, y), without(rows, (x, y))))
                found.append(((x, y, 'door stays'), without(rows, (x, y), keep_door=True)))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--pieces', required=True)
    parser.add_argument('--size', default='6x4')
    parser.add_argument('--count', type=int, default=200)
    parser.add_argument('--shortest', default='10-40')
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--walls', type=float, default=0.2)
    parser.add_argument('--jobs', type=int, default=3)
    parser.add_argument('--back', type=int, default=0)
    parser.add_argument('--max-solutions', type=float, default=50)
    parser.add_argument('--interval', type=int, default=3)
    parser.add_argument('--seconds', type=float, default=1.5)
    parser.add_argument('--states', type=int, default=20000)
    parser.add_argument('--out', default='/tmp/explore')
    args = parser.parse_args()
    pieces = {}
    for part in args.pieces.split(','):
        key, value = part.split('=')
        pieces[key] = int(value)
    width, height = (int(v) for v in args.size.split('x'))
    low, high = (int(v) for v in args.shortest.split('-'))
    rng = random.Random(args.seed)
    work = os.path.join(args.out, 'work')
    os.makedirs(work, exist_ok=True)

    candidates = {}
    for index in range(args.count):
        rows = make_rows(rng, width, height, pieces, args.walls)
        if rows:
            candidates['c%d_%d' % (args.seed, index)] = rows
    for name, rows in candidates.items():
        write_map(os.path.join(work, name + '.txt'), rows, args.interval)
    subprocess.run([sys.executable, os.path.join(HERE, 'make_level.py'), '--out', work] +
                   [os.path.join(work, n + '.txt') for n in candidates], check=True)
    names = list(candidates)
    chunks = [names[i::args.jobs] for i in range(args.jobs)]
    results = {}
    with ThreadPoolExecutor(args.jobs) as pool:
        for found in pool.map(lambda chunk: search(work, chunk, args.seconds, args.states), chunks):
            results.update(found)

    def fits(result):
        if result.get('shortest', -1) < low or result['shortest'] > high:
            return False
        if result['solutions'] > args.max_solutions:
            return False
        back = int(result['back'].split('-')[0])
        return back >= args.back

    kept = [n for n, r in results.items() if fits(r)]
    # Noise: every piece taken away must change the level. A piece that changes nothing is
    # taken away and the smaller board checked again.
    for name in kept:
        rows = candidates[name]
        result = results[name]
        for _ in range(6):
            variants = {}
            for i, (cell, smaller) in enumerate(variants_of(rows)):
                variant = name + '_w%d' % i
                write_map(os.path.join(work, variant + '.txt'), smaller, args.interval)
                variants[variant] = smaller
            if not variants:
                noise = []
                break
            subprocess.run([sys.executable, os.path.join(HERE, 'make_level.py'), '--out', work] +
                           [os.path.join(work, v + '.txt') for v in variants], check=True)
            checked = search(work, list(variants), args.seconds, args.states)
            noise = [v for v, r in checked.items()
                     if r.get('shortest', -1) == result['shortest'] and r.get('shortest', -1) >= 0]
            if not noise:
                break
            rows = variants[noise[0]]
            result = checked[noise[0]]
        else:
            continue
        if noise or not fits(result):
            continue
        print('%s shortest %d states %s solutions %.0f back %s dead %s %s' % (
            name, result['shortest'], result.get('states'), result['solutions'], result['back'], result['dead'],
            result.get('solution')))
        print('\n'.join('    ' + r for r in rows), flush=True)
        write_map(os.path.join(args.out, name + '.txt'), rows, args.interval)

if __name__ == '__main__':
    main()
