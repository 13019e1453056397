#!/usr/bin/env python3
"""Prints the classes of the game folders with the most public members, bases included.

A wide public surface is where a class stops being one behaviour; this is how we keep an eye on
it. Reads clang's AST of each class from its header (clang++ must be installed).

    tools/class_sizes.py [--top N] [--folders app,battle,...]
"""
import argparse
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

GAME_FOLDERS = ["app", "battle", "units", "screens", "shell", "online"]
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
DECL = re.compile(r"^\s*(?:class|struct)\s+(?:\[\[\w+\]\]\s+)?(\w+)\b(?!;)[^;]*$", re.M)


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--top", type=int, default=12)
    p.add_argument("--folders", default=",".join(GAME_FOLDERS))
    return p.parse_args()


def headers(folders):
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
            for f in sorted(files):
                if f.endswith(".h"):
                    yield os.path.join(dirpath, f)


def flags():
    sdl = subprocess.run(["sdl2-config", "--cflags"], capture_output=True, text=True).stdout.split()
    return ["-std=c++20", "-I" + ROOT, "-I" + os.path.join(ROOT, "build")] + sdl


class Record:
    def __init__(self, name, file):
        self.name, self.file = name, file
        self.fields, self.methods, self.bases = set(), set(), []


def dump(header, name):
    cmd = ["clang++", "-x", "c++", "-fsyntax-only", "-w", "-Xclang", "-ast-dump",
           "-Xclang", "-ast-dump-filter=" + name, "-fno-color-diagnostics"] + flags() + [header]
    return subprocess.run(cmd, capture_output=True, text=True).stdout


def parse(text, name, file):
    """Reads the first complete definition of `name` in a text AST dump."""
    rec = Record(name, os.path.relpath(file, ROOT))
    lines = text.splitlines()
    head = re.compile(rf"^([|`\- ]*)CXXRecordDecl .* (class|struct) {name} definition")
    start = next((i for i, l in enumerate(lines) if head.match(l)), None)
    if start is None:
        return None
    base = len(head.match(lines[start]).group(1))
    access = "private" if " class " + name in lines[start] else "public"
    for l in lines[start + 1:]:
        depth = len(l) - len(l.lstrip("|`- "))
        if depth <= base or not l.startswith(("|", "`", " ")):
            break
        if depth != base + 2:
            continue
        body = l.lstrip("|`- ")
        if body.startswith(("public ", "protected ", "private ")) and "AccessSpecDecl" not in body:
            if body.startswith("public "):
                rec.bases.append(re.sub(r"<.*", "", body.split()[-1].strip("'")).split("::")[-1])
            continue
        kind = body.split(" ", 1)[0]
        if kind == "AccessSpecDecl":
            access = body.split()[-1]
        elif access != "public" or " implicit " in body:
            continue
        elif kind == "FieldDecl":
            rec.fields.add(re.findall(r" (\w+) '", body)[0] if re.findall(r" (\w+) '", body) else body)
        elif kind in ("CXXMethodDecl", "FunctionTemplateDecl", "VarDecl"):
            m = re.findall(r" (\w+|operator\S+) '", body) or re.findall(r" (\w+)$", body)
            rec.methods.add(m[0] if m else body)
    return rec


def records_in(header):
    names = DECL.findall(open(header).read())
    out = []
    for name in dict.fromkeys(names):
        rec = parse(dump(header, name), name, header)
        if rec:
            out.append(rec)
    return out


def total(rec, records, seen):
    fields, methods = set(rec.fields), set(rec.methods)
    for b in rec.bases:
        if b in records and b not in seen:
            seen.add(b)
            bf, bm = total(records[b], records, seen)
            fields |= bf
            methods |= bm
    return fields, methods


def main():
    a = parse_args()
    folders = a.folders.split(",")
    records = {}
    with ThreadPoolExecutor(max_workers=4) as pool:
        for part in pool.map(records_in, list(headers(folders + ["platform"]))):
            for rec in part:
                records.setdefault(rec.name, rec)
    rows = []
    for rec in records.values():
        if any(rec.file.startswith(f + "/") for f in folders):
            f, m = total(rec, records, set())
            rows.append((len(f) + len(m), len(f), len(m), rec.name, rec.file))
    rows.sort(reverse=True)
    print("| class | file | public members (with bases) | fields | methods |")
    print("|---|---|---|---|---|")
    for n, f, m, name, file in rows[: a.top]:
        print(f"| {name} | {file} | {n} | {f} | {m} |")


if __name__ == "__main__":
    sys.exit(main())
