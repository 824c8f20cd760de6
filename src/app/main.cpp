// The desktop program: one main window; the device windows come with it.
#include <QApplication>
#include <QIcon>

#include "workbench/MainWindow.h"
#include "workbench/NumberLocale.h"
#include "workbench/QtInternalSettings.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    bytebench::keepCoreNumbersPlain();
    QApplication::setApplicationName(QStringLiteral("Bytebench"));
    QApplication::setApplicationVersion(QStringLiteral(BYTEBENCH_VERSION));
    // No display name: on X11 Qt would add it to every window title. The desktop
    // finds the program by its desktop file name and shows the picture as its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.bytebench.Bytebench"));
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/app-icon/%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    // The program's configuration is its one settings file: Qt's own dialogs keep nothing.
    bytebench::keepQtDialogStateInMemory();

    bytebench::WorkbenchOptions options;
    options.arguments = QApplication::arguments().mid(1);
    bytebench::MainWindow window(options);
    window.show();
    return QApplication::exec();
}
