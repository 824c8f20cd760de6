#include "workbench/KeyboardWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

#include "machine/Frontend.h"

namespace bytebench {

KeyboardWindow::KeyboardWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Keyboard Input"));
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    p.setColor(QPalette::WindowText, QColor(255, 255, 0));
    setPalette(p);
    label1_ = new QLabel(QStringLiteral(" Waiting for keyboard input > "), this);
    label1_->setPalette(p);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resize(428, 39);
    setFocusPolicy(Qt::StrongFocus);
}

void KeyboardWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitPrompt();
}

void KeyboardWindow::fitPrompt()
{
    // Sans-serif text 32 pixels high, made smaller only as far as the window needs.
    label1_->setGeometry(rect());
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    for (int pixels = 32; pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (metrics.height() <= qMax(height(), 12) && metrics.horizontalAdvance(label1_->text()) <= width())
            break;
    }
    label1_->setFont(font);
}

int KeyboardWindow::characterOf(const QString& text, int key)
{
    if (key == Qt::Key_Escape)
        return kEscKey;
    if (text.size() != 1 || text.at(0).unicode() > 0xFF)
        return -1;
    return text.at(0).unicode();
}

int KeyboardWindow::waitForKey()
{
    closeAllowed_ = false;
    key_ = kEscKey;
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    loop_.exec();
    return key_;
}

void KeyboardWindow::keyPressEvent(QKeyEvent* event)
{
    const int code = characterOf(event->text(), event->key());
    if (!loop_.isRunning() || code < 0) {
        event->ignore();
        return;
    }
    key_ = code;
    closeAllowed_ = true;
    hide();
    loop_.quit();
}

void KeyboardWindow::closeEvent(QCloseEvent* event)
{
    if (!closeAllowed_)
        event->ignore();
    else
        event->accept();
}

} // namespace bytebench
