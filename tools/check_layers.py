#!/usr/bin/env python3
"""Lists the include edges between the game's folders and fails on one against the layers.

Each folder may include its own headers and those of the folders below it:

    platform <- shell <- online <- units <- battle <- screens <- app

The engine, platform/, is in rooms (platform/core, ...), each of which may include its own headers
and those of the rooms below it:

    core <- store <- audio <- ui <- render <- net <- script <- host

A folder above platform/ may include any room. server/ is a program of its own and includes only
server/; tools/ and the tests see everything.
Both forms of include count: "battle/X.h" and <battle/X.h> name the same header.
Usage: tools/check_layers.py [--quiet] [--root DIR]   (exit status 1 when an include goes against
the layers; DIR is the tree to check, the one this script sits in by default)
"""
import os
import re
import sys

LAYERS = ["platform", "shell", "online", "units", "battle", "screens", "app"]
ROOMS = ["core", "store", "audio", "ui", "render", "net", "script", "host"]
ISLANDS = {"server": {"server"}}
# Folders under these that may see everything: tests and tools.
OPEN = [os.path.join("server", "tests")]
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def folder_of(path):
    """The layer of a path, or for the engine its room: "platform/core"; "platform" for a path in
    no room."""
    parts = path.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "platform" and len(parts) > 2 and parts[1] in ROOMS:
        return "platform/" + parts[1]
    return parts[0]


def layer_of(folder):
    return folder.split("/", 1)[0]


def room_of(folder):
    return folder.split("/", 1)[1] if "/" in folder else None


def allowed(src, dst):
    if src in ISLANDS:
        return dst in ISLANDS[src]
    if dst in ISLANDS:
        return False
    a, b = layer_of(src), layer_of(dst)
    if a == b == "platform":
        if room_of(src) is None:
            return True
        return room_of(dst) is not None and ROOMS.index(room_of(dst)) <= ROOMS.index(room_of(src))
    return LAYERS.index(b) <= LAYERS.index(a)


def why(a, b):
    if a in ISLANDS or b in ISLANDS:
        return f"{a}/ and {b}/ are separate programs and share no code"
    if layer_of(a) == layer_of(b) == "platform":
        if room_of(b) is None:
            return f"{b}/ holds no room of the engine; its headers live in platform/<room>/"
        below = ROOMS[: ROOMS.index(room_of(a)) + 1]
        return f"{a}/ sits below {b}/ and may include only " + ", ".join(f"platform/{r}/" for r in below)
    return f"{layer_of(a)}/ sits below {layer_of(b)}/ and may include only " + ", ".join(
        f"{x}/" for x in LAYERS[: LAYERS.index(layer_of(a)) + 1])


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
    known_folder = lambda f: f is not None and layer_of(f) in known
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
                if not known_folder(b) or a == b:
                    continue
                edges[(a, b)] = edges.get((a, b), 0) + 1
                if not allowed(a, b):
                    wrong.append((src, n, dst, a, b))
    if "--quiet" not in sys.argv:
        folders = ["platform"] + [f"platform/{r}" for r in ROOMS] + LAYERS[1:] + list(ISLANDS)
        order = {name: i for i, name in enumerate(folders)}
        rank = lambda f: order.get(f, len(order))
        for (a, b), count in sorted(edges.items(), key=lambda e: (rank(e[0][0]), rank(e[0][1]))):
            print(f"{a} -> {b}: {count}")
    for src, n, dst, a, b in wrong:
        print(f"{src}:{n}: includes {dst} against the layers: {why(a, b)}.", file=sys.stderr)
    if wrong:
        print("Layers: " + " <- ".join(LAYERS) + "; the engine's rooms: " + " <- ".join(ROOMS) +
              ". Move what both sides need down into the lower folder or room, or declare a small "
              "interface there that the upper one implements (as units/Battlefield.h does for the "
              "battle, and the Engine of platform/core for platform/host/FullEngine).", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
