"""The list file read as a screen reader reads it: its lines through the text interface
(the text, each line by its boundaries), and a caret that the keys move, heard as the
caret moves, with Shift selecting. Usage (under with-atspi.sh): list_file_test.py PATH-TO-BYTEBENCH"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import Listener, Workbench, fail, keys, pump, pyatspi  # noqa: E402

SOURCE = "\tMOV\tAL,1\n\tMOV\tBL,2\n\tEND\n"


def line_at(text, offset):
    return text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)


def main():
    wb = Workbench(sys.argv[1], source=SOURCE)
    try:
        main = wb.main_window()
        wb.press(wb.find(main, pyatspi.ROLE_PUSH_BUTTON, "Assemble"))
        pump(1.0)
        wb.press(wb.find(main, pyatspi.ROLE_PAGE_TAB, "List File"))
        pump(0.5)
        view = wb.find(main, pyatspi.ROLE_TEXT, "List file")
        try:
            text = view.queryText()
        except NotImplementedError:
            fail("the list file has no text for a reader")
        whole = text.getText(0, -1)
        if text.characterCount != len(whole) or "MOV\tAL,1" not in whole or "END" not in whole:
            fail("the list file reads as %r (%d characters)" % (whole, text.characterCount))
        lines = whole.split("\n")
        # Each line by its boundaries, its line break included but the last's.
        offset = 0
        for i, expected in enumerate(lines):
            got, start, end = line_at(text, offset)
            want = expected + ("\n" if i + 1 < len(lines) else "")
            if (got, start) != (want, offset) or end != offset + len(want):
                fail("line %d reads %r at %d-%d, not %r at %d" % (i, got, start, end, want, offset))
            offset = end
        if pyatspi.STATE_EDITABLE in view.getState().getStates():
            fail("the list file reads as editable")

        # The caret: Down goes to the next line's start, End to its end, Shift+Home selects it.
        heard = Listener("object:text-caret-moved")
        view.queryComponent().grabFocus()
        pump(0.5)
        if text.caretOffset != 0:
            fail("the caret starts at %d, not at the start" % text.caretOffset)
        keys("Down")
        second_start = len(lines[0]) + 1
        if text.caretOffset != second_start:
            fail("Down put the caret at %d, not %d" % (text.caretOffset, second_start))
        keys("End")
        second_end = second_start + len(lines[1])
        if text.caretOffset != second_end:
            fail("End put the caret at %d, not %d" % (text.caretOffset, second_end))
        keys("shift+Home")
        if text.getNSelections() != 1 or text.getSelection(0) != (second_start, second_end):
            fail("Shift+Home selected %r" % [text.getSelection(i) for i in range(text.getNSelections())])
        moves = [e for e in heard.events if e[0] == "object:text-caret-moved"]
        heard.close()
        if len(moves) < 3:
            fail("the reader heard %d caret moves for three keys" % len(moves))
        # A reader moves the caret too.
        text.setCaretOffset(0)
        pump(0.3)
        if text.caretOffset != 0 or text.getNSelections() != 0:
            fail("setting the caret left it at %d with %d selections" % (text.caretOffset, text.getNSelections()))
        print("list file: %d lines read, the caret heard %d times" % (len(lines), len(moves)))
    finally:
        wb.close()


if __name__ == "__main__":
    main()
