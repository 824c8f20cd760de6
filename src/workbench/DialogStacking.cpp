#include "workbench/DialogStacking.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace bytebench {

DialogStacking::DialogStacking(QWidget* mainWindow) : QObject(mainWindow), mainWindow_(mainWindow)
{
    qApp->installEventFilter(this);
}

bool DialogStacking::goesAboveToolWindows(const QWidget* window, const QWidget* mainWindow)
{
    if (!window->isWindow() || window == mainWindow)
        return false;
    switch (window->windowType()) {
    case Qt::Dialog:
    case Qt::Sheet: return true;
    // A plain window of the program (the help window), not one made by another library.
    case Qt::Window: return window->parentWidget() != nullptr;
    default: return false; // tool windows, menus, tool tips, the main window
    }
}

bool DialogStacking::eventFilter(QObject* watched, QEvent* event)
{
    // Shown, not yet mapped: the native window exists, and a flag set on it now is what
    // the window manager finds when it maps the window. (Setting the widget's own flag
    // here would make the window anew.)
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (goesAboveToolWindows(window, mainWindow_) && window->windowHandle())
            window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace bytebench
