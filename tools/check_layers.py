#!/usr/bin/env python3
"""Lists the include edges between the game's folders and fails on one against the layers.

Each folder may include its own headers and those of the folders below it:

    platform <- shell <- online <- units <- battle <- screens <- app

server/ is a program of its own and includes only server/; tools/ and the tests see everything.
Both forms of include count: "battle/X.h" and <battle/X.h> name the same header.
Usage: tools/check_layers.py [--quiet] [--root DIR]   (exit status 1 when an include goes against
the layers; DIR is the tree to check, the one this script sits in by default)
"""
import os
import re
import sys

LAYERS = ["platform", "shell", "online", "units", "battle", "screens", "app"]
ISLANDS = {"server": {"server"}}
# Folders under these that may see everything: tests and tools.
OPEN = [os.path.join("server", "tests")]
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def folder_of(path):
    return path.split("/", 1)[0] if "/" in path else None


def allowed(src, dst):
    if src in ISLANDS:
        return dst in ISLANDS[src]
    if dst in ISLANDS:
        return False
    return LAYERS.index(dst) <= LAYERS.index(src)


def target_of(root, source, name, quoted):
    """The included file as a path from the root: a quoted one beside the source first, then from
    the root."""
    here = os.path.normpath(os.path.join(os.path.dirname(source), name))
    if quoted and os.path.exists(os.path.join(root, here)):
        return here.replace(os.sep, "/")
    return os.path.normpath(name).replace(os.sep, "/")


def sources(root):
    for top in LAYERS + list(ISLANDS):
        for base, _, files in os.walk(os.path.join(root, top)):
            rel = os.path.relpath(base, root)
            if any(rel == o or rel.startswith(o + os.sep) for o in OPEN):
                continue
            for f in sorted(files):
                if f.endswith(SOURCES):
                    yield os.path.join(rel, f).replace(os.sep, "/")


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    if "--root" in sys.argv:
        root = os.path.abspath(sys.argv[sys.argv.index("--root") + 1])
    known = set(LAYERS) | set(ISLANDS)
    edges, wrong = {}, []
    for src in sources(root):
        with open(os.path.join(root, src), encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                quoted = m.group(1) is not None
                dst = target_of(root, src, m.group(1) if quoted else m.group(2), quoted)
                a, b = folder_of(src), folder_of(dst)
                if b not in known or a == b:
                    continue
                edges[(a, b)] = edges.get((a, b), 0) + 1
                if not allowed(a, b):
                    wrong.append((src, n, dst, a, b))
    if "--quiet" not in sys.argv:
        order = {name: i for i, name in enumerate(LAYERS + list(ISLANDS))}
        for (a, b), count in sorted(edges.items(), key=lambda e: (order[e[0][0]], order[e[0][1]])):
            print(f"{a} -> {b}: {count}")
    for src, n, dst, a, b in wrong:
        if a in ISLANDS or b in ISLANDS:
            why = f"{a}/ and {b}/ are separate programs and share no code"
        else:
            why = f"{a}/ sits below {b}/ and may include only " + ", ".join(
                f"{x}/" for x in LAYERS[: LAYERS.index(a) + 1])
        print(f"{src}:{n}: includes {dst} against the layers: {why}.", file=sys.stderr)
    if wrong:
        print("Layers: " + " <- ".join(LAYERS) + ". Move what both sides need down into the lower "
              "folder, or declare a small interface there that the upper folder implements "
              "(as units/Battlefield.h does for the battle).", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
