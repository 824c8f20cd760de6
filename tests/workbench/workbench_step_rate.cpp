// Steps per second of a continuous run at the shortest clock (2 ms) with the RAM view
// and the VDU visible, through the real main window; then how many steps still run
// after Stop and Esc are posted. The run is recorded for stepping back unless
// --no-recording is given. Run offscreen or under xvfb-run:
//   QT_QPA_PLATFORM=offscreen ./workbench_step_rate [seconds] [--no-recording]
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

#include "WorkbenchFixture.h"
#include "machine/Machine.h"
#include "workbench/SourceEditor.h"
#include "workbench/TopPanel.h"
#include "workbench/debug/DebugController.h"
#include "workbench/debug/RewindController.h"
#include "workbench/devices/DeviceWindows.h"

using namespace bytebench;

namespace {

struct Response {
    std::uint64_t beforeHandled = 0; // steps between posting the command and its handling
    std::uint64_t afterHandled = 0;  // steps in the 100 ms after it was handled
    double ms = 0;                   // from posting to handling
};

// Resumes the run, posts `send` into the event loop as a click or key would arrive,
// and counts the steps that still ran.
Response respond(test::Workbench& wb, const std::function<void()>& send)
{
    wb.click(PanelButton::Continue);
    QTest::qWait(300);
    Response r;
    const std::uint64_t posted = wb.machine().stepCount();
    std::uint64_t handled = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, [&] {
        r.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        handled = wb.machine().stepCount();
        send();
    });
    QTest::qWait(100);
    r.beforeHandled = handled - posted;
    r.afterHandled = wb.machine().stepCount() - handled;
    if (wb.machine().running())
        r.afterHandled = ~std::uint64_t{0}; // did not stop at all
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const bool recording = !(argc > 2 && std::strcmp(argv[2], "--no-recording") == 0);
    test::Workbench wb({}, recording ? QString() : QStringLiteral("[Rewind]\nRecording=0\n"));
    // A loop that writes RAM and the screen, so the RAM view and the VDU change all the time.
    wb.type(QStringLiteral("; step-rate loop\n"
                           "Start:\n"
                           "\tINC AL\t\t; next value\n"
                           "\tMOV [80],AL\t; into RAM\n"
                           "\tMOV [C0],AL\t; onto the screen\n"
                           "\tPUSH AL\n"
                           "\tPOP BL\n"
                           "\tJMP Start\n"
                           "END"));
    wb.fastestClock();
    // Run assembles, and assembling closes the RAM view: show it once running.
    wb.click(PanelButton::Run);
    wb.click(PanelButton::ShowRam);
    wb.machine().ports().showPeripheral(PeripheralWindow::Vdu);
    if (!wb.machine().running() || !wb.window().ramView()->isVisible() ||
        !wb.window().peripheral(PeripheralWindow::Vdu)->isVisible()) {
        std::fprintf(stderr, "the run did not start\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    const std::uint64_t first = wb.machine().stepCount();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double rate = static_cast<double>(wb.machine().stepCount() - first) / elapsed;
    std::printf("clock %d ms, RAM view and VDU visible, recording %s, %.1f s: %.1f steps/s\n",
                wb.machine().ports().clockInterval(), recording ? "on" : "off", elapsed, rate);
    if (recording) {
        const Rewind& rewind = wb.window().debugController()->rewind().rewind();
        std::printf("recorded %llu steps in %.1f KB\n", static_cast<unsigned long long>(rewind.recordedSteps()),
                    static_cast<double>(rewind.memoryBytes()) / 1024.0);
    }

    const Response stop = respond(wb, [&] { wb.click(PanelButton::Stop); });
    const Response esc = respond(wb, [&] {
        wb.window().memoSource()->setFocus();
        wb.key(Qt::Key_Escape);
    });
    for (const auto& [name, r] : {std::pair{"Stop", stop}, std::pair{"Esc ", esc}})
        std::printf("%s: handled %.2f ms after it was posted, %llu step(s) in between, %llu after\n", name, r.ms,
                    static_cast<unsigned long long>(r.beforeHandled), static_cast<unsigned long long>(r.afterHandled));
    const bool ok = rate >= 475.0 && stop.beforeHandled <= 1 && stop.afterHandled == 0 && esc.beforeHandled <= 1 &&
                    esc.afterHandled == 0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
