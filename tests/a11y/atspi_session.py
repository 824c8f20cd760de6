"""Drives the workbench through the accessibility bus, as a screen reader sees it.

Shared by the tests in this folder, which run under with-atspi.sh: start the program,
find it on the bus, open windows through its menus, walk a window's tree and listen for
events. Runs under the system's python3 (pyatspi comes with the distribution's python).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

# Roles a user operates or reads as one control: each must have a name to be announced.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LIST,
    pyatspi.ROLE_LIST_BOX,
    pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_TABLE,
    pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_PAGE_TAB_LIST,
    pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_CHECK_MENU_ITEM,
    pyatspi.ROLE_LINK,
    pyatspi.ROLE_TOOL_BAR,
    pyatspi.ROLE_STATUS_BAR,
}

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def states_of(obj):
    return set(obj.getState().getStates())


def showing(obj):
    return pyatspi.STATE_SHOWING in states_of(obj)


def describe(obj):
    try:
        return "%s %r" % (obj.getRoleName(), obj.name)
    except Exception:  # the object went away while being read
        return "(gone)"


def path_of(obj):
    parts = []
    while obj is not None and obj.getRole() != pyatspi.ROLE_APPLICATION:
        try:
            parts.append("%s #%d" % (describe(obj), obj.getIndexInParent()))
        except Exception:
            parts.append(describe(obj))
        obj = obj.parent
    return " / ".join(reversed(parts))


def walk(obj, depth=0):
    """Yields obj and every descendant (a bounded depth: Qt's trees are shallow)."""
    yield obj
    if depth > 40:
        return
    try:
        children = list(obj)
    except Exception:
        return
    for child in children:
        if child is not None:
            yield from walk(child, depth + 1)


def unnamed_controls(window):
    """The showing controls in window that a screen reader could only call by their role."""
    found = []
    for obj in walk(window):
        try:
            if obj.getRole() not in CONTROL_ROLES or not showing(obj):
                continue
            if not (obj.name or "").strip():
                found.append(path_of(obj))
        except Exception:
            continue
    return found


def ghost_controls(window):
    """Showing controls with no area: nothing to see or click, yet a reader lists them."""
    found = []
    for obj in walk(window):
        try:
            if obj.getRole() not in CONTROL_ROLES or not showing(obj):
                continue
            box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if box.width <= 0 or box.height <= 0:
                found.append(path_of(obj))
        except Exception:
            continue
    return found


def pump(seconds):
    """Lets events arrive for a while (pyatspi delivers them from its main loop)."""
    from gi.repository import GLib

    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


class Workbench:
    """The program started on a copy of some example files, found on the bus."""

    def __init__(self, program, files=(), source=None):
        """files: example files copied and opened; source: or a program's text, opened
        from a file of its own."""
        self.work = tempfile.mkdtemp(prefix="bytebench-a11y-")
        args = [os.path.abspath(program)]
        for name in files:
            target = os.path.join(self.work, os.path.basename(name))
            shutil.copy(os.path.join(ROOT, name), target)
            args.append(target)
        if source is not None:
            target = os.path.join(self.work, "program.asm")
            with open(target, "w") as f:
                f.write(source)
            args.append(target)
        self.log = open(os.path.join(self.work, "program.log"), "w")
        self.process = subprocess.Popen(args, cwd=self.work, stdout=self.log, stderr=subprocess.STDOUT)
        self.app = self._find_app()

    def _find_app(self):
        end = time.monotonic() + 30
        while time.monotonic() < end:
            if self.process.poll() is not None:
                fail("the program ended (%d) before it came up" % self.process.returncode)
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                try:
                    if app is not None and app.name == "Bytebench" and app.get_process_id() == self.process.pid:
                        if app.childCount > 0:
                            return app
                except Exception:
                    pass
            time.sleep(0.2)
        fail("the program never appeared on the accessibility bus")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.work, ignore_errors=True)

    def windows(self):
        return [w for w in self.app if w is not None]

    def main_window(self):
        for w in self.windows():
            if w.getRole() == pyatspi.ROLE_FRAME and showing(w):
                for obj in walk(w):
                    if obj.getRole() == pyatspi.ROLE_MENU_BAR:
                        return w
        fail("no main window with a menu bar")

    def find(self, root, role, name, wait=10.0):
        """The first object under root with this role and name, waiting for it to appear."""
        end = time.monotonic() + wait
        while True:
            for obj in walk(root):
                try:
                    if obj.getRole() == role and obj.name == name:
                        return obj
                except Exception:
                    continue
            if time.monotonic() > end:
                fail("no %s %r under %s" % (pyatspi.Role(role).value_nick if hasattr(role, "value_nick") else role, name, describe(root)))
            pump(0.2)

    def press(self, obj):
        """Does an object's first action: a button's press, a menu item's click."""
        action = obj.queryAction()
        if action.nActions < 1:
            fail("%s has no action" % path_of(obj))
        action.doAction(0)
        pump(0.3)

    def menu(self, *names, modal=False):
        """Chooses a menu command by its path, such as menu("View", "Traffic Lights")."""
        # Only the command itself is pressed: pressing a menu title would open its popup
        # in a loop of its own, and the bus would wait for the answer until it closed.
        item = self.main_window()
        for name in names:
            item = self.find(item, pyatspi.ROLE_MENU_ITEM, name)
        if modal:
            self.press_modal(item)
        else:
            self.press(item)

    def press_modal(self, obj):
        """Presses a control that opens a modal dialog: its answer comes only once the
        dialog closes, so the call is allowed to time out."""
        from gi.repository import GLib

        Atspi.set_timeout(500, -1)
        try:
            obj.queryAction().doAction(0)
        except GLib.GError:
            pass
        finally:
            Atspi.set_timeout(-1, -1)
        pump(0.5)

    def window_named(self, name, wait=10.0):
        end = time.monotonic() + wait
        while True:
            for w in self.windows():
                try:
                    if w.name == name and showing(w):
                        return w
                except Exception:
                    continue
            if time.monotonic() > end:
                fail("no window %r (there are %s)" % (name, [describe(w) for w in self.windows()]))
            pump(0.2)


def keys(*sequence):
    """Types keys into the focused window with xdotool (for Qt's own file dialogs)."""
    subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(sequence), check=True)
    pump(0.3)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
    pump(0.3)


class Listener:
    """Gathers the events of some kinds that the program sends, as a reader receives them."""

    def __init__(self, *kinds):
        self.events = []
        self.kinds = kinds
        pyatspi.Registry.registerEventListener(self._heard, *kinds)

    def _heard(self, event):
        try:
            self.events.append((event.type, event.detail1, describe(event.source), event.source.getRole()))
        except Exception:
            pass

    def clear(self):
        pump(0.2)
        self.events = []

    def notifications(self):
        """The names of the notifications that appeared, in order."""
        pump(0.2)
        return [name for (kind, shown, name, role) in self.events
                if role == pyatspi.ROLE_NOTIFICATION and kind.startswith("object:state-changed:showing") and shown]

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._heard, *self.kinds)
