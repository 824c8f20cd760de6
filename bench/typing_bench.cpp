// Typing into a 5,000-line source in the editor, with and without the assembly
// colours: one key press and its repaint-free processing per iteration. Run with
// QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <benchmark/benchmark.h>
#include <memory>

#include "workbench/AsmHighlighter.h"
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
    std::unique_ptr<bytebench::AsmHighlighter> colours;
    if (state.range(0))
        colours = std::make_unique<bytebench::AsmHighlighter>(editor.document(), &editor);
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

void colourWholeFile(benchmark::State& state)
{
    bytebench::SourceEditor editor;
    editor.loadBytes(bigSource());
    bytebench::AsmHighlighter colours(editor.document(), &editor);
    for (auto _ : state)
        colours.rehighlight();
}
BENCHMARK(colourWholeFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
