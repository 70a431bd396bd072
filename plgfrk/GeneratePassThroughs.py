#!/usr/bin/env python3
"""Makes the engine pass-throughs of the host interface from the slot table.

usage: GeneratePassThroughs.py --slots PassThroughSlots.txt --api DIR/all.inc
                               --declarations FILE [--reference FILE] [--write] [--out DIR]

Joins the rows of the slot table with the engine's function table (the QOR_FN rows reachable
from all.inc) and
  - checks, or with --write rewrites, the declarations of IZULtoPlgFrk (--declarations);
  - checks, or with --write rewrites, the per-call reference of the pass-throughs (--reference),
    made from the documentation comments of the engine's tables: every engine function must
    have one directly above its row;
  - writes into --out: plugins/PassThroughHostMethods.inc (the host's overrides),
    plugins/PassThroughHost.cpp (their bodies) and tests/PassThroughTable.inc (the rows, for the
    table tests).
A row whose engine function is in the table forwards to it; one whose function is not there yet
answers "Not available"; the two rows that walk the scene model's groups (SCENE_WALKS) call the
scene model instead of the engine. Exits with 1, naming the row, when the slot table is
malformed, a name breaks the naming rules or an engine function disagrees with its row.

The forwarding rule lives in the templates below and in plugins/PassThroughForwarding.h."""
import argparse
import os
import re
import sys

KINDS = ("int", "int ref", "short", "byte", "byte ref", "double", "double ref", "text", "text out",
         "int array", "double array", "byte array")
RESULTS = ("int", "short", "byte", "double", "text", "nothing")

# What the plug-in hands over, per kind.
PARAM_TYPE = {
    "int": "int32_t", "int ref": "int32_t&", "short": "int16_t", "byte": "uint8_t",
    "byte ref": "uint8_t&", "double": "double", "double ref": "double&",
    "text": "const QString&", "text out": "QString&",
    "int array": "const PlgFrkIntArray&", "double array": "const PlgFrkDoubleArray&",
    "byte array": "const PlgFrkByteArray&",
}
RESULT_TYPE = {"int": "int32_t", "short": "int16_t", "byte": "uint8_t", "double": "double",
               "text": "QString"}
# The engine's C types that agree with a kind.
ENGINE_TYPES = {
    "int": {"int32_t"}, "short": {"int16_t"}, "byte": {"uint8_t"}, "double": {"double"},
    "int ref": {"int32_t*", "const int32_t*"}, "byte ref": {"uint8_t*", "const uint8_t*"},
    "double ref": {"double*", "const double*"},
    "text": {"const char*", "char*"}, "text out": {"char*"},
    "int array": {"int32_t*", "const int32_t*"}, "double array": {"double*", "const double*"},
    "byte array": {"uint8_t*", "const uint8_t*"},
}
ENGINE_RESULTS = {"int": {"int32_t"}, "short": {"int16_t"}, "byte": {"uint8_t"},
                  "double": {"double"}, "nothing": {"void", "int32_t"}, "text": {"int32_t"}}
ELEMENT_TYPE = {"int array": "int32_t", "double array": "double", "byte array": "uint8_t"}

# Templates of the forwarding rule: a call from another thread than the editor's refused (the host
# knows its plug-in), the place of the result checked, arrays checked and their element 0 taken, texts copied to 8 bits, all before the one engine call; the result stored;
# text copies dropped.
BODY = """PlgFrkStatus PassThroughHost::{method}({params}) {{
    return PassThrough(CallingPlugin(), QStringLiteral("{method}"), [&] {{
{prepare}        {call};
{finish}    }});
}}
"""
RESULT_ARG = "        auto& out = PassThroughResult(result);\n"
MISSING_BODY = """PlgFrkStatus PassThroughHost::{method}({unnamed}) {{
    return PlgFrkStatus::NotAvailable(QStringLiteral("{method}"));
}}
"""
ARRAY_ARG = "        {type}* const a{i} = PassThroughElement0({name}, {count});\n"
TEXT_ARG = "        QByteArray t{i} = PassThroughText({name});\n"
TEXT_OUT_ARG = "        QByteArray t{i} = PassThroughTextOut({name}, {size});\n"
TEXT_BACK = "        {name} = PassThroughTextBack(t{i});\n"


