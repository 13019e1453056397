#!/usr/bin/env python3
"""Writes fuzz seeds into the folder given: the scripts the end-to-end tests play, and a few
command lines (one argument a line)."""
import pathlib
import re
import sys

E2E = pathlib.Path(__file__).resolve().parents[2] / "tests" / "e2e"
COMMAND_LINES = [
    "--headless\n--seed\n7\n--scene\n1",
    "--data-dir\n/tmp/x\n--script\n-\n--bot\nbasic",
    "--fullscreen\n--windowed\n--verbose\n--help",
]


def scripts(text):
    # Scripts are single-quoted after `play`, after `check N "OUT"`, or kept in a variable;
    # $'...' ones spell their newlines as \n.
    for m in re.finditer(r"\$'((?:[^'\\]|\\.)*)'", text):
        yield m.group(1).encode().decode("unicode_escape")
    plain = r"(?:\bplay\s+|^check \d+ \"(?:[^\"\\]|\\.)*\"\s+|^\s*\w+=)'([^']*)'"
    for m in re.finditer(plain, text, re.M):
        yield m.group(1)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    seeds = set(COMMAND_LINES)
    for sh in sorted(E2E.glob("*.sh")):
        seeds.update(s.strip() + "\n" for s in scripts(sh.read_text()) if s.strip())
    for i, seed in enumerate(sorted(seeds)):
        (out / f"seed-{i:03d}").write_text(seed)
    print(f"fuzz: {len(seeds)} seeds from {E2E}")


if __name__ == "__main__":
    main()
