// What assistive technology reads from the device windows, the VDU and the RAM view:
// their interfaces as a screen reader's bridge queries them.
#include <QAccessible>
#include <QTest>

#include "DeviceWindowsRig.h"
#include "workbench/KeyboardWindow.h"
#include "workbench/devices/DeviceWindows.h"
#include "workbench/help/HelpWindow.h"

namespace bytebench::test {

namespace {

// Queries the windows through their QAccessible interfaces and compares roles, names, descriptions
// and children with the state of the machine. Except for the last test, which runs no program,
// each test assembles a few instructions, steps through them and reads the texts again. The VDU
// and RAM tests keep interface pointers taken before the program ran, so the texts have to follow
// the machine at each query instead of being fixed when the interface is made.
QAccessibleInterface* of(QWidget& w)
{
    return QAccessible::queryAccessibleInterface(&w);
}

// The window's own last child: the summary line of a device window.
QString lastChildName(QAccessibleInterface* window)
{
    // A null child becomes "(none)", so a comparison fails with readable text instead of a crash.
    QAccessibleInterface* line = window->child(window->childCount() - 1);
    return line ? line->text(QAccessible::Name) : QString("(none)");
}

} // namespace

class AccessibilityTests : public QObject {
    Q_OBJECT
private slots:
    void deviceWindowsAreWindowsWithTheirState();
    void vduIsFourLinesOfText();
    void ramViewIsATableWithHeaders();
    void keyboardWaitAndHelpAreWindows();
};

void AccessibilityTests::deviceWindowsAreWindowsWithTheirState()
{
    DeviceWindowsRig w;
    for (DevicePictureWindow* window : w.all()) {
        QAccessibleInterface* a = of(*window);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Window);
        QCOMPARE(a->text(QAccessible::Name), window->windowTitle());
        QVERIFY2(!a->text(QAccessible::Description).isEmpty(), qPrintable(window->windowTitle()));
        // The state is offered twice, as the window's description and as the name of its last
        // child, and the two must not drift apart.
        QCOMPARE(lastChildName(a), a->text(QAccessible::Description));
        QCOMPARE(a->child(a->childCount() - 1)->role(), QAccessible::StaticText);
        QCOMPARE(a->indexOfChild(a->child(a->childCount() - 1)), a->childCount() - 1);
    }

    // One output to each device; the texts follow the models.
    QVERIFY(w.rig.assemble({"MOV AL,84", "OUT 01", "MOV AL,9E", "OUT 02", "MOV AL,80", "OUT 03", "MOV AL,13", "OUT 04",
                            "MOV AL,03", "OUT 05", "END"}));
    // Five MOV and OUT pairs are ten instructions, so the last step is OUT 05 and END is not
    // reached.
    w.rig.steps(10);
    // 84 sets bits 7 and 2, left red and right green. 9E has bit 0 clear, which picks the left
    // digit, and its other bits draw a 3. 13 moves the snake 3 columns east, from 20 to 23. The
    // heater stays at 0.00 because no heater tick is run.
    const std::pair<QWidget*, QString> said[] = {
        {&w.lights, "Left red, right green"},
        {&w.sevenSeg, "Left digit 3, right digit blank"},
        {&w.heater, "Heater on, 0.00 \u00B0C, thermostat open"},
        {&w.maze, "Snake at column 23, row 20, heading east"},
        {&w.stepper, "Rotor at -5 degrees, coils 0 and 1 on"},
    };
    for (const auto& [window, text] : said) {
        QCOMPARE(of(*window)->text(QAccessible::Description), text);
        QCOMPARE(lastChildName(of(*window)), text);
    }
}

void AccessibilityTests::vduIsFourLinesOfText()
{
    DeviceRig rig;
    VduWindow vdu(rig.m);
    QAccessibleInterface* a = of(vdu);
    QCOMPARE(a->role(), QAccessible::Window);
    QCOMPARE(a->text(QAccessible::Description), QString("Screen blank"));
    QCOMPARE(a->childCount(), 4);

    // The screen is the 64 cells C0 to FF, 16 to a row: C0 and C1 start row 0, and FF is row 3,
    // column 15. The codes 48, 69 and 21 are H, i and !.
    QVERIFY(rig.assemble({"MOV AL,48", "MOV [C0],AL", "MOV AL,69", "MOV [C1],AL", "MOV AL,21", "MOV [FF],AL", "END"}));
    rig.steps(6);
    const QString blank(16, ' ');
    const QString lines[] = {"Hi" + blank.left(14), blank, blank, blank.left(15) + "!"};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(a->child(row)->role(), QAccessible::StaticText);
        QCOMPARE(a->child(row)->text(QAccessible::Name), lines[row]);
    }
    // The rows keep their padding to 16 characters, but the summary trims them and leaves out the
    // blank ones.
    QCOMPARE(a->text(QAccessible::Description), QString("Hi / !"));
}

