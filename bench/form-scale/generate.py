#!/usr/bin/env python3
"""Writes the scale benchmark's descriptions and their units.

  generate.py OUTDIR SET:N...

For each SET:N (SET is "buttons" or "mixed") it writes into OUTDIR the
description <set>_<n>.form, of N controls in rows of 40; its unit
<set>_<n>.h / .cpp: the form class, with a published field for each control
and the handlers the description binds; and the mains of the program and
of its preview command, <set>_<n>_main.cpp and <set>_<n>_preview.cpp. A file that would not change is left
alone, so that the build compiles again only what changed.

The places, sizes and captions follow from the index alone, by the rules in
scale_layout.h, which the plain reference programs follow too.
"""
import os
import sys

COLUMNS = 40
# Cell sizes of each set, as in scale_layout.h.
CELL = {"buttons": (80, 30), "mixed": (195, 115)}
MARGIN = 8
# The kinds of the mixed set, in turn: every kind of control the library has.
MIXED = ["TButton", "TCheckBox", "TLabel", "TRadioGroup"]
SIZES = {"TButton": (75, 25), "TCheckBox": (120, 19), "TLabel": (120, 15), "TRadioGroup": (185, 105)}
BASE = {"TButton": "Button", "TCheckBox": "CheckBox", "TLabel": "Label", "TRadioGroup": "RadioGroup"}
HEADER = {"TButton": "controls/button.h", "TCheckBox": "controls/check_box.h", "TLabel": "controls/label.h",
          "TRadioGroup": "controls/radio_group.h"}
WIDTH, HEIGHT = 800, 600


def class_name(kind_set, n):
    return "T" + kind_set.capitalize() + str(n)


