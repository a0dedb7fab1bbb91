#!/usr/bin/env python3
"""Fails when a test program of the rules links more than the rules stand on.

The file named on the command line holds one line per rules test program, as CMake
configured it: name, built file, link closure (every library linked, directly or through
another). A program may link the subsystems' rules libraries, the libraries below them
(common, schema, platform data and INI), the widget-free test support and Qt Core;
nothing of the windows (window/, the subsystems' windows, platform ui and reports), of
the shell (core/) or of Qt's widgets. The built file's shared libraries (readelf's NEEDED
entries) are held to the same: no Qt Gui, Widgets or PrintSupport.

    rules_links.py FILE              check
    rules_links.py --self-test       show that a window library or a widget link is caught
"""
import re
import subprocess
import sys

ALLOWED_ORVEN = re.compile(r"^orven_(\w+_rules|common|schema|data|ini|testsupport)$")
ALLOWED_QT = {"Qt6::Core", "Qt6::CorePrivate", "Qt6::Platform", "Qt6::Test"}
WIDGET_LIBS = re.compile(r"^libQt6(Gui|Widgets|PrintSupport|OpenGL\w*)\.so")


def linked_wrongly(closure):
    """The entries of a link closure a rules test program may not link."""
    wrong = []
    for lib in closure:
        if lib.startswith("orven_") and not ALLOWED_ORVEN.match(lib):
            wrong.append(lib)
        elif lib.startswith("Qt6::") and lib not in ALLOWED_QT:
            wrong.append(lib)
    return wrong


def needed(binary):
    out = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True, check=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def check(lines):
    errors = []
    listed = False
    for line in lines:
        if not line.strip():
            continue
        name, binary, closure = (line.rstrip("\n").split("\t") + ["", ""])[:3]
        listed = True
        wrong = linked_wrongly(closure.split())
        if wrong:
            errors.append("%s links %s" % (name, ", ".join(wrong)))
        try:
            widgets = [lib for lib in needed(binary) if WIDGET_LIBS.match(lib)]
        except (OSError, subprocess.CalledProcessError) as e:
            errors.append("%s: cannot read %s: %s" % (name, binary, e))
            continue
        if widgets:
            errors.append("%s needs %s" % (name, ", ".join(widgets)))
    if not listed:
        errors.append("no rules test program is listed")
    return errors


def self_test():
    failed = []
    cases = [
        # (closure, caught)
        (["orven_documents_rules", "orven_registers_rules", "orven_common", "orven_data", "orven_ini",
          "orven_schema", "orven_testsupport", "Qt6::Core", "Qt6::Test", "GTest::gtest"], False),
        (["orven_documents_rules", "Qt6::Widgets"], True),
        (["orven_documents_rules", "Qt6::Gui"], True),
        (["orven_documents_rules", "orven_core"], True),       # the shell and its data module
        (["orven_registers_rules", "orven_window"], True),
        (["orven_registers_rules", "orven_testsupport_okna"], True),
        (["orven_registers_rules", "orven_ui"], True),
    ]
    for closure, caught in cases:
        if bool(linked_wrongly(closure)) != caught:
            failed.append("%s: %s" % (" ".join(closure), "caught" if not caught else "not caught"))
    for lib, caught in [("libQt6Widgets.so.6", True), ("libQt6Gui.so.6", True), ("libQt6Core.so.6", False)]:
        if bool(WIDGET_LIBS.match(lib)) != caught:
            failed.append(lib)
    for f in failed:
        print("self-test: " + f, file=sys.stderr)
    return 1 if failed else 0


def main(argv):
    if argv[:1] == ["--self-test"]:
        return self_test()
    if self_test():
        return 1
    with open(argv[0], encoding="utf-8") as f:
        errors = check(f.readlines())
    for e in errors:
        print(e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
