// The desktop program: one main window; the device windows come with it.
#include <QApplication>
#include <QIcon>

#include "workbench/MainWindow.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bytebench"));
    QApplication::setApplicationDisplayName(QStringLiteral("Bytebench"));
    QApplication::setApplicationVersion(QStringLiteral(BYTEBENCH_VERSION));
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/app-icon/%1.png").arg(size));
    QApplication::setWindowIcon(icon);

    bytebench::WorkbenchOptions options;
    options.arguments = QApplication::arguments().mid(1);
    bytebench::MainWindow window(options);
    window.show();
    return QApplication::exec();
}
