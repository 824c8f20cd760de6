/*
 * Builds a small fixed-size modal dialog, all of it in the constructor: a sunken frame with the
 * picture and text, an OK button below it, and then its place on the screen. The sizes are settled
 * before the centring, which depends on them.
 */
#include "workbench/AboutBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "workbench/ToolIcons.h"

#ifndef BYTEBENCH_VERSION
#define BYTEBENCH_VERSION "0.0.0"
#endif

namespace bytebench {

QString AboutBox::productLine()
{
    // The macro must expand to a quoted string, since QStringLiteral takes nothing but a literal.
    return QStringLiteral("Bytebench ") + QStringLiteral(BYTEBENCH_VERSION);
}

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("About"));
    setModal(true);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* picture = new QLabel(panel);
    picture->setPixmap(applicationPicture(79));
    picture->setFixedSize(79, 79);

    auto* product = new QLabel(productLine(), panel);
    QFont large = product->font();
    large.setPixelSize(22);
    large.setBold(true);
    product->setFont(large);
    auto* notice1 = new QLabel(QStringLiteral("A workbench for a small 8-bit microcontroller:\n"
                                              "assemble, step and run programs, and watch\n"
                                              "registers, memory and devices."),
                               panel);
    auto* notice2 = new QLabel(QStringLiteral("Press F1 on a word of the source for help on it."), panel);

    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(14);
    // The picture spans the three text rows, so its 79 pixels do not stretch the product line's
    // row alone.
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(product, 0, 1);
    grid->addWidget(notice1, 1, 1);
    grid->addWidget(notice2, 2, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* column = new QVBoxLayout(this);
    column->addWidget(panel);
    column->addWidget(ok, 0, Qt::AlignHCenter);
    // The layout holds the dialog at its size hint, so it cannot be resized by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Centred on the screen, not on the main window.
    adjustSize();
    // rect() has its final size after adjustSize(). For a box of 300 by 200, rect().center() is
    // (149, 99), which is taken off the screen's centre to give the top left corner. With no
    // screen the box stays where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace bytebench
