#pragma once
// The tool windows stay on top of every other window, so a dialog that opened in the
// ordinary layer would open underneath them, its buttons out of reach. Every other
// window of the program (message boxes, file and print dialogs, the About box, the help
// window) is therefore made to stay on top as well, just before it first appears: the
// window manager then stacks it above the tool windows, as the newest window of that
// layer. Qt's own dialogs are caught too, however they are opened.
#include <QObject>

class QWidget;

namespace bytebench {

class DialogStacking : public QObject {
public:
    // Watches every window of the application; the tool windows and mainWindow itself
    // are left as they are.
    explicit DialogStacking(QWidget* mainWindow);

    // Whether a window that is about to be shown is one that goes above the tool windows.
    static bool goesAboveToolWindows(const QWidget* window, const QWidget* mainWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* mainWindow_;
};

} // namespace bytebench
