#!/bin/bash
# Writes each named level from its map, searches it, stores its shortest solution and its par:
#   tools/levelmaps/prove.sh 009 010 ...   (maps in tools/levelmaps/maps/NNN.txt)
set -e
cd "$(dirname "$0")/../.."
for name in "$@"; do
    python3 tools/levelmaps/make_level.py tools/levelmaps/maps/$name.txt
    line=$(./build/tools/fernwick-levelsearch --pars /dev/null --max-seconds 30 --solutions $name 2>&1 >/dev/null | grep "^$name: ")
    solution=$(echo "$line" | sed -n 's/.*solution \([RLUD]*\) (stored.*/\1/p')
    if [ -z "$solution" ]; then echo "$name: no solution ($line)"; exit 1; fi
    echo "$solution" > assets/data/levels/$name.solution
    python3 - "$name" "${#solution}" <<'PY'
import re, sys
name, par = sys.argv[1], sys.argv[2]
path = 'assets/data/globals/objects.txt'
text = open(path).read()
block = '%s {\n    value = "%s"\n}\n' % (name, par)
if re.search(r'^%s \{\n    value = "[^"]*"\n\}\n' % name, text, re.M):
    text = re.sub(r'^%s \{\n    value = "[^"]*"\n\}\n' % name, block, text, flags=re.M)
else:
    last = max(m.end() for m in re.finditer(r'^\d{3} \{\n    value = "[^"]*"\n\}\n', text, re.M))
    text = text[:last] + block + text[last:]
open(path, 'w').write(text)
PY
    echo "$name: par ${#solution} $solution"
done
