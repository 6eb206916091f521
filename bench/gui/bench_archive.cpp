// The tape's archive takes the block a full tape sheds: an append must cost far
// less than printing the block did, and the cut at the cap must not freeze the
// window for long.
#include "bench/gui/QtBenchMain.h"
#include "common/AppendFile.h"
#include "tape/TapeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A shed block: kTapeDroppedRows rows of a traced run.
QByteArray ShedBlock() {
    QByteArray out;
    for (int i = 0; i < Tarvo::kTapeDroppedRows; ++i) out += "003-40\t+" + QByteArray::number(i) + ".00\n";
    return out;
}

void Fill(const QString& path, qint64 bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    const QByteArray line = "[ + ] =\t+1,625,000.00\n";
    QByteArray chunk;
    while (chunk.size() < 1024 * 1024) chunk += line;
    for (qint64 written = 0; written < bytes; written += chunk.size())
        f.write(chunk.constData(), std::min<qint64>(chunk.size(), bytes - written));
}

// An append to an archive well under its cap.
void BM_ArchiveAppend(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("PaperData.archive.txt");
    const QByteArray block = ShedBlock();
    for (auto _ : state) {
        state.PauseTiming();
        Fill(path, 1024 * 1024);
        state.ResumeTiming();
        if (!Tarvo::appendLines(path, block, Tarvo::kTapeArchiveCap)) state.SkipWithError("append refused");
    }
    state.SetBytesProcessed(state.iterations() * block.size());
}
BENCHMARK(BM_ArchiveAppend)->Unit(benchmark::kMillisecond);

// The append that finds the archive at its cap: its newest lines are copied to
// a new file, flushed to the disk and renamed over it.
void BM_ArchiveCutAtCap(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("PaperData.archive.txt");
    const QByteArray block = ShedBlock();
    for (auto _ : state) {
        state.PauseTiming();
        Fill(path, Tarvo::kTapeArchiveCap - block.size() / 2);
        state.ResumeTiming();
        if (!Tarvo::appendLines(path, block, Tarvo::kTapeArchiveCap)) state.SkipWithError("append refused");
    }
}
BENCHMARK(BM_ArchiveCutAtCap)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

TARVO_QT_BENCHMARK_MAIN();
