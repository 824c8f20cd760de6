#include "workbench/KeyboardWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>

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
    setFixedSize(428, 39); // the window manager then offers no resizing either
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
    // Tries 32 down to 9 pixels and takes the first size that fits; when none does, 9 stays.
    for (int pixels = 32; pixels > 8; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (metrics.height() <= qMax(height(), 12) && metrics.horizontalAdvance(label1_->text()) <= width())
            break;
    }
    label1_->setFont(font);
}

int KeyboardWindow::characterOf(const QString& text, int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape)
        return kEscKey;
    if (text.size() != 1 || text.at(0).unicode() > 0xFF)
        return -1;
    const int code = text.at(0).unicode();
    // In hexadecimal: Ctrl+A arrives as 01, a control character, and gives 01; Ctrl+1 arrives as
    // 31 and is refused below; Ctrl+Alt producing @ passes as 40.
    const bool control = code < 0x20 || code == 0x7F;
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    if (alt && !ctrl)
        return -1; // Alt+T: a menu or accelerator key, never the letter
    if (ctrl && !alt && !control)
        return -1; // Ctrl+1 and the like
    if (ctrl && alt && control)
        return -1;
    return code;
}

void KeyboardWindow::beginWait()
{
    waiting_ = true;
    closeAllowed_ = false;
    // Not a window of the main window's in the window manager's eyes: one that minimises
    // a window together with those it belongs to would take the main window and its tool
    // windows away with this one. It stays above them by its stay-on-top hint.
    winId();
    if (QWindow* native = windowHandle())
        native->setTransientParent(nullptr);
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void KeyboardWindow::endWait()
{
    if (!waiting_)
        return;
    waiting_ = false;
    closeAllowed_ = true;
    hide();
}

bool KeyboardWindow::event(QEvent* event)
{
    // Every key comes here first while the wait is on, none to a shortcut elsewhere.
    if (event->type() == QEvent::ShortcutOverride && waiting_) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void KeyboardWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && waiting_) {
        emit helpRequested(kHelpContext);
        return;
    }
    const int code = characterOf(event->text(), event->key(), event->modifiers());
    if (!waiting_ || code < 0) {
        event->ignore();
        return;
    }
    endWait();
    emit keyTyped(code);
}

void KeyboardWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The window asks for no minimise button, but a window manager may offer one anyway.
    // Minimised during the wait it would leave the workbench blocked with nothing to type
    // into: it comes back at once, and the wait goes on.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && waiting_) {
        QTimer::singleShot(0, this, [this] {
            if (!waiting_)
                return;
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
    }
}

void KeyboardWindow::closeEvent(QCloseEvent* event)
{
    if (!closeAllowed_)
        event->ignore();
    else
        event->accept();
}

} // namespace bytebench
