// Every colour the workbench chooses for itself, against the background it is drawn
// on, in a light, a dark and a high-contrast palette: 4.5:1 for text, 3:1 for
// graphics; the focus frame of a list's current row, 3:1 against the row. The colours
// fixed for the status line, the RAM view and the devices are not the workbench's choice
// and are not measured here.
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <memory>

#include "workbench/AsmHighlighter.h"
#include "workbench/Contrast.h"
#include "workbench/ExercisePanel.h"
#include "workbench/FocusFrame.h"
#include "workbench/SourceEditor.h"
#include "workbench/debug/LineGutter.h"
#include "workbench/help/HelpStyle.h"
#include "workbench/help/HelpWindow.h"

namespace bytebench::test {

namespace {

QPalette filled(QColor window, QColor windowText, QColor base, QColor text, QColor button, QColor link)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, windowText);
    p.setColor(QPalette::Link, link);
    p.setColor(QPalette::Highlight, link);
    p.setColor(QPalette::HighlightedText, base);
    return p;
}

struct Named {
    const char* name;
    QPalette palette;
};

std::vector<Named> palettes()
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    return {
        {"light", fusion->standardPalette()},
        {"dark", filled(QColor(53, 53, 53), Qt::white, QColor(35, 35, 35), Qt::white, QColor(53, 53, 53),
                        QColor(42, 130, 218))},
        {"high contrast", filled(Qt::black, Qt::white, Qt::black, Qt::white, Qt::black, QColor(255, 255, 0))},
    };
}

struct Pair {
    QString what;
    QColor ink, background;
    double least;
};

std::vector<Pair> pairsOf(const QPalette& palette)
{
    std::vector<Pair> pairs;
    // The help book.
    for (const HelpInk& ink : helpInks(palette))
        for (const QColor& background : ink.on)
            pairs.push_back(
                {QString("help %1 on %2").arg(ink.name, background.name()), ink.ink, background, ink.least});
    // Assembly colours in the editor (editable and locked) and in the list file.
    const QColor base = palette.color(QPalette::Base), locked = SourceEditor::lockedColour(palette);
    for (int t = 0; t < kAsmTokenCount; ++t)
        for (const QColor& background : {base, locked})
            pairs.push_back({QString("token %1 on %2").arg(t).arg(background.name()),
                             asmTokenFormat(static_cast<AsmToken>(t), background).foreground().color(), background,
                             kTextContrast});
    // The exercise panel and the breakpoint dot.
    for (bool passed : {true, false})
        pairs.push_back({QString("verdict row %1").arg(passed), ExercisePanel::verdictText(),
                         ExercisePanel::verdictBackground(passed), kTextContrast});
    const QColor window = palette.color(QPalette::Window);
    pairs.push_back({"exercise error", ExercisePanel::errorColour(window), window, kTextContrast});
    const QColor button = palette.color(QPalette::Button);
    pairs.push_back({"breakpoint dot", LineGutter::breakpointColour(palette), button, kGraphicsContrast});
    return pairs;
}

} // namespace

class ContrastTests : public QObject {
    Q_OBJECT
private slots:
    void ratioMatchesTheGuidelines();
    void everyChosenPairReads();
    void helpFollowsThePaletteAndTheFont();
    void listFocusFramesRead();
};

void ContrastTests::ratioMatchesTheGuidelines()
{
    QCOMPARE(contrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(contrastRatio(Qt::white, Qt::white), 1.0);
    QVERIFY(qAbs(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white) - 4.54) < 0.01); // the usual grey
    // A colour that reads is kept; one that does not moves away from the background.
    QCOMPARE(readableOn(QColor(0x0B, 0x55, 0x63), Qt::white), QColor(0x0B, 0x55, 0x63));
    const QColor lifted = readableOn(QColor(0x0B, 0x55, 0x63), Qt::black);
    QVERIFY(contrastRatio(lifted, Qt::black) >= kTextContrast);
    QCOMPARE(lifted.hslHue(), QColor(0x0B, 0x55, 0x63).hslHue());
}

