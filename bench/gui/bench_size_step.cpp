// One step of View > Increase Size or Decrease Size: the face laid out at the next scale
// and drawn whole, as the window shows it, with the picture cache empty (a size never
// visited) and filled (the size visited before and rested at).

#include "bench/gui/QtBenchMain.h"
#include "common/Layout.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "face/CalcContainer.h"
#include "face/DesignGeometry.h"
#include "face/DrawnPictures.h"
#include "face/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The cache in a folder of its own, never the user's.
QTemporaryDir& cacheHome() {
    static QTemporaryDir dir;
    return dir;
}

void clearCache() { QDir(Tarvo::drawnPictureCache()).removeRecursively(); }

// The face's rest on a clock of the benchmark's: the steps never rest, rest() does.
qint64 restClock = 0;

// What the rest timer does once the window has stayed at its size.
void rest() {
    restClock += Tarvo::kRestMs;
    Tarvo::restDrawnPictures();
}

class SizedFace {
public:
    SizedFace() {
        Settings_Vars::InitSettings();
        Calculator::InitMemory();
        Tarvo::Resources::setFolder(QStringLiteral(TARVO_RESOURCES_DIR));
        face_.Event_Open();
        face_.show();
    }
    // What the size commands do: the face laid out at scale (which repaints the frame and
    // the keyboard at once), then the event loop's turn that paints the rest.
    void step(double scale) {
        Global_Variables::scrScale = scale;
        face_.resize(Tarvo::scaledValue(Tarvo::kFaceWidth, scale),
                     Tarvo::scaledValue(Tarvo::kFaceHeight, scale));
        face_.UpdateLayout();
        QCoreApplication::processEvents();
    }

private:
    CalcContainer face_;
};

// A face on an empty cache of its own, at the default scale, on the test's rest clock.
SizedFace freshFace() {
    qputenv("XDG_CACHE_HOME", cacheHome().path().toLocal8Bit());
    Tarvo::setRestClock([] { return restClock; });
    clearCache();
    return SizedFace();
}

// The cache holds the pictures of scale to.
void fillCache(SizedFace& face, double to) {
    face.step(to);
    rest();
}

// range(0): the scale before the step, in hundredths; range(1): +1 for Increase Size,
// -1 for Decrease Size; range(2): 1 when the cache holds the new size's pictures.
void BM_SizeStep(benchmark::State& state) {
    const double from = static_cast<double>(state.range(0)) / 100.0;
    const double to = from + 0.05 * static_cast<double>(state.range(1));
    const bool filled = state.range(2) != 0;
    SizedFace face = freshFace();
    if (filled) fillCache(face, to);
    for (auto _ : state) {
        state.PauseTiming();
        if (!filled) clearCache();
        face.step(from);
        rest();
        if (!filled) clearCache();
        state.ResumeTiming();
        face.step(to);
    }
    clearCache();
    state.SetLabel(filled ? "cache filled" : "cache empty");
}
BENCHMARK(BM_SizeStep)
    ->ArgsProduct({{45, 95, 145, 195}, {1}, {0, 1}})
    ->ArgsProduct({{50, 100, 150, 200}, {-1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The first change of size after a start at the default scale: a View size (Small 25,
// Medium 40, Large 50, a Maximum of 100) or a corner drag's first new size (37); range(0)
// is the new scale in hundredths, range(1) 1 when the cache holds its pictures.
void BM_FirstSizeChange(benchmark::State& state) {
    const double to = static_cast<double>(state.range(0)) / 100.0;
    const bool filled = state.range(1) != 0;
    SizedFace face = freshFace();
    if (filled) fillCache(face, to);
    for (auto _ : state) {
        state.PauseTiming();
        face.step(0.3);
        rest(); // lets go of the decoded full-size pictures, as a fresh start has none
        if (!filled) clearCache();
        state.ResumeTiming();
        face.step(to);
    }
    clearCache();
    state.SetLabel(filled ? "cache filled" : "cache empty");
}
BENCHMARK(BM_FirstSizeChange)
    ->ArgsProduct({{25, 40, 50, 100, 37}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

TARVO_QT_BENCHMARK_MAIN()
