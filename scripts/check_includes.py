#!/usr/bin/env python3
"""Checks the include rule between the folders of src/ (docs/architecture.md, "Dependency rule").

    python3 scripts/check_includes.py [ROOT]    check ROOT/src (ROOT: the checkout holding this script)
    python3 scripts/check_includes.py --self-test

Every quoted include names a header by its path from src/ ("economy/store.h"); its first folder
must be one the including folder may use. Prints one line per broken include and exits 1 when
there is any. A folder named in the rule but not created yet is fine: it has no
files to check, and including from it is judged by the rule like any other folder. A folder under
src/ that the rule does not know is an error, so a new folder gets its place in the rule when it
is made.
"""

import os
import re
import sys
import tempfile

# Folder -> the other folders its files may include. A folder may always include itself.
# engine/ is the platform layer and knows no game folder; app/ sits on top of everything.
# Within the game, core/ is the root that every area reaches the others through (GameMain and
# its accessors, the settings model, Debuger), so it and the areas may include each other;
# the areas themselves are ranked util < data < services < economy/farm < meta, with economy/
# and farm/ a pair (the city manager owns the farm; the farm sells through store products).
# gameplay/ and ui/ sit above the areas: no area includes them, and ui/ may use gameplay/ but
# not the other way round. core/ and gameplay/ make the level run together (the level
# controller and the level state in core/ own the spawn points, items, weapons and features),
# so core/ may include gameplay/; besides app/, only core/ includes ui/ (the start-up registers
# the panel components, the settings hold the panel catalogue).
MIDDLE = ["core", "util", "data", "services", "economy", "farm", "meta"]
RULE = {
    "engine": [],
    "util": ["engine", "core"],
    "data": ["engine", "core", "util"],
    "services": ["engine", "core", "util", "data"],
    "economy": ["engine", "core", "util", "data", "services", "farm"],
    "farm": ["engine", "core", "util", "data", "services", "economy"],
    "meta": ["engine", "core", "util", "data", "services", "economy", "farm"],
    "core": ["engine"] + [f for f in MIDDLE if f != "core"] + ["gameplay", "ui"],
    "gameplay": ["engine"] + MIDDLE,
    "ui": ["engine"] + MIDDLE + ["gameplay"],
    "app": ["engine"] + MIDDLE + ["gameplay", "ui"],
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def check(src):
    """Returns the list of problems found under the folder `src`."""
    problems = []
    if not os.path.isdir(src):
        return [f"{src}: no such folder"]
    for entry in sorted(os.listdir(src)):
        path = os.path.join(src, entry)
        if os.path.isfile(path) and entry.endswith(SOURCE_SUFFIXES):
            problems.append(f"{path}: sources live in a folder of src/, not in src/ itself")
        elif os.path.isdir(path) and entry not in RULE:
            problems.append(f"{path}/: folder not in the include rule (scripts/check_includes.py)")
    for folder, allowed in RULE.items():
        top = os.path.join(src, folder)
        if not os.path.isdir(top):
            continue  # not created yet
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    problems += check_file(os.path.join(dirpath, name), folder, allowed, src)
    return problems


def check_file(path, folder, allowed, src):
    problems = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            where = f"{path}:{number}"
            parts = target.split("/")
            if ".." in parts or target.startswith("/"):
                problems.append(f'{where}: "{target}": include headers by their path from src/')
                continue
            if len(parts) == 1:
                problems.append(f'{where}: "{target}": include headers by their path from src/ '
                                f'("{folder}/{target}")')
                continue
            first = parts[0]
            if first == folder or first in allowed:
                continue
            if first in RULE:
                problems.append(f'{where}: {folder}/ may not include {first}/ ("{target}")')
            elif os.path.isdir(os.path.join(src, first)):
                continue  # reported once above as a folder missing from the rule
            else:
                problems.append(f'{where}: "{target}": no folder {first}/ in src/')
    return problems


def self_test():
    """Runs the checker over small trees with known faults; returns True when it judges all."""
    cases = [
        # (what, files {path: text}, expected problem fragments; empty: clean)
        ("allowed includes", {
            "core/game_main.h": '#include "engine/node.h"\n#include "economy/store.h"\n',
            "economy/store.h": '#include "core/debuger.h"\n#include "farm/game_farm.h"\n',
            "farm/game_farm.h": '#include "economy/product.h"\n',
            "app/app.cpp": '#include "ui/panel.h"\n#include <vector>\n',
        }, []),
        ("a lower area including a higher one", {
            "data/user_data.cpp": '#include "data/user_data.h"\n#include "economy/store.h"\n',
        }, ["data/user_data.cpp:2: data/ may not include economy/"]),
        ("the engine including the game", {
            "engine/node.cpp": '#include "core/game_main.h"\n',
        }, ["engine/ may not include core/"]),
        ("folders that do not exist yet sit above the areas", {
            "economy/store.cpp": '#include "gameplay/spawn_point.h"\n',
            "meta/check_in.cpp": '#include "ui/panel.h"\n',
            "core/game_main.cpp": '#include "gameplay/spawn_point.h"\n#include "ui/panel.h"\n',
        }, ["economy/ may not include gameplay/", "meta/ may not include ui/"]),
        ("the level run may not reach the screens but through the root", {
            "gameplay/items/enemy_item.cpp": '#include "ui/panel.h"\n',
        }, ["gameplay/ may not include ui/"]),
        ("ui uses gameplay, not the reverse", {
            "ui/hud.cpp": '#include "gameplay/weapon.h"\n',
            "gameplay/weapon.cpp": '#include "ui/hud.h"\n',
        }, ["gameplay/ may not include ui/"]),
        ("nothing includes app", {
            "services/audio_mgr.cpp": '#include "app/options.h"\n',
        }, ["services/ may not include app/"]),
        ("paths from src/ only", {
            "util/a.cpp": '#include "../core/debuger.h"\n#include "timer_obj.h"\n',
        }, ['"../core/debuger.h"', '("util/timer_obj.h")']),
        ("unknown folders", {
            "levels/level.cpp": "\n",
            "meta/x.cpp": '#include "nowhere/x.h"\n',
            "stray.cpp": "\n",
        }, ["levels/: folder not in the include rule", "no folder nowhere/", "stray.cpp: sources live"]),
    ]
    ok = True
    for what, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            src = os.path.join(root, "src")
            os.makedirs(src)
            for rel, text in files.items():
                path = os.path.join(src, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            problems = check(src)
        found = "\n".join(problems)
        missing = [e for e in expected if e not in found]
        if missing or len(problems) != len(expected):
            ok = False
            print(f"check_includes self-test: {what}: expected {expected}, got {problems}")
    if ok:
        print("check_includes self-test: every case judged as expected")
    return ok


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return 0 if self_test() else 1
    if len(argv) > 1 and argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    src = os.path.join(root, "src")
    problems = check(src)
    for p in problems:
        print(p.replace(src + os.sep, "src/", 1))
    if problems:
        print(f"check_includes: {len(problems)} include(s) break the rule in docs/architecture.md")
        return 1
    print("check_includes: every include follows the rule")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
