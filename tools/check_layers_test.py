#!/usr/bin/env python3
"""Runs tools/check_layers.py on small trees made in a temporary folder: each include form either
passes or fails the layers as the table says."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# (what, the including file, its include line, whether the layers hold)
CASES = [
    ("quoted, downward", "battle/Gun.cpp", '#include "units/Pad.h"', True),
    ("angle brackets, downward", "battle/Gun.cpp", "#include <units/Pad.h>", True),
    ("quoted, upward", "shell/Loader.cpp", '#include "battle/Mission.h"', False),
    ("angle brackets, upward", "shell/Loader.cpp", "#include <battle/Mission.h>", False),
    ("angle brackets, spaced, upward", "units/Pad.cpp", "  #  include  <screens/Menu.h>", False),
    ("quoted, beside the source", "battle/Gun.cpp", '#include "Mission.h"', True),
    ("a system header", "platform/core/Log.cpp", "#include <string>", True),
    ("a library's header", "platform/core/Log.cpp", "#include <SDL2/SDL.h>", True),
    ("the server into the game", "server/Main.cpp", "#include <platform/core/Log.h>", False),
    ("a room, a room below", "platform/render/Renderer.cpp", '#include "platform/core/Log.h"', True),
    ("a room, its own room beside it", "platform/ui/Slider.cpp", '#include "Button.h"', True),
    ("a room, a room above", "platform/core/Engine.cpp", '#include "platform/ui/Button.h"', False),
    ("a room, a room above, angle brackets", "platform/store/Prefs.cpp", "#include <platform/net/Http.h>", False),
    ("a room, the top room", "platform/script/Script.cpp", '#include "platform/host/App.h"', False),
    ("a room, a layer above the engine", "platform/host/App.cpp", '#include "online/Ads.h"', False),
    ("a room, the engine outside its rooms", "platform/core/Log.cpp", '#include "platform/Old.h"', False),
    ("a layer, the top room", "shell/Loader.cpp", '#include "platform/host/App.h"', True),
    ("a layer, the bottom room", "app/Main.cpp", "#include <platform/core/Log.h>", True),
]


def tree(root, source, line):
    for header in ("units/Pad.h", "battle/Mission.h", "screens/Menu.h", "platform/core/Log.h", "platform/ui/Button.h",
                   "platform/net/Http.h", "platform/host/App.h", "platform/Old.h", "online/Ads.h"):
        os.makedirs(os.path.join(root, os.path.dirname(header)), exist_ok=True)
        open(os.path.join(root, header), "w").close()
    os.makedirs(os.path.join(root, os.path.dirname(source)), exist_ok=True)
    with open(os.path.join(root, source), "w") as f:
        f.write(line + "\n")


def main():
    failed = 0
    for what, source, line, holds in CASES:
        with tempfile.TemporaryDirectory() as root:
            tree(root, source, line)
            run = subprocess.run([sys.executable, SCRIPT, "--quiet", "--root", root], capture_output=True, text=True)
        if (run.returncode == 0) != holds:
            failed += 1
            print(f"FAILED: {what}: {source}: {line!r} exit {run.returncode}\n{run.stderr}")
        elif not holds and f"{source}:1: includes" not in run.stderr:
            failed += 1
            print(f"FAILED: {what}: the refusal does not name {source}:1\n{run.stderr}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