def controls(kind_set, n):
    """(class, name, left, top, width, height) of each control, in order."""
    counts = {}
    cell_w, cell_h = CELL[kind_set]
    for i in range(n):
        cls = "TButton" if kind_set == "buttons" else MIXED[i % len(MIXED)]
        counts[cls] = counts.get(cls, 0) + 1
        w, h = SIZES[cls]
        yield cls, BASE[cls] + str(counts[cls]), MARGIN + (i % COLUMNS) * cell_w, MARGIN + (i // COLUMNS) * cell_h, w, h


def form_text(kind_set, n):
    name = class_name(kind_set, n)[1:]
    out = [f"object {name}: {class_name(kind_set, n)}",
           "  Left = 100", f"  Height = {HEIGHT}", "  Top = 50", f"  Width = {WIDTH}",
           "  Caption = 'Form1'", f"  ClientHeight = {HEIGHT}", f"  ClientWidth = {WIDTH}"]
    tab = 0
    for cls, cname, left, top, w, h in controls(kind_set, n):
        out += [f"  object {cname}: {cls}", f"    Left = {left}", f"    Height = {h}", f"    Top = {top}",
                f"    Width = {w}"]
        if cls == "TLabel":
            out += ["    AutoSize = False"]
        out += [f"    Caption = '{cname}'"]
        if cls == "TButton":
            out += ["    OnClick = ButtonClick"]
        elif cls == "TCheckBox":
            out += ["    OnClick = CheckBoxClick"]
        elif cls == "TRadioGroup":
            out += ["    AutoFill = True",
                    "    ChildSizing.LeftRightSpacing = 6",
                    "    ChildSizing.EnlargeHorizontal = crsHomogenousChildResize",
                    "    ChildSizing.EnlargeVertical = crsHomogenousChildResize",
                    "    ChildSizing.ShrinkHorizontal = crsScaleChilds",
                    "    ChildSizing.ShrinkVertical = crsScaleChilds",
                    "    ChildSizing.Layout = cclLeftToRightThenTopToBottom",
                    "    ChildSizing.ControlsPerLine = 1",
                    "    Items.Strings = (", "      'Blue'", "      'Red'", "    )"]
        if cls != "TLabel":
            out += [f"    TabOrder = {tab}"]
            tab += 1
        out += ["  end"]
    out += ["end", ""]
    return "\n".join(out)


def unit_header(kind_set, n):
    cls = class_name(kind_set, n)
    kinds = sorted({c for c, *_ in controls(kind_set, n)})
    lines = ["// Written by bench/form-scale/generate.py.", "#pragma once", ""]
    lines += [f'#include "{HEADER[k]}"' for k in kinds]
    lines += ['#include "forms/form.h"', "",
              f"class {cls} : public cl::Published<{cls}, cl::TForm> {{", "public:"]
    lines += [f"    cl::{c}* {name} = nullptr;" for c, name, *_ in controls(kind_set, n)]
    # Made in the unit: a constructor that sets thousands of fields is
    # compiled once there, not in each file that makes the form.
    lines += [f"    {cls}();", "    void ButtonClick(cl::TObject* Sender);", "    void CheckBoxClick(cl::TObject* Sender);",
              "    static cl::ClassTable Table();", "", "    int Clicks = 0;", "};", ""]
    return "\n".join(lines)


def unit_source(kind_set, n):
    cls = class_name(kind_set, n)
    stem = f"{kind_set}_{n}"
    lines = ["// Written by bench/form-scale/generate.py.", f'#include "{stem}.h"', "", "#include <string_view>", "",
             f"cl::ClassTable {cls}::Table() {{", f"    using Form = {cls};",
             f'    cl::ClassTable table{{.Name = "{cls}",',
             '                         .Methods = {cl::Method("ButtonClick", &Form::ButtonClick),',
             '                                     cl::Method("CheckBoxClick", &Form::CheckBoxClick)}};',
             f"    table.Fields.reserve({n});"]
    # A row of data for each field, not a call: thousands of them compile
    # quickly and take little room.
    by_kind = {}
    for kind, name, *_ in controls(kind_set, n):
        by_kind.setdefault(kind, []).append(name)
    for kind, names in by_kind.items():
        lines += ["    {", "        static constexpr struct {", "            std::string_view Name;",
                  f"            cl::{kind}* Form::*Member;", "        } fields[] = {"]
        lines += [f'            {{"{name}", &Form::{name}}},' for name in names]
        lines += ["        };", "        for (const auto& [name, member] : fields)",
                  "            table.Fields.push_back(cl::Field(name, member));", "    }"]
    lines += ["    return table;", "}", "", f"{cls}::{cls}() = default;", "",
              f"void {cls}::ButtonClick(cl::TObject*) {{ ++Clicks; }}",
              f"void {cls}::CheckBoxClick(cl::TObject*) {{ ++Clicks; }}", ""]
    return "\n".join(lines)


def write(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: generate.py OUTDIR SET:N...")
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for arg in argv[2:]:
        kind_set, _, count = arg.partition(":")
        if kind_set not in CELL or not count.isdigit() or int(count) < 1:
            sys.exit(f"generate.py: {arg}: expected buttons:N or mixed:N")
        n = int(count)
        stem = os.path.join(out, f"{kind_set}_{n}")
        write(stem + ".form", form_text(kind_set, n))
        write(stem + ".h", unit_header(kind_set, n))
        write(stem + ".cpp", unit_source(kind_set, n))
        cls = class_name(kind_set, n)
        header = f'// Written by bench/form-scale/generate.py.\n#include "{kind_set}_{n}.h"\n'
        write(stem + "_main.cpp", header + '#include "scale_program.h"\n\n'
              f"int main(int argc, char** argv) {{ return scale::RunScaleProgram<{cls}>(argc, argv); }}\n")
        write(stem + "_preview.cpp", header + '#include "preview/preview_command.h"\n#include "ws/interfaces.h"\n\n'
              "int main(int argc, char** argv) {\n"
              f"    return cl::RunFormPreview(argc, argv, cl::Interfaces, {{&{cls}::StaticClass()}});\n"
              "}\n")


if __name__ == "__main__":
    main(sys.argv)
