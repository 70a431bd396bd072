#!/usr/bin/env python3
"""The layering check on two small fixture trees: one that keeps its layers and one that breaks
them in every way the check knows, each fault to be named with its file and line."""
import contextlib
import io
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_layers  # noqa: E402

TABLE = ["--layer", "0:lib", "--layer", "1:base", "--layer", "2:mid", "--layer", "2:side",
         "--layer", "3:top", "--layer", "4:top/main", "--door", "lib:base", "--include-dir", "lib/include"]


def run(tree, *extra):
    root = os.path.join(HERE, "fixtures", tree)
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        code = check_layers.main(["--root", root, "--readme", os.path.join(root, "README.md"), *TABLE, *extra])
    return code, out.getvalue().splitlines()


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_its_layers_passes(self):
        code, lines = run("good")
        self.assertEqual(code, 0, lines)
        self.assertEqual(lines[-1], "5 includes between table entries checked, 0 faults")

    def test_every_fault_is_named_with_file_and_line(self):
        code, lines = run("bad")
        self.assertEqual(code, 1)
        readme = os.path.join(HERE, "fixtures", "bad", "README.md")
        expected = [
            "mid/Mid.cpp:3: includes top/Top.h: top (layer 3) lies above mid (layer 2)",
            "mid/Mid.cpp:4: includes side/Side.h: side is a sibling of mid on layer 2",
            "mid/Mid.cpp:5: includes top/Top.h: top (layer 3) lies above mid (layer 2)",
            "side/Side.cpp:3: includes lib/api.h: lib/ is reached only through base/",
            f"{readme}:9: layer 2 lists mid; the build's table has mid, side",
        ]
        for fault in expected:
            with self.subTest(fault=fault):
                self.assertIn(fault, lines)
        self.assertEqual(lines[-1], f"9 includes between table entries checked, {len(expected)} faults")

    def test_an_entry_missing_from_the_tree_is_a_fault(self):
        code, lines = run("good", "--layer", "2:gone")
        self.assertEqual(code, 1)
        self.assertIn("gone: in the layer table but not in the tree", lines)

    def test_a_folder_beside_the_layers_reaches_only_what_it_names(self):
        code, lines = run("bad", "--beside", "extra:lib")
        self.assertEqual(code, 1)
        self.assertIn("extra/Plugin.cpp:3: includes mid/Mid.h: extra/ reaches only lib/", lines)
        self.assertFalse(any(line.startswith("extra/Plugin.cpp:2") for line in lines), lines)


if __name__ == "__main__":
    unittest.main()
