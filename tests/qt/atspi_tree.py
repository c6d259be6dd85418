#!/usr/bin/python3
"""Lists the running program's accessible tree over AT-SPI, as a screen reader sees it,
and checks it against the window's table in window/form.h: the window is a frame with
the caption, every control has its role and the name a screen reader says, and each
label is the label of the control it stands over. With --tip, checks instead that a
warning's tip, just put up, is a tool tip that says the warning.

Usage: atspi_tree.py <window/form.h> <process id>
       atspi_tree.py --tip <text the tip holds> <process id>"""
import re
import sys
import time

import pyatspi

ROLES = {  # form::Kind -> the AT-SPI role a screen reader announces
    "Label": "label",
    "SingleLineText": "text",
    "ListBox": "list",
    "MultiLineText": "text",
    "PushButton": "push button",
}


def read_form(path):
    text = open(path, encoding="utf-8").read()
    controls = {}
    for name, kind, caption in re.findall(r'\{"(\w+)", Kind::(\w+), u"([^"]*)"', text):
        controls[name] = (kind, caption)
    labelled = dict(re.findall(r'\{"(Label\d)", "(\w+)"\}', text))
    caption = re.search(r'Caption = u"([^"]*)"', text).group(1)
    return caption, controls, labelled


def spoken(caption):
    name = caption.replace("&", "")
    return name[:-1] if name.endswith(":") else name


def find_application(pid, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        time.sleep(0.2)
    sys.exit(f"FAIL: process {pid} never appeared on the AT-SPI bus")


def check_tip(holds, pid, seconds=10):
    app = find_application(pid)
    deadline = time.time() + seconds
    seen = []
    while time.time() < deadline:
        seen = [(w.getRoleName(), w.name) for w in app if w is not None]
        if any(role == "tool tip" and holds in name for role, name in seen):
            print(f"PASS: the tip is a tool tip that says the warning: {seen}")
            return
        time.sleep(0.2)
    sys.exit(f"FAIL: no tool tip saying {holds!r} among the top-level objects {seen}")


def main():
    if sys.argv[1] == "--tip":
        check_tip(sys.argv[2], int(sys.argv[3]))
        return
    caption, controls, labelled = read_form(sys.argv[1])
    app = find_application(int(sys.argv[2]))
    failures = []
    windows = [w for w in app if w is not None]
    if len(windows) != 1:
        sys.exit(f"FAIL: {len(windows)} top-level objects, not the one window")
    window = windows[0]
    print(f"{window.getRoleName()!r} {window.name!r}")
    if (window.getRoleName(), window.name) != ("frame", caption):
        failures.append(f"the window is {window.getRoleName()!r} {window.name!r}, not 'frame' {caption!r}")

    # What each control must be: its role and spoken name; the labels say their caption.
    expected = {}
    label_of = {control: label for label, control in labelled.items()}
    for name, (kind, text) in controls.items():
        if kind == "Label":
            said = text
        elif name in label_of:
            said = spoken(controls[label_of[name]][1])
        else:
            said = spoken(text)
        expected[name] = (ROLES[kind], said)

    children = [c for c in window if c is not None]
    listed = [(c.getRoleName(), c.name) for c in children]
    for role, name in listed:
        print(f"  {role!r} {name!r}")
    if sorted(listed) != sorted(expected.values()):
        failures.append(f"the controls are {sorted(listed)}, not {sorted(expected.values())}")

    # Each label is the label of the control it stands over, so the reader ties them.
    by_name = {(c.getRoleName(), c.name): c for c in children}
    for label, control in labelled.items():
        node = by_name.get(expected[label])
        if node is None:
            continue
        targets = [
            (r.getTarget(i).getRoleName(), r.getTarget(i).name)
            for r in node.getRelationSet()
            if r.getRelationType() == pyatspi.RELATION_LABEL_FOR
            for i in range(r.getNTargets())
        ]
        if targets != [expected[control]]:
            failures.append(f"{label} labels {targets}, not {control} {expected[control]}")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("PASS: every control is named and labelled for a screen reader")


main()
