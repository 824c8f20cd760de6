"""The device windows, the VDU and the RAM view read through the accessibility bus after
a program has driven every device: each must be a window (not a "filler") whose
description says the device's state, the VDU its lines of text, the RAM view a 16 x 16
table with row and column headers whose cells hold what the grid shows; the help book
must be a window too.
Usage (under with-atspi.sh): device_state_test.py PATH-TO-BYTEBENCH"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_session import Listener, Workbench, describe, fail, pump, pyatspi, walk  # noqa: E402

PROGRAM = "\r\n".join([
    "MOV AL,84", "OUT 01",   # left red, right green
    "MOV AL,9E", "OUT 02",   # a 3 on the left digit
    "MOV AL,00", "OUT 03",   # heater off: the room stays at 0 degrees
    "MOV AL,13", "OUT 04",   # snake three pixels east
    "MOV AL,03", "OUT 05",   # rotor half a step
    "MOV AL,48", "MOV [C0],AL", "MOV AL,69", "MOV [C1],AL",  # "Hi" on the screen
    "HALT", "END", ""])
STEPS = 15

# View menu command, window caption, the state said.
DEVICES = [
    ("Traffic Lights", "Traffic Lights on Port One", "Left red, right green"),
    ("Seven Segment Displays", "Seven Segment Displays", "Left digit 3, right digit blank"),
    ("Heater and Thermostat", "Heater and Thermostat", "Heater off, 0.00 \u00b0C, thermostat open"),
    ("Maze", "Snake and Maze", "Snake at column 23, row 20, heading east"),
    ("Stepper Motor", "Stepper Motor - Port 5", "Rotor at -5 degrees, coils 0 and 1 on"),
    ("VDU", "VDU C0..FF", "Hi"),
    ("Ram", "RAM Hexadecimal View", "Hexadecimal, IP at 25, SP at BF")  # HALT at 25,
]


def main():
    wb = Workbench(sys.argv[1], source=PROGRAM)
    problems = []
    fillers = unsummarised = 0
    try:
        main_window = wb.main_window()
        wb.press(wb.find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Assemble"))
        pump(1.0)
        step = wb.find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Step")
        changes = Listener("object:property-change:accessible-description")
        for _ in range(STEPS):
            wb.press(step)
        pump(0.5)
        # Each device window told of its new state as the program drove it; the heater
        # stayed off in a cold room, so it had nothing new to tell.
        told = {name for (kind, _, name, role) in changes.events}
        changes.close()
        for _, caption, _ in DEVICES[:6]:
            if caption != "Heater and Thermostat" and not any(caption in name for name in told):
                problems.append("%s: no change of its description was sent" % caption)

        for command, caption, said in DEVICES:
            wb.menu("View", command)
            pump(0.6)
            window = wb.window_named(caption)
            # Qt's bridge gives every top-level window the role "frame".
            if window.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW):
                fillers += 1
                problems.append("%s: role %s" % (caption, window.getRoleName()))
            if (window.description or "") != said:
                unsummarised += 1
                problems.append("%s: description %r, not %r" % (caption, window.description, said))
            if caption == "VDU C0..FF":
                lines = [o.name for o in window if o is not None and o.getRole() == pyatspi.ROLE_LABEL]
                if lines != ["Hi" + " " * 14] + [" " * 16] * 3:
                    problems.append("VDU: lines %r" % lines)
            elif caption.startswith("RAM"):
                problems += ram_table_problems(window)
            else:
                line = window[window.childCount - 1] if window.childCount > 0 else None
                if line is None or line.name != said:
                    problems.append("%s: no line that says the state (%s)" % (caption, describe(line)))
        wb.menu("Help", "Contents")
        help_window = wb.window_named("Bytebench Help")
        if help_window.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW):
            fillers += 1
            problems.append("help: role %s" % help_window.getRoleName())
    finally:
        wb.close()

    print("%d windows read: %d without the window role, %d devices without their state" %
          (len(DEVICES) + 1, fillers, unsummarised))
    if problems:
        fail("\n  ".join(["the device windows do not say their state:"] + problems))
    print("every device window says its state")


def ram_table_problems(window):
    tables = [o for o in walk(window) if o is not None and o.getRole() == pyatspi.ROLE_TABLE]
    if not tables:
        return ["RAM view: no table"]
    table = tables[0].queryTable()
    found = []
    if (table.nRows, table.nColumns) != (16, 16):
        found.append("RAM table: %d rows, %d columns" % (table.nRows, table.nColumns))
        return found
    # MOV AL,84 is D0 00 84 at 00..02; OUT 01 is F1 01 at 03..04.
    expected = {(0, 0): "D0", (0, 2): "84", (0, 3): "F1", (0, 4): "01"}
    for (row, column), text in expected.items():
        cell = table.getAccessibleAt(row, column)
        if cell is None or cell.name != text:
            found.append("RAM cell %X%X: %s, not %r" % (row, column, describe(cell), text))
    header = table.getColumnHeader(2)
    if header is None or header.name != "2" or table.getColumnDescription(2) != "2":
        found.append("RAM column 2 header: %s" % describe(header))
    header = table.getRowHeader(11)
    if header is None or header.name != "B0" or table.getRowDescription(11) != "B0":
        found.append("RAM row B0 header: %s" % describe(header))
    return found


if __name__ == "__main__":
    main()
