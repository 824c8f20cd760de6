// The desktop program: one main window; the device windows come with it.
#include <QApplication>

#include "workbench/MainWindow.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bytebench"));
    QApplication::setApplicationDisplayName(QStringLiteral("Bytebench"));
    QApplication::setApplicationVersion(QStringLiteral(BYTEBENCH_VERSION));

    bytebench::WorkbenchOptions options;
    options.arguments = QApplication::arguments().mid(1);
    bytebench::MainWindow window(options);
    window.show();
    return QApplication::exec();
}