class Fault(Exception):
    pass


class Param:
    def __init__(self, name, kind, wide, per, count=None):
        self.name, self.kind, self.wide, self.per = name, kind, wide, per
        # A fixed number of values for an array whose name states none ("Pt: double array (3)").
        self.count = count


class Row:
    def __init__(self, line, slot):
        self.line, self.slot = line, slot
        self.function = self.method = None
        self.result = "nothing"
        self.result_wide = None
        self.params = []

    @property
    def reserved(self):
        return self.function is None


# The oldest slots keep the older form of name: the engine name without QOR_ and underscores.
OLD_FORM_SLOTS = range(49, 88)
# Slots whose name follows neither form.
NAMED_SLOTS = {
    62: "IZULtoPlgFrk_QORgroupgetfirstincludedgroupIncludingHidden",
    63: "IZULtoPlgFrk_QORgroupgetnextincludedgroupIncludingHidden",
    144: "IZULtoPlgFrk_QorEngineRenderOnMemcdc",
}
# Slots that walk the groups through the scene model (hidden groups included) rather than call
# the engine once; the header that declares the walk.
SCENE_WALKS = {62: "GetFirstSubGroup", 63: "GetNextSubGroup"}
SCENE_WALKS_HEADER = "scene/EntityHelpers.h"


def method_name(function, slot=None):
    """The naming rules. From slot 88 on: QOR_polygon_is_polygon gives
    IZULtoPlgFrk_QorPolygonIsPolygon. Slots 49 to 87: QOR_group_get_location gives
    IZULtoPlgFrk_QORgroupgetlocation. NAMED_SLOTS are the exceptions."""
    if slot in NAMED_SLOTS:
        return NAMED_SLOTS[slot]
    rest = function[len("QOR_"):]
    if slot in OLD_FORM_SLOTS:
        return "IZULtoPlgFrk_QOR" + rest.replace("_", "")
    return "IZULtoPlgFrk_Qor" + "".join(w[:1].upper() + w[1:] for w in rest.split("_"))


def stated_count(name):
    """How many values an array parameter's name states: Array3Of 3, Array2x3Of 6, else 1."""
    m = re.search(r"Array(\d+)(?:x(\d+))?Of", name)
    if not m:
        return 1
    return int(m.group(1)) * (int(m.group(2)) if m.group(2) else 1)


def split_kind(text, where):
    kind, _, wide = (s.strip() for s in text.partition(">"))
    return kind, (wide or None)


