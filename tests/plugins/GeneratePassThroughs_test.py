#!/usr/bin/env python3
"""The pass-through generator on small tables of its own: a present function forwards, a missing
one answers "Not available", and a disagreeing function, a misnamed method, a gap in the slots or
stale declarations stop it."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

GENERATOR = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "plgfrk", "GeneratePassThroughs.py")

ROWS = {
    268: "268 | QOR_group_move | IZULtoPlgFrk_QorGroupMove | nothing | GroupHandle: int, StepArray3Ofdouble: double array, spaceflag: int",
    269: "269 | QOR_group_get_name | IZULtoPlgFrk_QorGroupGetName | text | GroupHandle: int",
    270: "270 | QOR_group_get_bounding_box | IZULtoPlgFrk_QorGroupGetBoundingBox | nothing | GroupHandle: int, BoxArray2x3Ofdouble: double array",
}
API = """/* Family "group". */

/* Moves the group by step. */
QOR_FN(int32_t, QOR_group_move, (int32_t group, const double* step, int32_t space), (group, step, space))
/* ---- Measures.
 * A box is min x, y, z then max x, y, z. */
/* The box of the group. */
QOR_FN(int32_t, QOR_group_get_bounding_box, (int32_t group,
                                             double* box), (group, box))
"""


class Generator(unittest.TestCase):
    def run_with(self, rows=None, api=API, write=True, again=False, reference=False):
        rows = {**ROWS, **(rows or {})}
        if again:
            d = self.dir
        else:
            d = tempfile.mkdtemp()
            self.addCleanup(shutil.rmtree, d, ignore_errors=True)
        slots = os.path.join(d, "slots.txt")
        with open(slots, "w") as f:
            f.write("# a comment\n")
            for s in range(49, 619):
                f.write(rows.get(s, "%d | reserved" % s) + "\n")
        os.makedirs(os.path.join(d, "include", "kestrom", "api"), exist_ok=True)
        with open(os.path.join(d, "include", "kestrom", "api", "all.inc"), "w") as f:
            f.write('#include "kestrom/api/group.inc"\n')
        with open(os.path.join(d, "include", "kestrom", "api", "group.inc"), "w") as f:
            f.write(api)
        decl = os.path.join(d, "decl.inc")
        args = [sys.executable, GENERATOR, "--slots", slots, "--api",
                os.path.join(d, "include", "kestrom", "api", "all.inc"), "--declarations", decl,
                "--out", os.path.join(d, "out")] + (["--reference", os.path.join(d, "ref.md")] if reference else [])
        p = subprocess.run(args + (["--write"] if write else []), capture_output=True, text=True)
        self.dir = d
        return p

    def read(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return f.read()

    def test_present_functions_forward_and_missing_ones_answer_not_available(self):
        p = self.run_with()
        self.assertEqual(p.returncode, 0, p.stderr)
        body = self.read("out/plugins/PassThroughHost.cpp")
        self.assertIn("QOR_group_move(GroupHandle, a1, spaceflag);", body)
        self.assertIn("PassThroughElement0(StepArray3Ofdouble, 3)", body)
        self.assertIn("PassThroughElement0(BoxArray2x3Ofdouble, 6)", body)
        self.assertIn('NotAvailable(QStringLiteral("IZULtoPlgFrk_QorGroupGetName"))', body)
        decl = self.read("decl.inc")
        self.assertIn("PLGFRK_RESERVED_SLOT(49)", decl)
        self.assertIn("PLGFRK_SERVICE(QorGroupGetName, (int32_t /*GroupHandle*/, QString* /*result*/)) // 269", decl)
        # Adding the function lights the row up, with the declarations unchanged.
        api = API + "QOR_FN(int32_t, QOR_group_get_name, (int32_t group, char* buffer, int32_t size), (group, buffer, size))\n"
        p = self.run_with(api=api)
        self.assertEqual(p.returncode, 0, p.stderr)
        body = self.read("out/plugins/PassThroughHost.cpp")
        self.assertIn("QOR_group_get_name(GroupHandle, buffer, size)", body)
        # A method with a result checks the place of its result first, one without has none.
        get_name = body[body.index("IZULtoPlgFrk_QorGroupGetName("):]
        self.assertLess(get_name.index("PassThroughResult(result)"), get_name.index("QOR_group_get_name("))
        move = body[body.index("IZULtoPlgFrk_QorGroupMove("):body.index("IZULtoPlgFrk_QorGroupGetName(")]
        self.assertNotIn("PassThroughResult", move)
        self.assertEqual(self.read("decl.inc"), decl)

    def test_an_array_whose_name_states_no_count_takes_its_count_from_the_row(self):
        rows = {271: "271 | QOR_group_get_pivot | IZULtoPlgFrk_QorGroupGetPivot | int | GroupHandle: int, p3d: double array (3)"}
        api = API + "QOR_FN(int32_t, QOR_group_get_pivot, (int32_t group, double* point), (group, point))\n"
        p = self.run_with(rows=rows, api=api)
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertIn("PassThroughElement0(p3d, 3)", self.read("out/plugins/PassThroughHost.cpp"))
        for what, row in {"a count on a value": "GroupHandle: int (3), p3d: double array",
                          "a count of none": "GroupHandle: int, p3d: double array (0)"}.items():
            with self.subTest(what):
                bad = {271: rows[271].replace("GroupHandle: int, p3d: double array (3)", row)}
                self.assertEqual(self.run_with(rows=bad, api=api).returncode, 1, what)

    def test_a_disagreeing_engine_function_stops_the_build(self):
        cases = {
            "a double where the row has an int": API.replace("int32_t space)", "double space)"),
            "a missing parameter": API.replace(", int32_t space), (group, step, space)", "), (group, step)"),
            "a result where the row has a double": API + "QOR_FN(int32_t, QOR_group_get_chase_softness, (int32_t group), (group))\n",
            "a text result without buffer and size": API + "QOR_FN(const char*, QOR_group_get_name, (int32_t group), (group))\n",
        }
        extra = {271: "271 | QOR_group_get_chase_softness | IZULtoPlgFrk_QorGroupGetChaseSoftness | double | GroupHandle: int"}
        for what, api in cases.items():
            with self.subTest(what):
                p = self.run_with(rows=extra, api=api)
                self.assertEqual(p.returncode, 1, what)
                self.assertIn("slots.txt:", p.stderr)

    def test_malformed_tables_stop_the_build(self):
        cases = {
            "a name against the rule": {268: ROWS[268].replace("QorGroupMove", "QorGroupmove")},
            "an unknown kind": {268: ROWS[268].replace("spaceflag: int", "spaceflag: long")},
            "a slot out of order": {300: "301 | reserved", 301: "300 | reserved"},
        }
        for what, rows in cases.items():
            with self.subTest(what):
                self.assertEqual(self.run_with(rows=rows).returncode, 1, what)

    def test_the_oldest_slots_keep_their_form_and_three_slots_have_names_of_their_own(self):
        rows = {
            51: "51 | QOR_group_get_location | IZULtoPlgFrk_QORgroupgetlocation | nothing | GroupHandle: int, x: double ref, y: double ref, z: double ref",
            62: "62 | GetFirstSubGroup | IZULtoPlgFrk_QORgroupgetfirstincludedgroupIncludingHidden | int | FatherGroup: int",
            63: "63 | GetNextSubGroup | IZULtoPlgFrk_QORgroupgetnextincludedgroupIncludingHidden | int | FatherGroup: int, CurrentGroup: int",
            84: "84 | QOR_light_calcualte_vertices_normals_automatically | IZULtoPlgFrk_QORlightcalcualteverticesnormalsautomatically | nothing | mode: int",
            144: "144 | QOR_engine_render_on_memCDC | IZULtoPlgFrk_QorEngineRenderOnMemcdc | int | window: int > int64_t, CameraHandle: int",
        }
        p = self.run_with(rows=rows)
        self.assertEqual(p.returncode, 0, p.stderr)
        decl = self.read("decl.inc")
        self.assertIn("PLGFRK_SERVICE(QORgroupgetlocation, (int32_t /*GroupHandle*/, double& /*x*/, double& /*y*/, double& /*z*/)) // 51", decl)
        self.assertIn("PLGFRK_SERVICE(QorEngineRenderOnMemcdc, (int64_t /*window*/, int32_t /*CameraHandle*/, int32_t* /*result*/)) // 144", decl)
        body = self.read("out/plugins/PassThroughHost.cpp")
        # The walks go to the scene model, not to the engine, even with no engine function.
        self.assertIn("out = GetFirstSubGroup(FatherGroup);", body)
        self.assertIn("out = GetNextSubGroup(FatherGroup, CurrentGroup);", body)
        self.assertIn('#include "scene/EntityHelpers.h"', body)
        self.assertIn("PASS_THROUGH_SCENE(62, GetFirstSubGroup)", self.read("out/tests/PassThroughTable.inc"))
        wrong = {
            "the newer form in the oldest slots": {51: rows[51].replace("QORgroupgetlocation", "QorGroupGetLocation")},
            "the older form after slot 87": {270: ROWS[270].replace("QorGroupGetBoundingBox", "QORgroupgetboundingbox")},
            "calculate for calcualte": {84: rows[84].replace("QORlightcalcualte", "QORlightcalculate")},
            "slot 144 by the rule": {144: rows[144].replace("Memcdc", "MemCDC")},
            "slot 62 without IncludingHidden": {62: rows[62].replace("IncludingHidden", "")},
            "slot 62 calling the engine": {62: rows[62].replace("GetFirstSubGroup", "QOR_group_get_first_included_group")},
            "a walk in another slot": {60: "60 | GetFirstSubGroup | IZULtoPlgFrk_QORGetFirstSubGroup | int | FatherGroup: int"},
        }
        for what, change in wrong.items():
            with self.subTest(what):
                self.assertEqual(self.run_with(rows={**rows, **change}).returncode, 1, what)

    def test_a_text_out_copy_is_as_long_as_the_size_the_engine_is_told(self):
        rows = {55: "55 | QOR_entity_get_name | IZULtoPlgFrk_QORentitygetname | int | EntityHandle: int, name: text out, size: int"}
        api = API + "QOR_FN(int32_t, QOR_entity_get_name, (int32_t handle, char* buffer, int32_t size), (handle, buffer, size))\n"
        p = self.run_with(rows=rows, api=api)
        self.assertEqual(p.returncode, 0, p.stderr)
        body = self.read("out/plugins/PassThroughHost.cpp")
        self.assertIn("QByteArray t1 = PassThroughTextOut(name, size);", body)
        self.assertIn("name = PassThroughTextBack(t1);", body)
        # Without the size after it, the copy could not be sized.
        p = self.run_with(rows={55: rows[55].replace(", size: int", "")}, api=api)
        self.assertEqual(p.returncode, 1)
        self.assertIn("followed by the int", p.stderr)

    def test_stale_declarations_stop_the_build(self):
        self.assertEqual(self.run_with().returncode, 0)
        p = self.run_with(rows={268: "268 | reserved"}, write=False, again=True)
        self.assertEqual(p.returncode, 1)
        self.assertIn("--write", p.stderr)




class Reference(unittest.TestCase):
    """The per-call reference: each slot with its method, its engine function and that function's
    comment, the notes of its table and section once each; a function without a comment, or a
    reference that no longer matches the tables, stops the generator."""

    def setUp(self):
        self.g = Generator()
        # The generator is used here, not run as a test: its folders go with this test.
        self.addCleanup(self.g.doCleanups)

    def test_each_slot_has_its_method_function_comment_and_notes(self):
        p = self.g.run_with(reference=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        ref = self.g.read("ref.md")
        move = ref[ref.index("268 `IZULtoPlgFrk_QorGroupMove`"):ref.index("269 `")]
        self.assertIn("PlgFrkStatus IZULtoPlgFrk_QorGroupMove(int32_t GroupHandle, const PlgFrkDoubleArray& StepArray3Ofdouble, int32_t spaceflag)", move)
        self.assertIn("Calls `int32_t QOR_group_move(int32_t group, const double* step, int32_t space)`.", move)
        self.assertIn("Moves the group by step.", move)
        self.assertIn("`StepArray3Ofdouble`: 3 from index 0", move)
        box = ref[ref.index("270 `IZULtoPlgFrk_QorGroupGetBoundingBox`"):]
        self.assertIn("The box of the group.", box)
        self.assertIn("[group.inc: Measures](#note-group-inc-measures)", box)
        self.assertEqual(ref.count('id="note-group-inc-measures"'), 1)
        self.assertIn("A box is min x, y, z then max x, y, z.", ref)
        self.assertIn('id="note-group-inc"', ref)
        # A missing function's slot says so; a reserved slot has no entry.
        self.assertIn('The engine has no `QOR_group_get_name` yet: the method answers 445, "Not available".', ref)
        self.assertNotIn("49 `", ref)

    def test_pointers_to_functions_no_slot_calls_are_left_out(self):
        pointing = API.replace("/* Moves the group by step. */",
                               "/* Moves the group by step; moves take turns\n"
                               " * (QOR_group_hold). Measure it after (QOR_group_get_bounding_box). */")
        p = self.g.run_with(api=pointing, reference=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        move = self.g.read("ref.md")
        move = move[move.index("268 `IZULtoPlgFrk_QorGroupMove`"):move.index("269 `")]
        self.assertIn("Moves the group by step; moves take turns. Measure it after (QOR_group_get_bounding_box).", move)
        self.assertNotIn("QOR_group_hold", move)

    def test_a_slot_that_hands_out_what_functions_without_a_slot_read_names_them(self):
        # A picture read back with one, an engine buffer with the buffer's three; a function that
        # has a slot is not named.
        handing = API.replace("/* Moves the group by step. */",
                              "/* Moves the group by step; its picture is read with\n"
                              " * QOR_engine_get_dc_image, its measures with QOR_group_get_bounding_box. */")
        handing = handing.replace("/* The box of the group. */", "/* The box of the group as an engine buffer. */")
        p = self.g.run_with(api=handing, reference=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        ref = self.g.read("ref.md")
        self.assertIn("Calling the engine directly", ref[:ref.index("## Notes")])
        move = ref[ref.index("268 `IZULtoPlgFrk_QorGroupMove`"):ref.index("269 `")]
        self.assertIn("Used with `QOR_engine_get_dc_image`, which no slot offers: call it directly "
                      "(\"Calling the engine directly\" in the guide).", move)
        box = ref[ref.index("270 `IZULtoPlgFrk_QorGroupGetBoundingBox`"):]
        self.assertIn("Used with `QOR_utilities_get_buffer_size`, `QOR_utilities_read_buffer`, "
                      "`QOR_utilities_release_buffer`, which no slot offers: call them directly", box)
        self.assertNotIn("Used with", ref[ref.index("269 `"):ref.index("270 `")])

    def test_a_function_without_a_comment_or_a_stale_reference_stops_it(self):
        bare = API.replace("/* Moves the group by step. */\n", "")
        p = self.g.run_with(api=bare, reference=True)
        self.assertEqual(p.returncode, 1)
        self.assertIn("QOR_group_move", p.stderr)
        self.assertEqual(self.g.run_with(reference=True).returncode, 0)
        changed = API.replace("Moves the group by step.", "Moves the group by its step.")
        p = self.g.run_with(api=changed, write=False, again=True, reference=True)
        self.assertEqual(p.returncode, 1)
        self.assertIn("ref.md does not match", p.stderr)


if __name__ == "__main__":
    unittest.main()
