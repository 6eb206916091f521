// The whole face drawn into an image (what a full repaint costs), and the face's opening
// (pictures loaded, 78 key pictures cut).

#include "bench/gui/QtBenchMain.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "common/Layout.h"
#include "engine/KeyTable.h"
#include "engine/Settings_Vars.h"
#include "face/CalcContainer.h"
#include "face/Resources.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The built pictures next to the executable's build tree when there are any, else plain
// keyboards of the right size written to a temporary folder.
QString pictureFolder() {
    static QTemporaryDir temp;
    QDir d(QCoreApplication::applicationDirPath());
    while (!d.exists(QStringLiteral("CMakeCache.txt")) && d.cdUp()) {
    }
    if (QFileInfo::exists(d.filePath(QStringLiteral("resources/KxNxN.png")))) return d.filePath("resources");
    for (const char* name : {"KxNxN", "KxUxN", "KxNxF", "KxUxF", "KxNxG", "KxUxG"}) {
        QImage img(Tarvo::kFaceWidth, Tarvo::kKeyboardHeight, QImage::Format_ARGB32);
        img.fill(QColor(60, 60, 70));
        QPainter p(&img);
        for (const Tarvo::KeyRow& k : Tarvo::kKeyTable)
            p.fillRect(k.oX, k.oY - Tarvo::kKeyboardTop, k.oW, k.oH, QColor(20, 20, 20 + 5 * k.index));
        p.end();
        img.save(temp.path() + "/" + name + ".png");
    }
    return temp.path();
}

void prepare(double scale) {
    Settings_Vars::InitSettings();
    Calculator::InitMemory();
    Global_Variables::scrScale = scale;
    Tarvo::Resources::setFolder(pictureFolder());
}

void BM_FaceRender(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0)) / 100.0;
    prepare(scale);
    CalcContainer face;
    face.Event_Open();
    face.resize(Tarvo::scaledValue(Tarvo::kFaceWidth, scale), Tarvo::scaledValue(Tarvo::kFaceHeight, scale));
    face.UpdateLayout();
    Calculator::LastFn = state.range(1) != 0 ? "43" : "";
    face.UpdateDisplay();
    QImage target(face.size(), QImage::Format_ARGB32_Premultiplied);
    face.render(&target); // the first paint fills the caches
    for (auto _ : state) {
        face.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    Calculator::LastFn.clear();
    state.SetLabel(state.range(1) != 0 ? "g pending" : "factory");
}
BENCHMARK(BM_FaceRender)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Unit(benchmark::kMillisecond);

// The parts of a full repaint at scale 1.0, g pending, to find the top cost.
void BM_FaceRenderPart(benchmark::State& state) {
    prepare(1.0);
    CalcContainer face;
    face.Event_Open();
    face.resize(Tarvo::kFaceWidth, Tarvo::kFaceHeight);
    face.UpdateLayout();
    Calculator::LastFn = "43";
    face.UpdateDisplay();
    std::vector<QWidget*> parts;
    switch (state.range(0)) {
    case 0:
        parts = {face.backFrame()};
        state.SetLabel("frame and display");
        break;
    case 1:
        parts = {face.kbdNormal()};
        state.SetLabel("keyboard");
        break;
    default:
        for (int i = 0; i < 39; ++i) parts.push_back(face.Key(i));
        state.SetLabel("39 keys");
    }
    QImage target(face.size(), QImage::Format_ARGB32_Premultiplied);
    for (QWidget* w : parts) w->render(&target, w->pos());
    for (auto _ : state) {
        for (QWidget* w : parts) w->render(&target, w->pos());
        benchmark::DoNotOptimize(target.constBits());
    }
    Calculator::LastFn.clear();
}
BENCHMARK(BM_FaceRenderPart)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_EventOpen(benchmark::State& state) {
    prepare(1.0);
    CalcContainer face;
    for (auto _ : state) {
        state.PauseTiming();
        Tarvo::Resources::setFolder(pictureFolder()); // forget the loaded pictures
        state.ResumeTiming();
        face.Event_Open();
    }
}
BENCHMARK(BM_EventOpen)->Unit(benchmark::kMillisecond);

} // namespace

// The face needs a QApplication; offscreen unless the caller chose a platform.
TARVO_QT_BENCHMARK_MAIN()
