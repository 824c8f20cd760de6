/*
 * Shows the registers of a machine as text labels in two sunken groups and lights those the
 * machine reports as highlighted. The constructor makes one label per register code, and labels_
 * and lit_ are both indexed by that code afterwards. showRegister() takes caption and highlight
 * from the machine it is given and touches the palette only when the highlight changes. The panel
 * keeps no reference to a machine, so it shows new values only when showRegister() or showAll() is
 * called.
 */
#include "workbench/RegisterPanel.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace bytebench {

namespace {

QLabel* makeLabel(const QFont& font, const QString& hint, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setToolTip(hint);
    // Without this the label would not paint the Window colour that showRegister() uses for the
    // highlight.
    label->setAutoFillBackground(true);
    label->setContentsMargins(0, 0, 0, 0);
    return label;
}

// Wide enough for `columns` characters of the label font.
void fitGroup(QFrame* group, const QFont& font, int columns)
{
    // One digit's width stands for any character, which holds for a fixed-pitch font. At 7 pixels
    // a digit, 19 columns give 133 + 12 = 145 pixels.
    group->setFixedWidth(QFontMetrics(font).horizontalAdvance(QString(columns, u'0')) + 12);
}

// A bevelled group that is wide enough for `columns` characters of the label font.
QFrame* makeGroup(const QFont& font, int columns, QWidget* parent)
{
    auto* group = new QFrame(parent);
    group->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    fitGroup(group, font, columns);
    return group;
}

constexpr int kLeftColumns = 19, kRightColumns = 22;

} // namespace

RegisterPanel::RegisterPanel(QWidget* parent) : QWidget(parent)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(kUsualPixels);

    // SR needs room for its long form, "SR " and 19 characters.
    QFrame* left = left_ = makeGroup(font, kLeftColumns, this);
    QFrame* right = right_ = makeGroup(font, kRightColumns, this);

    static constexpr const char* kHints[kRegisterCount] = {
        "General Purpose Register", "General Purpose Register", "General Purpose Register",
        "General Purpose Register", "Instruction Pointer",      "Stack Pointer",
        "Status Register",
    };
    for (int code = 0; code < kRegisterCount; ++code) {
        QFrame* group = code < IP ? left : right;
        labels_[static_cast<std::size_t>(code)] = makeLabel(font, QString::fromLatin1(kHints[code]), group);
    }
    // These lists set the order on screen, so it does not depend on the numeric order of the
    // codes.
    for (int code : {AL, BL, CL, DL})
        left->layout()->addWidget(label(code));
    for (int code : {IP, SP, SR})
        right->layout()->addWidget(label(code));
    legend_ = makeLabel(font, QStringLiteral("Status Flags"), right);
    legend_->setText(QStringLiteral("      ISOZ"));
    right->layout()->addWidget(legend_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(left);
    row->addWidget(right);
}

void RegisterPanel::setTextPixels(int pixels)
{
    // The legend's font stands for all of them, since the labels and the legend are always changed
    // together.
    QFont font = legend_->font();
    if (font.pixelSize() == pixels)
        return;
    font.setPixelSize(pixels);
    for (QLabel* l : labels_)
        l->setFont(font);
    legend_->setFont(font);
    fitGroup(left_, font, kLeftColumns);
    fitGroup(right_, font, kRightColumns);
}

QColor RegisterPanel::faceColour()
{
    return QApplication::palette().color(QPalette::Button);
}

void RegisterPanel::showRegister(const Machine& machine, int code)
{
    const auto i = static_cast<std::size_t>(code);
    const QString caption = QString::fromStdString(machine.display().registerCaption(code));
    labels_[i]->setText(caption);
    const int lit = machine.display().registerHighlighted(code) ? 1 : 0;
    // The yellow face and the flag legend's columns, in words for a screen reader.
    QString spoken = caption.simplified();
    if (code == SR) {
        const int sr = machine.reg(SR);
        const auto flag = [sr](const char* name, int bit) {
            return QStringLiteral(", %1 %2").arg(QLatin1String(name),
                                                 (sr & bit) ? QStringLiteral("set") : QStringLiteral("clear"));
        };
        spoken += flag("I", FlagI) + flag("S", FlagS) + flag("O", FlagO) + flag("Z", FlagZ);
    }
    if (lit)
        spoken += QStringLiteral(", written by the last step");
    // Setting the name notifies assistive tools, so an unchanged one is not set again.
    if (labels_[i]->accessibleName() != spoken)
        labels_[i]->setAccessibleName(spoken);
    // lit is 0 or 1 and lit_ starts at -1, so the first call always sets the colours; after that a
    // register that stays lit or unlit costs no palette change.
    if (lit != lit_[i]) {
        QPalette p = labels_[i]->palette();
        p.setColor(QPalette::Window, lit ? highlightColour() : faceColour());
        // The fixed highlight keeps black text; the face follows the palette, dark or light.
        p.setColor(QPalette::WindowText, lit ? QColor(Qt::black) : QApplication::palette().color(QPalette::ButtonText));
        labels_[i]->setPalette(p);
        lit_[i] = lit;
    }
}

void RegisterPanel::showAll(const Machine& machine)
{
    for (int code = 0; code < kRegisterCount; ++code)
        showRegister(machine, code);
}

} // namespace bytebench
