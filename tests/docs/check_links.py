#!/usr/bin/env python3
"""Checks that the links of Markdown files lead somewhere: each relative link to a file or folder
that exists, and each #anchor to a heading of the file it names (or of its own file).

usage: check_links.py --root DIR FILE ...

FILEs are relative to the root and may be patterns ("docs/*.md"). Anchors are made from headings as the usual Markdown hosts make
them: the heading's text in lower case, every character that is not a letter, digit, underscore,
hyphen or space left out, spaces turned into hyphens, and "-1", "-2"... added to a repeated one.
An HTML anchor (<a id="..."> or <a name="...">) counts too. Links to other sites (http, https,
mailto) and links inside code are not checked. Prints one line "file:line: ..." per fault and
exits with 1 when there is any."""
import argparse
import glob
import os
import re
import sys

EXTERNAL = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")
FENCE = re.compile(r"^\s{0,3}(```|~~~)")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
HTML_ANCHOR = re.compile(r"""<a\s+[^>]*(?:id|name)\s*=\s*["']([^"']+)["']""", re.IGNORECASE)
# [text](target) and ![alt](target); the text may hold one level of brackets.
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*(<[^>]*>|[^()\s]*(?:\([^()\s]*\)[^()\s]*)*)(?:\s+[\"'(][^)]*)?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
LINK_TEXT = re.compile(r"!?\[([^\]]*)\]\([^)]*\)")


def prose_lines(text):
    """(line number, line) of the lines outside fenced code, with inline code blanked out."""
    fenced = None
    for number, line in enumerate(text.split("\n"), 1):
        fence = FENCE.match(line)
        if fence:
            if fenced is None:
                fenced = fence.group(1)
            elif fence.group(1) == fenced:
                fenced = None
            continue
        if fenced is not None or (line.startswith("    ") and not line.lstrip().startswith(("-", "*", "|"))):
            continue
        yield number, CODE_SPAN.sub(lambda m: m.group(1) + "x" * len(m.group(2)) + m.group(1), line)


def slug(heading):
    text = LINK_TEXT.sub(lambda m: m.group(1), heading).strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in "_- ")
    return text.replace(" ", "-")


def anchors(text):
    found, seen = set(), {}
    fenced = None
    for line in text.split("\n"):
        fence = FENCE.match(line)
        if fence:
            fenced = fence.group(1) if fenced is None else (None if fence.group(1) == fenced else fenced)
            continue
        if fenced is not None:
            continue
        found.update(HTML_ANCHOR.findall(line))
        heading = HEADING.match(line)
        if not heading:
            continue
        base = slug(heading.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def links(text):
    for number, line in prose_lines(text):
        reference = REFERENCE.match(line)
        if reference:
            yield number, reference.group(1).strip("<>")
            continue
        for match in INLINE_LINK.finditer(line):
            yield number, match.group(1).strip("<>")


def check(root, files):
    faults, checked, cache = [], 0, {}

    def anchors_of(path):
        if path not in cache:
            with open(path, encoding="utf-8") as f:
                cache[path] = anchors(f.read())
        return cache[path]

    for name in files:
        path = os.path.join(root, name)
        if not os.path.isfile(path):
            faults.append(f"{name}: no such file to check")
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for number, target in links(text):
            if not target or EXTERNAL.match(target):
                continue
            checked += 1
            file_part, _, anchor = target.partition("#")
            where = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
            if not os.path.exists(where):
                faults.append(f"{name}:{number}: {target}: no such file")
                continue
            if anchor and where.endswith(".md") and anchor not in anchors_of(where):
                faults.append(f"{name}:{number}: {target}: no heading makes #{anchor}")
    return faults, checked


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    files = []
    for pattern in args.files:
        found = sorted(glob.glob(pattern, root_dir=root))
        files += found or [pattern]
    faults, checked = check(root, files)
    for fault in faults:
        print(fault)
    print(f"{checked} links checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