void AccessibilityTests::ramViewIsATableWithHeaders()
{
    DeviceRig rig;
    RamViewWindow ram(rig.m);
    QAccessibleInterface* a = of(ram);
    QCOMPARE(a->role(), QAccessible::Window);
    QAccessibleInterface* table = a->child(a->childCount() - 1);
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleTableInterface* t = table->tableInterface();
    QVERIFY(t);
    QCOMPARE(t->rowCount(), 16);
    QCOMPARE(t->columnCount(), 16);
    // 16 times 16 data cells: the row and column headers are not counted as children.
    QCOMPARE(table->childCount(), 256);
    QCOMPARE(t->cellAt(0, 0)->text(QAccessible::Name), QString()); // nothing assembled yet

    // MOV AL,41 is D0 00 41; PUSH AL (two bytes) moves SP from BF to BE.
    QVERIFY(rig.assemble({"MOV AL,41", "PUSH AL", "END"}));
    rig.steps(2);
    // Column 2 of row 0 is address 02, the operand byte 41 of the first instruction.
    QAccessibleInterface* cell = t->cellAt(0, 2);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->text(QAccessible::Name), QString("41"));
    // Children are numbered row by row, so the index is row * 16 + column, here 0 * 16 + 2.
    QCOMPARE(table->indexOfChild(cell), 2);
    QCOMPARE(table->child(2), cell);
    QAccessibleTableCellInterface* c = cell->tableCellInterface();
    QVERIFY(c);
    QCOMPARE(c->rowIndex(), 0);
    QCOMPARE(c->columnIndex(), 2);
    QCOMPARE(c->columnHeaderCells().value(0)->text(QAccessible::Name), QString("2"));
    QCOMPARE(c->columnHeaderCells().value(0)->role(), QAccessible::ColumnHeader);
    QCOMPARE(t->cellAt(11, 15)->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name),
             QString("B0"));
    QCOMPARE(t->rowDescription(15), QString("F0"));
    QCOMPARE(t->columnDescription(10), QString("A"));
    // The coloured marks in words.
    QCOMPARE(t->cellAt(0, 5)->text(QAccessible::Description), QString("Address 05, IP"));
    // Row 11, column 14 is 11 * 16 + 14 = 190, which is BE.
    QCOMPARE(t->cellAt(11, 14)->text(QAccessible::Description), QString("Address BE, SP"));
    QCOMPARE(a->text(QAccessible::Description), QString("Hexadecimal, IP at 05, SP at BE"));

    // The other tabs' forms: the character alone, and the source text.
    ram.selectTab(RamGrid::Ascii);
    // The cell interface fetched on the first tab is still used here, so its name must follow the
    // tab selected now.
    QCOMPARE(cell->text(QAccessible::Name), QString("A"));
    QCOMPARE(t->cellAt(0, 1)->text(QAccessible::Name), QString("00")); // code 00 has no character
    ram.selectTab(RamGrid::Source);
    QCOMPARE(t->cellAt(0, 0)->text(QAccessible::Name), ram.machine().cell(0) ? QString("MOV") : QString());
}

void AccessibilityTests::keyboardWaitAndHelpAreWindows()
{
    DeviceWindowsRig w; // the program's windows, made at start-up before anything asks
    KeyboardWindow keyboard;
    HelpWindow help;
    // The list type is spelled out because the two pointers have different types, from which a
    // plain braced list could not be deduced.
    for (QWidget* window : std::initializer_list<QWidget*>{&keyboard, &help}) {
        QCOMPARE(of(*window)->role(), QAccessible::Window);
        QCOMPARE(of(*window)->text(QAccessible::Name), window->windowTitle());
    }
}

std::vector<QObject*> accessibilityTests()
{
    return {new AccessibilityTests};
}

} // namespace bytebench::test

#include "AccessibilityTests.moc"
