// Typing into a 5,000-line source in the editor, with and without the assembly
// colours: one key press and its repaint-free processing per iteration. Run with
// QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <benchmark/benchmark.h>

#include "workbench/SourceEditor.h"

namespace {

QByteArray bigSource()
{
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "L" + QByteArray::number(i) + ":\tMOV\tAL,[C0]\t; line " + QByteArray::number(i) + "\r\n";
    return text + "\tEND";
}

void typeInTheMiddle(benchmark::State& state)
{
    bytebench::SourceEditor editor;
    editor.setColoured(state.range(0) != 0);
    editor.loadBytes(bigSource());
    editor.resize(640, 480);
    editor.show();
    QCoreApplication::processEvents();
    QTextCursor cursor(editor.document()->findBlockByNumber(2500));
    cursor.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(cursor);
    int n = 0;
    for (auto _ : state) {
        // Alternately type a letter and take it back, so the line stays short.
        QTest::keyClick(&editor, (n++ % 2) ? Qt::Key_Backspace : Qt::Key_A);
        QCoreApplication::processEvents();
    }
    state.SetLabel(state.range(0) ? "coloured" : "plain");
}
BENCHMARK(typeInTheMiddle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Loading the file and showing it coloured: only the lines on the screen are coloured.
void loadAndShowColoured(benchmark::State& state)
{
    bytebench::SourceEditor editor;
    editor.setColoured(true);
    editor.resize(640, 480);
    editor.show();
    const QByteArray text = bigSource();
    for (auto _ : state) {
        editor.loadBytes(text);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(loadAndShowColoured)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
