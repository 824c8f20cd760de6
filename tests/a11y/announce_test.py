"""What a reader hears at the moments that matter: a failed assembly and a breakpoint hit
each appear once as a notification carrying the status line's message, and a Run says
nothing more until it stops; Stop says where it stopped. Setting the breakpoint is heard
too, and the Watches dialog's problem. Usage (under with-atspi.sh): announce_test.py PATH-TO-BYTEBENCH"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import Listener, Workbench, fail, keys, pump, pyatspi, type_text, walk  # noqa: E402

BROKEN = "\tMOV\tAL,1\n\tJMP\n\tEND\n"
LOOP = "Start:\n\tMOV\tAL,1\n\tMOV\tBL,2\n\tMOV\tCL,3\n\tJMP\tStart\n\tEND\n"


def status_of(main):
    for obj in walk(main):
        if obj.getRole() == pyatspi.ROLE_STATUS_BAR:
            return obj.name
    fail("no status bar")


def expect_one(heard, words, moment):
    if len(heard) != 1 or words not in heard[0]:
        fail("%s: expected one notification with %r, heard %r" % (moment, words, heard))


def main():
    listener = Listener("object:state-changed:showing")

    wb = Workbench(sys.argv[1], source=BROKEN)
    try:
        main = wb.main_window()
        listener.clear()
        wb.press(wb.find(main, pyatspi.ROLE_PUSH_BUTTON, "Assemble"))
        pump(1.5)
        heard = listener.notifications()
        status = status_of(main)
        if not status:
            fail("the status bar has no name after a failed assembly")
        expect_one(heard, status, "failed assembly")
        print("failed assembly: heard %r" % heard)
    finally:
        wb.close()

    wb = Workbench(sys.argv[1], source=LOOP)
    try:
        main = wb.main_window()
        wb.press(wb.find(main, pyatspi.ROLE_PUSH_BUTTON, "Assemble"))
        pump(1.5)
        # A breakpoint on line 4 (MOV CL,3): the caret goes there, Debug > Toggle Breakpoint.
        editor = wb.find(main, pyatspi.ROLE_TEXT, "Source code")
        text = editor.queryText()
        whole = text.getText(0, -1)
        text.setCaretOffset(whole.index("MOV\tCL"))
        pump(0.3)
        listener.clear()
        wb.menu("Debug", "Toggle Breakpoint")
        pump(0.5)
        expect_one(listener.notifications(), "Breakpoint set on line 4", "breakpoint toggled")
        for _ in range(3):
            wb.press(wb.find(main, pyatspi.ROLE_PUSH_BUTTON, "Fast"))
        listener.clear()
        wb.press(wb.find(main, pyatspi.ROLE_PUSH_BUTTON, "Run F9"))
        pump(4.0)
        heard = listener.notifications()
        expect_one(heard, "Breakpoint at line 4.", "breakpoint hit during a run")
        print("breakpoint: heard %r" % heard)

        # Without the breakpoint the run goes on, silent, until Stop says where it stopped.
        wb.menu("Debug", "Toggle Breakpoint")
        listener.clear()
        wb.press(wb.find(main, pyatspi.ROLE_PUSH_BUTTON, "Run F9"))
        pump(2.0)
        if listener.notifications():
            fail("a run spoke before it stopped: %r" % listener.notifications())
        wb.press(wb.find(main, pyatspi.ROLE_PUSH_BUTTON, "Stop"))
        pump(1.0)
        heard = listener.notifications()
        expect_one(heard, "Stopped at line ", "Stop during a run")
        print("stop: heard %r" % heard)

        # The Watches dialog speaks its problem when one appears, once.
        wb.menu("Debug", "Watches...", modal=True)
        wb.window_named("Watches")
        listener.clear()
        type_text("ZZ")
        pump(0.5)
        heard = listener.notifications()
        expect_one(heard, "Cells: hex addresses", "a wrong cell in Watches")
        print("watches: heard %r" % heard)
        # Shown in the dialog too, it labels the field at fault rather than standing loose
        # (a reader would read loose text of the dialog beside the announcement).
        dialog = wb.window_named("Watches")
        shown = [obj for obj in walk(dialog) if obj.getRole() == pyatspi.ROLE_LABEL and obj.name.startswith("Cells: hex addresses")]
        if not shown:
            fail("the Watches dialog does not show its problem")
        targets = [r.getTarget(0) for r in shown[0].getRelationSet()
                   if r.getRelationType() == pyatspi.RELATION_LABEL_FOR and r.getNTargets() > 0]
        if not targets or targets[0].getRole() != pyatspi.ROLE_TEXT:
            fail("the Watches problem labels no field")
        keys("Escape")
    finally:
        wb.close()
        listener.close()
    print("announcements heard once each")


if __name__ == "__main__":
    main()
