// What a picture costs to get, from each of its sources: a full-size keyboard decoded from
// its PNG or from the generator's runs, the editor's keyboard made from the full-size one or
// read ready-made, and a made picture read with and without its pixels summed.
#include "bench/gui/QtBenchMain.h"
#include "common/Layout.h"
#include "face/FacePictures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString kFolder = QStringLiteral(TARVO_RESOURCES_DIR);
const Tarvo::PictureId kFull{"KxNxN", Tarvo::PictureKind::Full};
const Tarvo::PictureId kEditor{"KxNxN", Tarvo::PictureKind::Editor};
const QSize kFullSize(Tarvo::kFaceWidth, Tarvo::kKeyboardHeight);

QImage fromPng() {
    return QImage(kFolder + "/KxNxN.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QString drawn(const Tarvo::PictureId& id, QSize size) {
    return kFolder + "/drawn/" + Tarvo::pictureFileName(id, size);
}

void BM_FullSizeKeyboardFromPng(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(fromPng());
}
BENCHMARK(BM_FullSizeKeyboardFromPng)->Unit(benchmark::kMillisecond);

void BM_FullSizeKeyboardFromRuns(benchmark::State& state) {
    const Tarvo::SourceStamp stamp = Tarvo::stampOf(kFolder + "/KxNxN.png");
    for (auto _ : state) {
        const QImage picture = Tarvo::readPictureFile(drawn(kFull, kFullSize), kFullSize, stamp);
        if (picture.isNull()) state.SkipWithError("no runs file");
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_FullSizeKeyboardFromRuns)->Unit(benchmark::kMillisecond);

void BM_EditorKeyboardMadeFromPng(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Tarvo::makePicture(kEditor, fromPng(), Tarvo::kEditorPictureSize));
}
BENCHMARK(BM_EditorKeyboardMadeFromPng)->Unit(benchmark::kMillisecond);

void BM_EditorKeyboardReadyMade(benchmark::State& state) {
    const Tarvo::SourceStamp stamp = Tarvo::stampOf(kFolder + "/KxNxN.png");
    for (auto _ : state) {
        const QImage picture = Tarvo::readPictureFile(drawn(kEditor, Tarvo::kEditorPictureSize),
                                                      Tarvo::kEditorPictureSize, stamp);
        if (picture.isNull()) state.SkipWithError("no ready-made editor keyboard");
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_EditorKeyboardReadyMade)->Unit(benchmark::kMillisecond);

// range(0): 1 when the file's time is no longer its write's, so the read sums its pixels.
// range(1): the board's width: 1200 at scale 0.5, 2976 at Maximum Size on a screen 2000 high.
void BM_ReadMadeBoard(benchmark::State& state) {
    static QTemporaryDir dir;
    const Tarvo::PictureId board{"KxNxN", Tarvo::PictureKind::Board};
    const QSize size(static_cast<int>(state.range(1)), static_cast<int>(state.range(1) * 2 / 5));
    const Tarvo::SourceStamp stamp{1, 1000};
    const QString path = dir.path() + '/' + Tarvo::pictureFileName(board, size);
    Tarvo::writePictureFile(path, Tarvo::makePicture(board, fromPng(), size), stamp);
    if (state.range(0) != 0) ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0);
    for (auto _ : state) {
        const QImage picture = Tarvo::readPictureFile(path, size, stamp);
        if (picture.isNull()) state.SkipWithError("unread");
        benchmark::DoNotOptimize(picture);
    }
    state.SetLabel(state.range(0) != 0 ? "summed" : "time kept: not summed");
}
BENCHMARK(BM_ReadMadeBoard)->Args({0, 1200})->Args({1, 1200})->Args({0, 2976})->Unit(benchmark::kMillisecond);

} // namespace

TARVO_QT_BENCHMARK_MAIN()