void ContrastTests::everyChosenPairReads()
{
    int measured = 0;
    QStringList failing;
    for (const Named& p : palettes())
        for (const Pair& pair : pairsOf(p.palette)) {
            ++measured;
            const double ratio = contrastRatio(pair.ink, pair.background);
            if (ratio < pair.least)
                failing << QString("%1: %2 %3 on %4 (%5:1)")
                               .arg(p.name, pair.what, pair.ink.name(), pair.background.name())
                               .arg(ratio, 0, 'f', 2);
        }
    qInfo("%d colour pairs measured", measured);
    QVERIFY2(failing.isEmpty(), qPrintable(failing.join("\n")));
}

void ContrastTests::helpFollowsThePaletteAndTheFont()
{
    HelpWindow help;
    help.showTopic("MOV");
    QTextBrowser* browser = help.browser();
    const QString light = browser->document()->defaultStyleSheet();
    QVERIFY(light.contains("color: " + browser->palette().color(QPalette::Text).name()));
    QVERIFY(!light.contains('@'));

    const Named dark = palettes()[1];
    help.setPalette(dark.palette);
    const QString darkSheet = browser->document()->defaultStyleSheet();
    QVERIFY(darkSheet.contains("body {") && darkSheet.contains("color: #ffffff"));
    QVERIFY(!darkSheet.contains("#1f2a30")); // the light page's dark text

    QFont large = browser->font();
    large.setPointSizeF(20);
    help.setFont(large);
    QVERIFY(browser->document()->defaultStyleSheet().contains("font-size: 20.0pt"));
    QVERIFY(browser->document()->defaultStyleSheet().contains("font-size: 32.0pt")); // h1
}

void ContrastTests::listFocusFramesRead()
{
    // The current row as a list draws it after a move by the keyboard, in each palette:
    // plain, selected, with the window inactive, and on the two verdict colours. The help
    // contents draw their rows with the frame (the exercise checks are measured with the
    // panel); the pixel one in from the row's left edge is the frame.
    HelpWindow help;
    auto* tree = help.findChild<QTreeWidget*>(QStringLiteral("helpContents"));
    QVERIFY(tree);
    QAbstractItemDelegate* delegate = tree->itemDelegate();
    QVERIFY(qobject_cast<FocusFrameDelegate*>(delegate));
    QListWidget verdicts;
    for (bool passed : {true, false}) {
        auto* item = new QListWidgetItem(QStringLiteral("A check"), &verdicts);
        item->setBackground(ExercisePanel::verdictBackground(passed));
        item->setForeground(ExercisePanel::verdictText());
    }
    struct Row {
        const char* what;
        QModelIndex index;
        QStyle::State state;
    };
    const QModelIndex topic = tree->model()->index(0, 0);
    const Row rows[] = {
        {"plain", topic, QStyle::State_Active},
        {"selected", topic, QStyle::State_Active | QStyle::State_Selected},
        {"selected, inactive", topic, QStyle::State_Selected},
        {"passed", verdicts.model()->index(0, 0), QStyle::State_Active},
        {"failed", verdicts.model()->index(1, 0), QStyle::State_Active},
    };
    QStringList failing;
    for (const Named& p : palettes())
        for (const Row& row : rows) {
            QStyleOptionViewItem option;
            option.initFrom(tree);
            option.palette = p.palette;
            option.state =
                row.state | QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
            QImage image(160, 24, QImage::Format_ARGB32);
            option.rect = image.rect();
            const QColor background = FocusFrameDelegate::rowBackground(option, row.index);
            image.fill(background);
            QPainter painter(&image);
            delegate->paint(&painter, option, row.index);
            painter.end();
            const double ratio = contrastRatio(image.pixelColor(1, image.height() / 2), background);
            if (ratio < kGraphicsContrast)
                failing << QString("%1, %2: %3:1").arg(p.name, row.what).arg(ratio, 0, 'f', 2);
        }
    QVERIFY2(failing.isEmpty(), qPrintable(failing.join("\n")));
}

std::vector<QObject*> contrastTests()
{
    return {new ContrastTests};
}

} // namespace bytebench::test

#include "ContrastTests.moc"
