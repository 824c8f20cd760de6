"""Every window of the workbench, opened as a user would, read as a screen reader reads it:
fails on any showing control that has no name (a reader could say only "push button"),
on a showing control with no area, and on a main window without a status bar. Reads
too what the registers and an exercise's checks say in words, and hears Check's verdict.
Usage (under with-atspi.sh): tree_walk_test.py PATH-TO-BYTEBENCH"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import (ROOT, Listener, Workbench, describe, fail, keys, pump, pyatspi, showing,  # noqa: E402
                           ghost_controls, type_text, unnamed_controls, walk)

# The View menu's windows. With "Show only one peripheral at a time" on, each replaces
# the last, so each is read as soon as it opens.
VIEW_WINDOWS = ["VDU", "Traffic Lights", "Seven Segment Displays", "Heater and Thermostat", "Maze",
                "Stepper Motor", "Ram"]


def main():
    wb = Workbench(sys.argv[1], ["examples/traffic_lights.asm"])
    problems = {}
    read = []

    def check(label, window):
        read.append(label)
        found = unnamed_controls(window) + ["(no area) " + p for p in ghost_controls(window)]
        if found:
            problems[label] = found

    try:
        main = wb.main_window()
        if not any(o.getRole() == pyatspi.ROLE_STATUS_BAR for o in walk(main)):
            problems["main window"] = ["no status bar: a reader cannot find the status line"]
        wb.press(wb.find(main, pyatspi.ROLE_PUSH_BUTTON, "Assemble"))
        pump(1.0)
        # What the yellow face and the flag legend show, in words: MOV AL,30 writes AL.
        wb.press(wb.find(main, pyatspi.ROLE_PUSH_BUTTON, "Step"))
        pump(1.0)
        labels = [o.name for o in walk(main) if o.getRole() == pyatspi.ROLE_LABEL]
        if not any(n.startswith("AL ") and n.endswith("written by the last step") for n in labels):
            problems["registers"] = ["AL is not read as written by the last step: %r" % labels]
        if not any(n.startswith("SR ") and "I clear, S clear, O clear, Z clear" in n for n in labels):
            problems.setdefault("registers", []).append("SR's flags are not read: %r" % labels)
        # Each page of the tabs shows only when chosen.
        for tab in ["List File", "Configuration", "Source"]:
            wb.press(wb.find(main, pyatspi.ROLE_PAGE_TAB, tab))
            pump(0.3)
            check("main window, %s page" % tab, main)

        for name in VIEW_WINDOWS:
            before = {describe(w) for w in wb.windows() if showing(w)}
            wb.menu("View", name)
            pump(0.8)
            opened = [w for w in wb.windows() if showing(w) and describe(w) not in before]
            if not opened:  # it was open already (Assemble opens the RAM view): read them all
                opened = [w for w in wb.windows() if showing(w) and describe(w) != describe(main)]
            if not opened:
                fail("View > %s opened no window" % name)
            for window in opened:
                check("View > %s: %s" % (name, describe(window)), window)

        wb.menu("Help", "Contents")
        check("help", wb.window_named("Bytebench Help"))

        wb.menu("Debug", "Watches...", modal=True)
        watches = wb.window_named("Watches")
        check("watches", watches)
        keys("Escape")

        wb.menu("Help", "About", modal=True)
        about = [w for w in wb.windows() if showing(w) and w.getRole() == pyatspi.ROLE_DIALOG]
        for window in about:
            check("about: %s" % describe(window), window)
        keys("Escape")

        # An exercise: its file is typed into the open dialog.
        wb.menu("Exercise", "Open Exercise...", modal=True)
        pump(1.0)
        type_text(os.path.join(ROOT, "examples", "exercises", "traffic_lights.toml"))
        keys("Return")
        pump(1.5)
        # The panel docks in the main window.
        exercise = wb.find(wb.main_window(), pyatspi.ROLE_FRAME, "Exercise")
        heard = Listener("object:state-changed:showing")
        wb.press(wb.find(exercise, pyatspi.ROLE_PUSH_BUTTON, "Check"))
        pump(3.0)
        verdicts = [n for n in heard.notifications() if "checks passed" in n]
        heard.close()
        if len(verdicts) != 1:
            problems["exercise verdict"] = ["Check's summary not spoken once: %r" % verdicts]
        check("exercise panel after Check", exercise)
        checks = wb.find(exercise, pyatspi.ROLE_LIST, "Checks")
        rows = [o.name for o in checks if o is not None]
        if not rows or not all(r.startswith(("Passed: ", "Failed: ")) for r in rows):
            problems["exercise checks"] = ["verdicts not read in words: %r" % rows]
    finally:
        wb.close()

    print("read: " + "; ".join(read))
    if problems:
        total = len({p for v in problems.values() for p in v})
        lines = ["%d controls unnamed, without area or missing:" % total]
        for label, found in problems.items():
            lines.append("  in %s:" % label)
            lines.extend("    " + path for path in found)
        fail("\n".join(lines))
    print("every control named")


if __name__ == "__main__":
    main()