def read_slots(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.strip()
            if not text or text.startswith("#"):
                continue
            where = "%s:%d" % (path, number)
            cells = [c.strip() for c in text.split("|")]
            try:
                row = Row(where, int(cells[0]))
            except ValueError:
                raise Fault("%s: no slot number" % where)
            if cells[1:] == ["reserved"]:
                rows.append(row)
                continue
            if len(cells) != 5:
                raise Fault("%s: a row has five cells: slot | function | method | result | parameters" % where)
            row.function, row.method = cells[1], cells[2]
            row.result, row.result_wide = split_kind(cells[3], where)
            if row.result not in RESULTS:
                raise Fault("%s: unknown result kind '%s'" % (where, row.result))
            walk = SCENE_WALKS.get(row.slot)
            if (walk or row.function) != row.function or (not walk and not row.function.startswith("QOR_")):
                raise Fault("%s: slot %d calls %s" % (where, row.slot, walk or "an engine function (QOR_...)"))
            if row.method != method_name(row.function, row.slot):
                raise Fault("%s: %s must be named %s" % (where, row.function, method_name(row.function, row.slot)))
            for item in filter(None, (p.strip() for p in cells[4].split(","))):
                name, colon, rest = (s.strip() for s in item.partition(":"))
                if not colon or not re.fullmatch(r"[A-Za-z_]\w*", name):
                    raise Fault("%s: a parameter is 'name: kind', not '%s'" % (where, item))
                per = count = None
                m = re.fullmatch(r"(.*?)\s*\((\d+) per (\w+)\)", rest)
                if m:
                    rest, per = m.group(1), (int(m.group(2)), m.group(3))
                m = re.fullmatch(r"(.*?)\s*\((\d+)\)", rest)
                if m:
                    rest, count = m.group(1), int(m.group(2))
                kind, wide = split_kind(rest, where)
                if kind not in KINDS:
                    raise Fault("%s: unknown kind '%s' of %s" % (where, kind, name))
                if count is not None and (kind not in ELEMENT_TYPE or count < 1):
                    raise Fault("%s: '(%d)' needs an array of at least one value" % (where, count))
                row.params.append(Param(name, kind, wide, per, count))
            names = [p.name for p in row.params]
            for p in row.params:
                if p.per and (p.kind not in ELEMENT_TYPE or p.per[1] not in names):
                    raise Fault("%s: '%d per %s' needs an array and a parameter of that name" % ((where,) + p.per))
            for i, p in enumerate(row.params):
                if p.kind == "text out" and (i + 1 == len(row.params) or row.params[i + 1].kind != "int"):
                    raise Fault("%s: the text out %s is followed by the int that tells the engine its size"
                                % (where, p.name))
            rows.append(row)
    expected = list(range(49, 619))
    got = [r.slot for r in rows]
    if got != expected:
        bad = next((e, g) for e, g in zip(expected + [None], got + [None]) if e != g)
        raise Fault("%s: the rows must hold the slots 49 to 618 once each, in order (slot %s where %s belongs)"
                    % (path, bad[1], bad[0]))
    return rows


def read_api(path, seen=None):
    """The QOR_FN rows reachable from path: name -> (result type, [parameter (type, name)])."""
    seen = set() if seen is None else seen
    functions = {}
    if path in seen:
        return functions
    seen.add(path)
    with open(path, encoding="utf-8") as f:
        source = f.read()
    root = os.path.dirname(os.path.dirname(os.path.dirname(path)))  # .../include
    for inc in re.findall(r'#include\s+"(kestrom/api/[^"]+)"', source):
        functions.update(read_api(os.path.join(root, inc), seen))
    source = re.sub(r"/\*.*?\*/", " ", source, flags=re.S)
    for m in re.finditer(r"QOR_FN\(\s*([^,]+?)\s*,\s*(\w+)\s*,\s*\((.*?)\)\s*,\s*\(.*?\)\s*\)", source, re.S):
        params = []
        for p in m.group(3).split(","):
            p = " ".join(p.replace("*", " * ").split())
            if not p or p == "void":
                continue
            tokens = p.split(" ")
            params.append((normal_type(" ".join(tokens[:-1])), tokens[-1]))
        functions[m.group(2)] = (normal_type(m.group(1)), params)
    return functions


def normal_type(t):
    return " ".join(t.replace("*", " * ").split()).replace(" *", "*")


def check_engine(row, engine):
    result, params = engine
    if row.result == "text":
        if len(params) < 2 or params[-2] != ("char*", "buffer") or params[-1] != ("int32_t", "size"):
            raise Fault("%s: %s gives a text result, so its last two parameters must be "
                        "'char* buffer, int32_t size'" % (row.line, row.function))
        params = params[:-2]
    if len(params) != len(row.params):
        raise Fault("%s: %s takes %d parameters, its row %d" % (row.line, row.function, len(params), len(row.params)))
    for p, (t, n) in zip(row.params, params):
        allowed = {p.wide} if p.wide else ENGINE_TYPES[p.kind]
        if t not in allowed:
            raise Fault("%s: %s parameter '%s' is %s, its row's %s (%s) wants %s"
                        % (row.line, row.function, n, t, p.name, p.kind, " or ".join(sorted(allowed))))
    allowed = {row.result_wide} if row.result_wide else ENGINE_RESULTS[row.result]
    if result not in allowed:
        raise Fault("%s: %s returns %s, its row's result (%s) wants %s"
                    % (row.line, row.function, result, row.result, " or ".join(sorted(allowed))))


def param_list(row, named=True, form="%s %s"):
    """The parameters; form joins a type and a name ("%s /*%s*/" keeps the name as a comment)."""
    out = []
    for p in row.params:
        t = p.wide if p.wide else PARAM_TYPE[p.kind]
        out.append(form % (t, p.name) if named else t)
    if row.result != "nothing":
        t = row.result_wide if row.result_wide else RESULT_TYPE[row.result]
        out.append(form % (t + "*", "result") if named else "%s*" % t)
    return ", ".join(out)


def declarations(rows):
    out = ["// Engine pass-throughs of the host interface, slots 49 to 618, one entry per slot in slot order.",
           "// Made from PassThroughSlots.txt by GeneratePassThroughs.py (the build checks that they agree):",
           "// edit the slot table and run it with --write. Included inside IZULtoPlgFrk (PlgFrk.h) only;",
           "// a method's result comes through its last parameter. Reserved entries keep their slots.",
           "// The parameters' names stand in comments: the default bodies use none of them.",
           "// clang-format off"]
    for r in rows:
        if r.reserved:
            out.append("PLGFRK_RESERVED_SLOT(%d)" % r.slot)
        else:
            out.append("PLGFRK_SERVICE(%s, (%s)) // %d"
                       % (r.method[len("IZULtoPlgFrk_"):], param_list(r, form="%s /*%s*/"), r.slot))
    out.append("// clang-format on")
    return "\n".join(out) + "\n"


def host_methods(rows):
    out = ["// Made by GeneratePassThroughs.py from PassThroughSlots.txt."]
    for r in rows:
        if not r.reserved:
            out.append("PlgFrkStatus %s(%s) override;" % (r.method, param_list(r)))
    return "\n".join(out) + "\n"


def body(row):
    prepare, finish, args = "", "", []
    if row.result != "nothing":
        prepare += RESULT_ARG
    for i, p in enumerate(row.params):
        if p.kind in ELEMENT_TYPE:
            count = str(p.count if p.count else stated_count(p.name))
            if p.per:
                count = "PassThroughCount(%d, %s)" % p.per
            prepare += ARRAY_ARG.format(type=ELEMENT_TYPE[p.kind], i=i, name=p.name, count=count)
            args.append("a%d" % i)
        elif p.kind == "text":
            prepare += TEXT_ARG.format(i=i, name=p.name)
            args.append("t%d.data()" % i)
        elif p.kind == "text out":
            # The int after it is the size the engine is told: the copy holds at least that much.
            prepare += TEXT_OUT_ARG.format(i=i, name=p.name, size=row.params[i + 1].name)
            args.append("t%d.data()" % i)
            finish += TEXT_BACK.format(i=i, name=p.name)
        elif p.kind.endswith(" ref"):
            args.append("&" + p.name)
        else:
            args.append(p.name)
    if row.result == "text":
        call = "out = PassThroughTextResult([&](char* buffer, int32_t size) { return %s(%s); })" % (
            row.function, ", ".join(args + ["buffer", "size"]))
    elif row.result == "nothing":
        call = "%s(%s)" % (row.function, ", ".join(args))
    else:
        call = "out = %s(%s)" % (row.function, ", ".join(args))
    return BODY.format(method=row.method, params=param_list(row), prepare=prepare, call=call, finish=finish)


def host_source(rows, engine):
    out = ["// Made by GeneratePassThroughs.py from PassThroughSlots.txt and the engine's function table.",
           '#include "plugins/PassThroughHost.h"', "",
           '#include "engine/Qor.h"', '#include "plugins/PassThroughForwarding.h"',
           '#include "%s"' % SCENE_WALKS_HEADER, ""]
    for r in rows:
        if r.reserved:
            continue
        if r.function in engine or r.slot in SCENE_WALKS:
            out.append(body(r))
        else:
            out.append(MISSING_BODY.format(method=r.method, unnamed=param_list(r, named=False)))
    return "\n".join(out)


def table(rows, engine):
    out = ["// Made by GeneratePassThroughs.py: the slot table's rows, for the table tests.",
           "// PASS_THROUGH_ROW(slot, function, method, result, kinds, names, member, present)",
           "// PASS_THROUGH_RESERVED(slot, member)  PASS_THROUGH_ENGINE(slot, function)",
           "// PASS_THROUGH_SCENE(slot, function): a walk of the scene model's (%s)" % SCENE_WALKS_HEADER]
    for r in rows:
        if r.reserved:
            out.append("PASS_THROUGH_RESERVED(%d, &IZULtoPlgFrk::Reserved%d)" % (r.slot, r.slot))
            continue
        result = r.result + (" > " + r.result_wide if r.result_wide else "")
        kinds = ", ".join(p.kind + (" > " + p.wide if p.wide else "") for p in r.params)
        names = ", ".join(p.name for p in r.params)
        present = r.function in engine or r.slot in SCENE_WALKS
        out.append('PASS_THROUGH_ROW(%d, "%s", "%s", "%s", "%s", "%s", &IZULtoPlgFrk::%s, %s)'
                   % (r.slot, r.function, r.method, result, kinds, names, r.method, "true" if present else "false"))
        if r.slot in SCENE_WALKS:
            out.append("PASS_THROUGH_SCENE(%d, %s)" % (r.slot, r.function))
        elif present:
            out.append("PASS_THROUGH_ENGINE(%d, %s)" % (r.slot, r.function))
    return "\n".join(out) + "\n"


class Doc:
    """An engine function's documentation: its own comment, its table's note and its section's."""
    def __init__(self, table, comment, note, section):
        self.table, self.comment, self.note, self.section = table, comment, note, section


def comment_text(block):
    """The text of one /* ... */ block, its leading stars taken off, lines kept."""
    lines = block[2:-2].split("\n")
    out = []
    for line in lines:
        line = re.sub(r"^\s*\* ?", "", line) if out else line.strip()
        out.append(line.rstrip())
    while out and not out[-1].strip():
        out.pop()
    return "\n".join(out).strip("\n")


def read_docs(path, seen=None):
    """The documentation of the QOR_FN rows reachable from path: name -> Doc. A row's comment is
    the run of comment blocks directly above it; a table's note is its first comment, a section's
    the last block before the row that opens with "----"."""
    seen = set() if seen is None else seen
    docs = {}
    if path in seen:
        return docs
    seen.add(path)
    with open(path, encoding="utf-8") as f:
        source = f.read()
    root = os.path.dirname(os.path.dirname(os.path.dirname(path)))
    table = os.path.basename(path)
    note = None
    section = None
    pending = []  # comment blocks since the last row, with nothing but space between them
    pos = 0
    token = re.compile(r"/\*.*?\*/|#include\s+\"(kestrom/api/[^\"]+)\"|QOR_FN\(\s*[^,]+?\s*,\s*(\w+)", re.S)
    for m in token.finditer(source):
        between = source[pos:m.start()]
        pos = m.end()
        if m.group(0).startswith("/*"):
            text = comment_text(m.group(0))
            if note is None and not docs and not pending and between.strip() == "":
                # The table's note; a row right below it takes it as its own comment too.
                note = text.split("\n\n")[0]
                pending = [text]
                continue
            if between.count("\n") > 1 or between.strip():
                pending = []
            pending.append(text)
            if text.startswith("----"):
                section = text
        elif m.group(1):
            docs.update(read_docs(os.path.join(root, m.group(1)), seen))
            pending = []
        else:
            own = pending if between.count("\n") <= 1 and not between.strip() else []
            docs[m.group(2)] = Doc(table, "\n".join(own), note, section)
            pending = []
    return docs


def anchor(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")


def paragraph(text):
    """A comment as Markdown: running text as one paragraph, a laid-out one (indented lines,
    blank lines) as it stands."""
    lines = text.split("\n")
    if any(l.startswith("  ") or not l.strip() for l in lines[1:]):
        return "\n".join("    " + l if l else "" for l in lines)
    return " ".join(l.strip() for l in lines)


def section_parts(text):
    """A section comment's title and body: "---- Title ----" then the body, or "---- Title." and
    the rest."""
    m = (re.match(r"-{2,}\s*([^-\s][^\n]*?)\s*-{2,}\s*(.*)", text, re.S)
         or re.match(r"-{2,}\s*([^\n]*?\.)\s*(.*)", text, re.S))
    if not m:
        return text.strip("- "), ""
    return m.group(1).rstrip("."), m.group(2).strip()


def section_note(doc):
    """The section note that a row's entry links to: a section with a body of its own that is not
    the row's own comment."""
    if not doc.section or doc.section == doc.comment or doc.section in doc.comment.split("\n\n"):
        return None
    title, body = section_parts(doc.section)
    return (title, body) if body else None


def without_pointers_to(text, called):
    """The engine's text with its pointers, "(QOR_name)", to functions that no slot calls left out:
    what they do for a program of the engine's the host does for a plug-in (or not at all). Those a
    plug-in calls directly are named beside the slots that need them (direct_calls)."""
    return re.sub(r"\s*\((QOR_[a-z][a-z0-9_]*)\)", lambda m: m.group(0) if m.group(1) in called else "", text)


# The engine functions that no slot offers and a plug-in calls directly, through the engine's header:
# they only read back what a pass-through or the editor hands out (a picture's pixels, an engine
# buffer). The guide tells how ("Calling the engine directly"); the entries that need them say so.
DIRECT_CALLS = ("QOR_engine_get_dc_image", "QOR_utilities_get_buffer_size", "QOR_utilities_read_buffer",
                "QOR_utilities_release_buffer")
BUFFER_CALLS = ("QOR_utilities_get_buffer_size", "QOR_utilities_read_buffer", "QOR_utilities_release_buffer")


def direct_calls(text, called):
    """The functions of DIRECT_CALLS that a slot's text needs: those it names, and the buffer's when
    it hands out an engine buffer; none that a slot offers."""
    needed = {n for n in DIRECT_CALLS if re.search(r"\b%s\b" % n, text)}
    if "engine buffer" in text:
        needed |= set(BUFFER_CALLS)
    return [n for n in DIRECT_CALLS if n in needed and n not in called]


SCENE_WALK_DOCS = {
    62: "The first group inside FatherGroup, at any depth, in the engine's group order, hidden "
        "(disabled) groups included; 0 when there is none. Walks the editor's scene model, not one "
        "engine function.",
    63: "The group after CurrentGroup in the walk of slot 62; 0 at the end.",
}


def reference(rows, engine, docs):
    missing = sorted(n for n, d in docs.items() if not d.comment)
    if missing:
        raise Fault("these engine functions have no comment directly above their row: %s" % ", ".join(missing))
    # The notes the slots' functions link to, in the tables' order.
    called = {r.function for r in rows if not r.reserved and r.function in engine}
    used = {docs[r.function].table for r in rows if r.function in docs}
    used |= {(docs[r.function].table, section_note(docs[r.function])) for r in rows if r.function in docs}
    notes = []
    for d in docs.values():
        for key, title, body in ((d.table, d.table, d.note),
                                 ((d.table, section_note(d)), None, None)):
            if key in used and key not in [k for k, _, _ in notes]:
                if title is None:
                    if key[1] is None:
                        continue
                    title, body = "%s: %s" % (d.table, key[1][0]), key[1][1]
                elif not d.note or d.note in d.comment:
                    continue
                notes.append((key, title, body))
    out = ["# Engine pass-throughs: one entry per slot", "",
           "Made by `plgfrk/GeneratePassThroughs.py --write` from `plgfrk/PassThroughSlots.txt` and the",
           "documentation comments of the engine's function tables (`kestrom/include/kestrom/api/`): edit",
           "those, not this file. How every pass-through hands over results, arrays and texts, and what a",
           "failure returns: `plgfrk/PlgFrk.h`, above the pass-throughs. The engine's conventions (handles,",
           "points, planes, failure values): `kestrom/README.md`.", "",
           "Each entry gives the method as a plug-in calls it on its host (`IZULtoPlgFrk`), the engine",
           "function it calls, that function's documentation and the notes of its table and section. A",
           "method's result is the engine function's result. The few engine functions that read back what",
           "a pass-through hands out (a picture's pixels, an engine buffer) have no slot: a plug-in calls",
           "them directly, through the engine's header `kestrom/kestrom.h`, as the guide tells in",
           "\"Calling the engine directly\" (`WritingAPlugin.md`, the README's part on writing a",
           "plug-in); the entries that need them name them.", "", "## Notes", ""]
    for _, title, body in notes:
        out += ['### <a id="%s"></a>%s' % (anchor("note " + title), title), "", paragraph(without_pointers_to(body, called)), ""]
    out += ["## Slots", ""]
    for r in rows:
        if r.reserved:
            continue
        out += ['### <a id="slot-%d"></a>%d `%s`' % (r.slot, r.slot, r.method), "",
                "    PlgFrkStatus %s(%s)" % (r.method, param_list(r)), ""]
        if r.slot in SCENE_WALKS:
            out += [SCENE_WALK_DOCS[r.slot], ""]
            continue
        if r.function not in engine:
            out += ['The engine has no `%s` yet: the method answers 445, "Not available".' % r.function, ""]
            continue
        result, params = engine[r.function]
        out += ["Calls `%s %s(%s)`." % (result, r.function, ", ".join("%s %s" % p for p in params) or "void"), ""]
        d = docs[r.function]
        comment = d.comment
        if d.section and comment.startswith(d.section):
            # A section's comment that opens the row's own: its title goes, its body stays.
            title, body = section_parts(d.section)
            comment = (title + ". " + body + comment[len(d.section):]).strip()
        out += [paragraph(without_pointers_to(comment, called)), ""]
        direct = direct_calls(comment, called)
        if direct:
            out += ["Used with %s, which no slot offers: call %s directly (\"Calling the engine "
                    "directly\" in the guide)." % (", ".join("`%s`" % n for n in direct),
                                                  "it" if len(direct) == 1 else "them"), ""]
        links = ["[%s](#%s)" % (d.table, anchor("note " + d.table))] if d.note and d.note not in d.comment else []
        if section_note(d):
            title = "%s: %s" % (d.table, section_note(d)[0])
            links.append("[%s](#%s)" % (title, anchor("note " + title)))
        arrays = []
        for p in r.params:
            if p.kind in ELEMENT_TYPE:
                if p.per:
                    arrays.append("`%s`: %d per `%s` (at least one)" % (p.name, p.per[0], p.per[1]))
                else:
                    arrays.append("`%s`: %d from index 0" % (p.name, p.count or stated_count(p.name)))
            elif p.kind == "text out":
                arrays.append("`%s`: filled by the engine, at most `%s` bytes of UTF-8 with its zero"
                              % (p.name, r.params[r.params.index(p) + 1].name))
        if r.result == "text":
            arrays.append("the text result comes back whole through `result` (the host sizes the buffer)")
        if arrays:
            out += ["Elements: " + "; ".join(arrays) + ".", ""]
        if links:
            out += ["Notes: " + ", ".join(links) + ".", ""]
    return "\n".join(out).rstrip("\n") + "\n"


def check_or_write(path, text, write, what):
    if write:
        write_if_changed(path, text)
        return
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        raise Fault("%s does not match %s: run %s --write with the same arguments"
                    % (path, what, os.path.basename(sys.argv[0])))


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    a = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    a.add_argument("--slots", required=True)
    a.add_argument("--api", required=True)
    a.add_argument("--declarations", required=True)
    a.add_argument("--reference")
    a.add_argument("--write", action="store_true")
    a.add_argument("--out")
    args = a.parse_args(argv)
    try:
        rows = read_slots(args.slots)
        engine = read_api(args.api)
        for r in rows:
            if not r.reserved and r.function in engine:
                check_engine(r, engine[r.function])
        check_or_write(args.declarations, declarations(rows), args.write, args.slots)
        if args.reference:
            check_or_write(args.reference, reference(rows, engine, read_docs(args.api)), args.write,
                           "the slot table and the engine's tables")
        if args.out:
            write_if_changed(os.path.join(args.out, "plugins", "PassThroughHostMethods.inc"), host_methods(rows))
            write_if_changed(os.path.join(args.out, "plugins", "PassThroughHost.cpp"), host_source(rows, engine))
            write_if_changed(os.path.join(args.out, "tests", "PassThroughTable.inc"), table(rows, engine))
    except Fault as e:
        print("error: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
