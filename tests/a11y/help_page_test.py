"""The help page's links and tables as a reader finds them: each link an object under the
page, named by its text, where it stands on the screen, and followed by its press action
as by a click; each table of the page a table of rows and columns with its heading row
as the columns' headers. Usage (under with-atspi.sh): help_page_test.py PATH-TO-BYTEBENCH"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import Listener, Workbench, fail, keys, pump, pyatspi, showing, walk  # noqa: E402


def links_under(page):
    return [obj for obj in walk(page) if obj.getRole() == pyatspi.ROLE_LINK]


def wait_for_links(page, wanted, moment):
    for _ in range(50):
        names = [link.name for link in links_under(page)]
        if all(name in names for name in wanted):
            return names
        pump(0.2)
    fail("%s: links %r, expected %r among them" % (moment, names, wanted))


def main():
    wb = Workbench(sys.argv[1])
    listener = Listener("object:state-changed:focused", "object:state-changed:showing")
    try:
        wb.menu("Help", "Contents")
        help_window = wb.window_named("Bytebench Help")
        page = wb.find(help_window, pyatspi.ROLE_LABEL, "Help page")
        names = wait_for_links(page, ["Your first program", "The stack", "MOV"], "the contents page")
        box = page.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        first = links_under(page)[0]
        where = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if not (box.x <= where.x < box.x + box.width and box.y <= where.y < box.y + box.height and where.width > 0):
            fail("the first link %r stands at %s, outside the page at %s" % (first.name, where, box))
        if not showing(first):
            fail("the first link is not showing")

        # Pressed, a link opens its topic: the page then has that topic's links.
        stack = [link for link in links_under(page) if link.name == "The stack"][0]
        wb.press(stack)
        after = wait_for_links(page, ["PUSH r", "POP r", "PUSHF"], "after pressing 'The stack'")
        if "Your first program" in after:
            fail("the contents page's links are still there after pressing 'The stack': %r" % after)
        print("contents page: %d links; the stack page: %d links" % (len(names), len(after)))

        # ADD's page: its first table has a heading row and two forms.
        wb.press([link for link in links_under(page) if link.name == "Contents"][0])
        wait_for_links(page, ["ADD"], "back on the contents page")
        wb.press([link for link in links_under(page) if link.name == "ADD"][0])
        tables = []
        for _ in range(50):
            tables = [obj for obj in walk(page) if obj.getRole() == pyatspi.ROLE_TABLE]
            if tables:
                break
            pump(0.2)
        if not tables:
            fail("ADD's page has no table for a reader")
        if not tables[0].name:
            fail("ADD's first table has no name")
        table = tables[0].queryTable()
        if (table.nRows, table.nColumns) != (2, 4):
            fail("ADD's first table has %d rows and %d columns, expected 2 and 4" % (table.nRows, table.nColumns))
        headers = [table.getColumnHeader(c).name if table.getColumnHeader(c) else None for c in range(4)]
        if headers != ["Form", "Example", "Bytes", "What happens"]:
            fail("ADD's first table heads its columns %r" % headers)
        cells = [[table.getAccessibleAt(r, c).name for c in range(4)] for r in range(2)]
        if cells[0] != ["ADD r1,r2", "ADD AL,BL", "A0 r1 r2", "r1 := r1 + r2"]:
            fail("ADD's first table's first row reads %r" % cells[0])
        print("ADD: %d tables; the first, %r: %r" % (len(tables), tables[0].name, cells))

        # A link followed by the keyboard (Tab, Enter) leaves the reader in the page, which
        # keeps the keyboard, and says which page it is (the contents' new selection
        # would have the reader believe the tree had the focus, and the caret go unheard).
        page.queryComponent().grabFocus()
        pump(0.5)
        keys("Tab")
        listener.clear()
        keys("Return")
        pump(1.0)
        focused = [name for (kind, on, name, role) in listener.events
                   if kind == "object:state-changed:focused" and on]
        if not focused or focused[-1] != "label 'Help page'":
            fail("after a link followed in the page the reader's focus is on %r" % focused)
        heard = listener.notifications()
        if len(heard) != 1 or not heard[0].endswith(", page.'") and not heard[0].endswith(", page'"):
            fail("after a link followed in the page the reader heard %r" % heard)
        print("link followed by the keyboard: focus %r, heard %r" % (focused[-1], heard))
    finally:
        listener.close()
        wb.close()
    print("help links read and followed")


if __name__ == "__main__":
    main()
