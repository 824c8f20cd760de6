// The cost of keeping a recovery copy, on the user-interface thread: one write of the
// copy (beside it, flushed to the disk, renamed over the last one), and the check before
// Save writes over a file (read the file back and hash it), for documents of a typical
// size up to the largest Open takes. The folder is under $TMPDIR: point it at the disk
// that matters, as fsync costs what that disk makes it cost.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "machine/BoundedFile.h"
#include "workbench/Recovery.h"

namespace {

QByteArray source(qint64 bytes)
{
    QByteArray text;
    for (int i = 0; text.size() < bytes; ++i)
        text += "L" + QByteArray::number(i) + ":\tMOV\tAL,[C0]\t; line " + QByteArray::number(i) + "\r\n";
    text.truncate(bytes);
    return text;
}

void writeCopy(benchmark::State& state)
{
    QTemporaryDir dir;
    bytebench::RecoveryFolder folder(dir.filePath(QStringLiteral("recovery")));
    bytebench::RecoveredText copy;
    copy.fileName = QStringLiteral("/home/student/traffic.asm");
    copy.text = source(state.range(0));
    copy.written = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        if (!folder.write(copy))
            state.SkipWithError("the copy could not be written");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(writeCopy)->Arg(2 * 1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

void checkBeforeSave(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prog.asm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(source(state.range(0))) != state.range(0))
        state.SkipWithError("no file");
    file.close();
    const std::string name = QFile::encodeName(path).toStdString();
    for (auto _ : state) {
        std::string bytes;
        bytebench::readBoundedFile(name, bytebench::RecoveryFolder::kMaxTextBytes, bytes);
        benchmark::DoNotOptimize(
            bytebench::DiskStamp::hashOf(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(checkBeforeSave)->Arg(2 * 1024)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
