"""The help page's links as a reader finds them: each a link object under the page, named
by its text, where it stands on the screen, and followed by its press action as by a
click. Usage (under with-atspi.sh): help_links_test.py PATH-TO-BYTEBENCH"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import Workbench, fail, pump, pyatspi, showing, walk  # noqa: E402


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
    finally:
        wb.close()
    print("help links read and followed")


if __name__ == "__main__":
    main()
