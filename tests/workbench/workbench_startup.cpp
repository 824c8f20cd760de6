// Start-up cost of the desktop program: builds the main window as the program does,
// shows it, and at its first paint prints the wall time since main() began and the CPU
// time the process has used so far (which the rest of the machine's load barely moves).
// Run under a real X server or offscreen:
//   QT_QPA_PLATFORM=offscreen ./workbench_startup
// For a whole-process figure, time the program itself, e.g. with farm-bench.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "workbench/MainWindow.h"

namespace {

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType()) {
            seen_ = true;
            std::printf("first paint: %.1f ms wall since main(), %.1f ms CPU since process start\n",
                        static_cast<double>(clock_.nsecsElapsed()) / 1e6, cpuMs());
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& clock_;
    bool seen_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bytebench"));

    bytebench::WorkbenchOptions options;
    // A settings file that does not exist: defaults, as on a first start.
    options.settingsPath = QDir::temp().filePath(QStringLiteral("bytebench-startup-%1.INI").arg(getpid()));
    bytebench::MainWindow window(options);
    FirstPaint probe(clock);
    app.installEventFilter(&probe); // the first paint of any of the window's widgets
    window.show();
    const int rc = QApplication::exec();
    QFile::remove(options.settingsPath);
    return rc;
}
