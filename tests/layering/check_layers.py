#!/usr/bin/env python3
"""Checks every include of the layered folders against the build's layer table.

usage: check_layers.py --root DIR --layer N:ENTRY ... [--door TARGET:FROM ...]
                       [--beside FOLDER:ENTRY,ENTRY ...] [--include-dir DIR ...] [--readme FILE]

An entry is a folder ("scene") or one unit of a folder ("app/main": its header and source). A
source may include headers of its own entry and of entries on lower layers; a header on a higher
layer or of another entry on its own layer is refused, as is a header of a door's target from
anywhere but the door's folder. Includes are resolved like the compiler does (beside the file,
then the root and the include folders); those that lead outside the table (system and Qt headers,
generated files) are not checked. With --readme, the layer table of that file's Layout section
must list the same entries on the same layers. Prints one line "file:line: ..." per fault and
exits with 1 when there is any.

A folder beside the layers (--beside) may include only headers of the entries it names, doors
aside: a sample plug-in sees the plug-in framework and the engine library's header, never the
editor's folders."""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--root", required=True)
    p.add_argument("--layer", action="append", default=[], help="N:ENTRY")
    p.add_argument("--door", action="append", default=[], help="TARGET:FROM")
    p.add_argument("--beside", action="append", default=[], help="FOLDER:ENTRY,ENTRY")
    p.add_argument("--include-dir", action="append", default=[])
    p.add_argument("--readme")
    return p.parse_args(argv)


def read_table(items):
    table = {}
    for item in items:
        layer, _, entry = item.partition(":")
        if not layer.isdigit() or not entry:
            raise SystemExit(f"bad --layer {item!r}: expected N:ENTRY")
        table[entry.strip("/")] = int(layer)
    return table


def entry_of(path, table):
    """The most specific table entry that a root-relative path belongs to, or None."""
    stem = os.path.splitext(path)[0]
    best = None
    for entry in table:
        if path == entry or stem == entry or path.startswith(entry + "/"):
            if best is None or len(entry) > len(best):
                best = entry
    return best


def sources(root, table):
    for entry in sorted(table):
        base = os.path.join(root, entry)
        if os.path.isdir(base):
            for folder, subs, names in os.walk(base):
                subs.sort()
                for name in sorted(names):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
        else:
            # a unit: its files beside each other
            folder, unit = os.path.split(base)
            for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
                if os.path.splitext(name)[0] == unit and name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve(root, including, kind, target, include_dirs):
    dirs = ([os.path.dirname(including)] if kind == '"' else []) + [""] + include_dirs
    for d in dirs:
        candidate = os.path.normpath(os.path.join(d, target)).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def check_includes(root, table, doors, include_dirs):
    faults, seen, checked = [], set(), 0
    for path in sources(root, table):
        if path in seen:
            continue
        seen.add(path)
        own = entry_of(path, table)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                hit = resolve(root, path, m.group(1), m.group(2), include_dirs)
                other = entry_of(hit, table) if hit else None
                if other is None or other == own:
                    continue
                checked += 1
                where = f"{path}:{number}: includes {m.group(2)}"
                if other in doors and own not in doors[other]:
                    allowed = ", ".join(f"{d}/" for d in sorted(doors[other]))
                    faults.append(f"{where}: {other}/ is reached only through {allowed}")
                elif table[other] > table[own]:
                    faults.append(f"{where}: {other} (layer {table[other]}) lies above {own} (layer {table[own]})")
                elif table[other] == table[own]:
                    faults.append(f"{where}: {other} is a sibling of {own} on layer {table[own]}")
    return faults, checked


def check_beside(root, beside, table, include_dirs):
    """Includes of the folders beside the layers against the entries each may reach."""
    faults, checked = [], 0
    for folder, allowed in sorted(beside.items()):
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            faults.append(f"{folder}: beside the layers but not in the tree")
            continue
        for current, subs, names in os.walk(base):
            subs.sort()
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(current, name), root).replace(os.sep, "/")
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        hit = resolve(root, path, m.group(1), m.group(2), include_dirs)
                        other = entry_of(hit, table) if hit else None
                        if other is None:
                            continue
                        checked += 1
                        if other not in allowed:
                            reach = ", ".join(f"{e}/" for e in sorted(allowed))
                            faults.append(f"{path}:{number}: includes {m.group(2)}: {folder}/ reaches only {reach}")
    return faults, checked


def readme_table(path):
    """Entries per layer from the first Markdown table under a heading 'Layout', with the line of
    each row."""
    rows, in_layout = {}, False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#"):
                in_layout = line.lstrip("#").strip().lower().startswith("layout")
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")] if line.startswith("|") else []
            if in_layout and len(cells) >= 2 and cells[0].isdigit():
                entries = {re.sub(r"\.\w+$", "", t).strip("/") for t in re.findall(r"`([^`]+)`", cells[1])}
                rows[int(cells[0])] = (entries, number)
    return rows


def check_readme(path, table):
    faults, layers = [], {}
    for entry, layer in table.items():
        layers.setdefault(layer, set()).add(entry)
    rows = readme_table(path)
    for layer in sorted(set(layers) | set(rows)):
        want = layers.get(layer, set())
        got, number = rows.get(layer, (set(), 0))
        if want != got:
            show = lambda s: ", ".join(sorted(s)) or "nothing"
            faults.append(f"{path}:{number}: layer {layer} lists {show(got)}; the build's table has {show(want)}")
    return faults


def main(argv):
    args = parse_args(argv)
    root = os.path.abspath(args.root)
    table = read_table(args.layer)
    doors = {}
    for item in args.door:
        target, _, origin = item.partition(":")
        doors.setdefault(target, set()).add(origin)
    faults = [f"{entry}: in the layer table but not in the tree" for entry in sorted(table)
              if not os.path.exists(os.path.join(root, entry)) and not any(sources(root, {entry: 0}))]
    include_faults, checked = check_includes(root, table, doors, args.include_dir)
    faults += include_faults
    beside = {}
    for item in args.beside:
        folder, _, entries = item.partition(":")
        beside[folder.strip("/")] = {e.strip("/") for e in entries.split(",") if e}
    beside_faults, beside_checked = check_beside(root, beside, table, args.include_dir)
    faults += beside_faults
    checked += beside_checked
    if args.readme:
        faults += check_readme(args.readme, table)
    for fault in faults:
        print(fault)
    print(f"{checked} includes between table entries checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
