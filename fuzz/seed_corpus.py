#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets from the authored files:

    python3 fuzz/seed_corpus.py [--store PREFS.sqlite3]

fuzz/corpus/<target>/ gets one seed per authored file (named after it, prefixed "asset-"); the
hand-written hostile seeds ("hostile-*") and the crashes kept as test cases ("crash-*") are left
as they are. With --store, the rows of a saved game become a seed of the records target."""
import argparse
import pathlib
import sqlite3

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
CORPUS = ROOT / "fuzz" / "corpus"

# Templates: the small ones, so the corpus stays small; the big panels add little beyond them.
TEMPLATE_LIMIT = 6 * 1024
# Settings files above this size are left out for the same reason.
SETTINGS_LIMIT = 16 * 1024


def put(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / ("asset-" + name.replace("/", "-"))).write_bytes(data)


def escape(value):
    return value.replace("\\", "\\\\").replace("\n", "\\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--store", type=pathlib.Path, help="a prefs.sqlite3 to turn into a records seed")
    args = parser.parse_args()

    for f in sorted((ROOT / "tools").glob("*.txt")):
        put("fuzz_script", f.name, f.read_bytes())
    for f in sorted((ASSETS / "localization").glob("*.json")):
        put("fuzz_localization", f.name, f.read_bytes())
    for folder in ("panels", "prefabs"):
        for f in sorted((ASSETS / folder).rglob("*.json")):
            if f.stat().st_size <= TEMPLATE_LIMIT:
                put("fuzz_templates", str(f.relative_to(ASSETS)), f.read_bytes())
    for f in sorted((ASSETS / "settings").rglob("*.json")):
        if f.stat().st_size <= SETTINGS_LIMIT:
            rel = f.relative_to(ASSETS).as_posix()
            put("fuzz_settings", rel, rel.encode() + b"\n" + f.read_bytes())
    if args.store:
        db = sqlite3.connect(f"file:{args.store}?mode=ro", uri=True)
        kinds = {"int": "i", "float": "f", "string": "s"}
        lines = [f"{kinds[kind]} {key} {escape(str(value))}"
                 for key, kind, value in db.execute("SELECT key, kind, value FROM prefs ORDER BY key")]
        put("fuzz_records", "new-player.txt", ("\n".join(lines) + "\n").encode())


if __name__ == "__main__":
    main()
