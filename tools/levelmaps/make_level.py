#!/usr/bin/env python3
"""Writes a level file (assets/data/levels/NNN.arc.txt) from a character map.

    tools/levelmaps/make_level.py [--out DIR] tools/levelmaps/maps/NNN.txt [...]

A map file: comment lines starting with '#' (the level's idea; they head the level file), then
key lines ("next = 010", "spawner = >,3" ...), then "map:" and the rows, the top row highest.
Cells: '#' wall, '.' floor, 'P' player, 'B' box, 'O' hole, 'G' goal, 'D'/'E'/'F' closed doors
opened by the plates 'd'/'e'/'f', digits portal pairs, '>' '<' '^' 'v' a missile spawner firing
that way (its interval from "spawner"), 'x' a deadlock detector on floor (detects a box), 'y' one
that detects only a box that has no move left to rewind.
Keys: next (the level the goal leads to), spawner (direction letter and interval, for every
spawner), clouds (yes/no), backdrop (yes/no), detectors (more box detectors, on cells that hold
something else, such as a plate or the player's start: "1,4 4,1", column and row from the bottom
as the level search names them), groups (detectors with other rules, as the level search lists
them: "box:C,R" a box on the cell, "player:C,R" the player there, and groups of cells joined by
'+' that fire only together: "box:C,R+box:C,R" boxes on all, "freebox:C,R+player:C,R" boxes not
in a hole and the player, "open:C,R+player:C,R" / "shut:C,R+player:C,R" the door on that cell
open or shut and the player; "stillbox" and "stillfreebox" in place of "box" and "freebox" count
only a box whose history records no movement, as 'y' does; each group gets its own group number).
The entity blocks are those of tools/levelmaps/templates.txt, taken from the first levels.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CELL = 100


def templates():
    found = {}
    name = None
    for line in open(os.path.join(HERE, 'templates.txt')).read().split('\n'):
        if line.startswith('### '):
            name = line[4:].strip()
            found[name] = []
        elif name:
            found[name].append(line)
    return {k: '\n'.join(v).rstrip('\n') for k, v in found.items()}


T = templates()


def block(kind, ident, x, y, **params):
    text = T[kind]
    text = re.sub(r'\n            id = "[^"]*"', '\n            id = "%d"' % ident, text, count=1)
    text = re.sub(r'\n            position = "[^"]*"', '\n            position = "%.6f,%.6f"' % (x, y), text, count=1)
    for key, value in params.items():
        pattern = r'\n            %s = "[^"]*"' % key
        line = '\n            %s = "%s"' % (key, value)
        if re.search(pattern, text):
            text = re.sub(pattern, line, text, count=1)
        else:
            # A new property goes after the position line.
            text = re.sub(r'(\n            position = "[^"]*")', lambda m: m.group(1) + line, text, count=1)
    return text


def group_detectors(path, group, number):
    """The detectors of one "groups" word: (properties, cell) for each of its cells."""
    members = []
    for word in group.split('+'):
        kind, _, cell = word.partition(':')
        try:
            c, r = (int(v) for v in cell.split(','))
        except ValueError:
            raise SystemExit('%s: bad group member %r' % (path, word))
        members.append((kind, (c, r)))
    kinds = sorted(kind for kind, _ in members)
    off = {'detectBox': 'false'}

    def still(kind, params):
        # A still box is one whose history records no movement.
        return dict(params, checkBoxNoHistory='true') if kind.startswith('still') else params
    if len(members) == 1:
        kind, cell = members[0]
        if kind in ('box', 'stillbox'):
            return [(still(kind, {}), cell)]
        if kind == 'player':
            return [(dict(off, detectPlayer='true'), cell)]
    elif all(kind in ('box', 'stillbox') for kind in kinds):
        return [(still(kind, dict(off, detectMultiBoxes='true', groupTags=number)), cell) for kind, cell in members]
    elif set(kinds) <= {'freebox', 'stillfreebox', 'player'} and kinds.count('player') == 1:
        return [(still(kind, dict(off, detectMultiBoxAndPlayer='true', groupTags=number,
                                  **{'dMBAPDetectPlayer' if kind == 'player' else 'dMBAPDetectBox': 'true'})), cell)
                for kind, cell in members]
    elif len(kinds) == 2 and kinds[1] == 'player' and kinds[0] in ('open', 'shut'):
        result = []
        for kind, cell in members:
            params = dict(off, detectMultiDoorsAndPlayer='true', groupTags=number)
            if kind == 'player':
                params['dMDAPDetectPlayer'] = 'true'
            else:
                params['dMDAPDetectDoor'] = 'true'
                params['dMDAPCheckIsDoorOpen'] = 'true' if kind == 'open' else 'false'
            result.append((params, cell))
        return result
    raise SystemExit('%s: no detector rule for group %r' % (path, group))


def read_map(path):
    comments, keys, rows = [], {}, []
    in_map = False
    for raw in open(path).read().split('\n'):
        line = raw.rstrip()
        if in_map:
            if line:
                rows.append(line)
        elif line.startswith('#'):
            comments.append(line)
        elif line.strip() == 'map:':
            in_map = True
        elif '=' in line:
            key, value = line.split('=', 1)
            keys[key.strip()] = value.strip()
    return comments, keys, rows


def make(path, out_dir):
    comments, keys, rows = read_map(path)
    name = os.path.splitext(os.path.basename(path))[0]
    columns = max(len(r) for r in rows)
    rows = [r.ljust(columns, '#') for r in rows]
    count = len(rows)
    ox, oy = -(columns - 1) * CELL / 2, -(count - 1) * CELL / 2

    def world(c, r):
        return ox + CELL * c, oy + CELL * r

    cells = {}
    for i, line in enumerate(rows):
        for c, ch in enumerate(line):
            cells[(c, count - 1 - i)] = ch

    # Ids: walls from 2, the rest after them; portals and doors first take theirs so that
    # partners and plates can name them.
    next_id = [2]

    def take():
        next_id[0] += 1
        return next_id[0] - 1

    entities = []
    walls = sorted((p for p, ch in cells.items() if ch == '#'), key=lambda p: (-p[1], p[0]))
    for c, r in walls:
        entities.append(block('Wall', take(), *world(c, r)))
    door_ids = {}
    for p, ch in sorted(cells.items(), key=lambda kv: (-kv[0][1], kv[0][0])):
        if ch in 'DEF':
            door_ids.setdefault(ch, []).append((p, take()))
    portal_ids = {}
    for p, ch in sorted(cells.items(), key=lambda kv: (-kv[0][1], kv[0][0])):
        if ch.isdigit():
            portal_ids.setdefault(ch, []).append((p, take()))

    spawn = keys.get('spawner', '>,3').split(',')
    interval = spawn[1].strip() if len(spawn) > 1 else '3'
    directions = {'>': '1.000000,0.000000', '<': '-1.000000,0.000000', '^': '0.000000,1.000000',
                  'v': '0.000000,-1.000000'}
    player = None
    for p, ch in sorted(cells.items(), key=lambda kv: (-kv[0][1], kv[0][0])):
        x, y = world(*p)
        if ch == 'G':
            entities.append(block('Goal', take(), x, y, levelToLoad=keys.get('next', 'end')))
        elif ch in 'DEF':
            ident = [i for q, i in door_ids[ch] if q == p][0]
            entities.append(block('Door', ident, x, y))
        elif ch == 'O':
            entities.append(block('Hole', take(), x, y))
        elif ch == 'B':
            entities.append(block('Box', take(), x, y))
        elif ch in 'def':
            doors = door_ids.get(ch.upper(), [])
            if not doors:
                raise SystemExit('%s: plate %s opens no door' % (path, ch))
            # One plate per door letter; a door without a plate stays shut.
            entities.append(block('PressurePlate', take(), x, y, entToInteractID=doors[0][1]))
        elif ch.isdigit():
            pair = portal_ids[ch]
            if len(pair) != 2:
                raise SystemExit('%s: portal %s needs two cells' % (path, ch))
            ident = [i for q, i in pair if q == p][0]
            partner = [i for q, i in pair if q != p][0]
            entities.append(block('Portal', ident, x, y, entToInteractID=partner))
        elif ch in directions:
            entities.append(block('MissileSpawner', take(), x, y, missileDirection=directions[ch],
                                  stepsInterval=interval))
        elif ch == 'x':
            entities.append(block('DeadlockDetector', take(), x, y))
        elif ch == 'y':
            entities.append(block('DeadlockDetector', take(), x, y, checkBoxNoHistory='true'))
        elif ch == 'P':
            player = (x, y)
        elif ch not in '.#':
            raise SystemExit('%s: unknown cell %r' % (path, ch))
    if player is None:
        raise SystemExit('%s: no player' % path)
    for cell in keys.get('detectors', '').split():
        c, r = (int(v) for v in cell.split(','))
        if cells.get((c, r), '#') in '#xy':
            raise SystemExit('%s: detector %s not on a free cell' % (path, cell))
        entities.append(block('DeadlockDetector', take(), *world(c, r)))
    # Members of several groups that test the same on the same cell are one detector listing
    # every group number: each detector slows every move.
    shared = {}
    for number, group in enumerate(keys.get('groups', '').split(), start=1):
        for params, cell in group_detectors(path, group, number):
            if cells.get(cell, '#') == '#':
                raise SystemExit('%s: group %s on a wall' % (path, group))
            rule = tuple(sorted((k, v) for k, v in params.items() if k != 'groupTags'))
            if 'groupTags' in params and (cell, rule) in shared:
                shared[(cell, rule)]['groupTags'] = '%s %s' % (shared[(cell, rule)]['groupTags'], params['groupTags'])
            else:
                shared[(cell, rule) if 'groupTags' in params else (cell, rule, number)] = dict(params)
    for key, params in shared.items():
        entities.append(block('DeadlockDetector', take(), *world(*key[0]), **params))
    entities.append(block('Player', take(), *player))
    entities.append(T['SoundEmitter'])
    if keys.get('clouds', 'no') == 'yes':
        for ident, (x, y, left) in enumerate([(-560, 180, 'false'), (-760, -60, 'true'), (640, 250, 'true')]):
            entities.append(block('Cloud', 950 + ident, x, y, mLeftDirection=left))
    if keys.get('backdrop', 'no') == 'yes':
        entities.append(T['BackgroundEntity'])

    floor = T['Entity']
    # The floor is the backmost layer the scene draws: a layer at or above maxLayer is never drawn.
    floor = floor.replace('layer = "119"', 'layer = "%d"' % (10 * (count + 5) - 1))
    floor = floor.replace('scale = "450.000000,350.000000"',
                          'scale = "%.6f,%.6f"' % (columns * CELL / 2, count * CELL / 2))
    floor = floor.replace('"-1.000000,-1.000000,0.000000,7.000000"',
                          '"-1.000000,-1.000000,0.000000,%d.000000"' % count)
    floor = floor.replace('"1.000000,-1.000000,9.000000,7.000000"',
                          '"1.000000,-1.000000,%d.000000,%d.000000"' % (columns, count))
    floor = floor.replace('"1.000000,1.000000,9.000000,0.000000"',
                          '"1.000000,1.000000,%d.000000,0.000000"' % columns)

    header = list(comments)
    header.append('# Map (top row highest):')
    header += ['#     ' + r for r in rows]
    out = '\n'.join(header) + '\n'
    out += '''Scene {
    typeHash = "2699908947"
    typeName = "class GridScene"
    maxLayer = "%d"
    showCursor = "false"
    cameraPos = "0.000000,0.000000"
    cameraZoom = "1.000000"
    spriteScale = "50.000000"
    grid {
        typeHash = "3387917813"
        typeName = "class Grid"
        width = "100"
        height = "100"
        row = "%d"
        column = "%d"
        originPos = "0.000000,0.000000"
        worldPosOffset = "%.6f,%.6f"
    }
    entityContainer {
''' % (10 * (count + 5), count, columns, ox, oy)
    out += floor + '\n' + '\n'.join(entities) + '\n    }\n}\n'
    with open(os.path.join(out_dir, name + '.arc.txt'), 'w') as f:
        f.write(out)


if __name__ == '__main__':
    args = sys.argv[1:]
    out_dir = os.path.normpath(os.path.join(HERE, '..', '..', 'assets', 'data', 'levels'))
    if args[:1] == ['--out'] and len(args) > 1:
        out_dir, args = args[1], args[2:]
    if not args:
        raise SystemExit(__doc__)
    for map_path in args:
        make(map_path, out_dir)
