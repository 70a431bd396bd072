#!/usr/bin/env python3
"""The link check on a small fixture: a map whose good links pass and whose broken ones are each
named with their file and line."""
import contextlib
import io
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_links  # noqa: E402

ROOT = os.path.join(HERE, "fixtures")


def run(*files):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        code = check_links.main(["--root", ROOT, *files])
    return code, out.getvalue().splitlines()


class CheckLinks(unittest.TestCase):
    def test_links_to_files_folders_and_headings_pass(self):
        code, lines = run("docs/page.md")
        self.assertEqual(code, 0, lines)
        self.assertEqual(lines[-1], "2 links checked, 0 faults")

    def test_every_broken_link_is_named_with_file_and_line(self):
        code, lines = run("README.md", "docs/page.md")
        self.assertEqual(code, 1)
        expected = [
            "README.md:10: docs/gone.md: no such file",
            "README.md:10: docs/page.md#no-such-part: no heading makes #no-such-part",
            "README.md:11: #nothing-here: no heading makes #nothing-here",
            "README.md:11: docs/page.md#the-goals-at-the-rounds-end-2: no heading makes #the-goals-at-the-rounds-end-2",
            "README.md:13: docs/missing.md: no such file",
        ]
        self.assertEqual([line for line in lines if line.startswith("README.md")], expected)
        self.assertEqual(lines[-1], f"14 links checked, {len(expected)} faults")

    def test_anchors_follow_the_headings_as_hosts_make_them(self):
        with open(os.path.join(ROOT, "docs", "page.md"), encoding="utf-8") as f:
            found = check_links.anchors(f.read())
        self.assertEqual(found, {"a-page", "current-figures", "kept-name", "the-goals-at-the-rounds-end",
                                 "the-goals-at-the-rounds-end-1", "form1-and-frm-names"})


if __name__ == "__main__":
    unittest.main()
