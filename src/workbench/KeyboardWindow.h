#pragma once
// "Keyboard Input": the wait of IN 00. Shown application-modal, it blocks every other
// window, refuses to close until a key that produces a character arrives, and hands on
// that character (Esc is 1B) by keyTyped. Nothing blocks: the event loop goes on while it
// waits. A fixed 428 by 39 client area with a title and no title-bar buttons. F1 asks for
// its help page and the wait goes on. Minimised by a window manager that offers it
// anyway, it alone goes, and it comes straight back while the wait goes on.
#include <QWidget>

class QLabel;

namespace bytebench {

class KeyboardWindow : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardWindow(QWidget* parent = nullptr);

    // Shows the window modally and returns; keyTyped brings the key.
    void beginWait();
    // The wait given up elsewhere: hidden, no key.
    void endWait();
    bool waiting() const { return waiting_; }
    QLabel* prompt() const { return label1_; }

    // A key code as this window reads it: the character code 00..FF, or -1 for a key
    // that produces no single-byte character. With Alt held, or Ctrl held over a
    // printable character, the window system has made no character of the key (Qt
    // still reports the bare letter); Ctrl with Alt is taken as AltGr.
    static int characterOf(const QString& text, int key, Qt::KeyboardModifiers modifiers = {});

    // The Width and Height read from the settings: the window cannot change its size,
    // so these are what is written back.
    QSize storedSize() const { return storedSize_; }
    void setStoredSize(QSize size) { storedSize_ = size; }

    static constexpr int kHelpContext = 8;

signals:
    void helpRequested(int contextNumber);
    // The key that ends the wait: a character code 00..FF. The window has closed.
    void keyTyped(int code);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitPrompt();

    QLabel* label1_ = nullptr;
    bool waiting_ = false;
    bool closeAllowed_ = true;
    QSize storedSize_{436, 66};
};

} // namespace bytebench
