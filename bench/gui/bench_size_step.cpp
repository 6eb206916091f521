// One step of View > Increase Size or Decrease Size: the face laid out at the next scale
// and drawn whole, as the window shows it.

#include "bench/gui/QtBenchMain.h"
#include "common/Layout.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "face/CalcContainer.h"
#include "face/DesignGeometry.h"
#include "face/Resources.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// What a start has not done yet: the full-size pictures decoded and the faces' pictures got.
void forgetPictures() { Tarvo::Resources::setFolder(QStringLiteral(TARVO_RESOURCES_DIR)); }

class SizedFace {
public:
    SizedFace() {
        Settings_Vars::InitSettings();
        Calculator::InitMemory();
        forgetPictures();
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

// range(0): the scale before the step, in hundredths; range(1): +1 for Increase Size,
// -1 for Decrease Size.
void BM_SizeStep(benchmark::State& state) {
    const double from = static_cast<double>(state.range(0)) / 100.0;
    const double to = from + 0.05 * static_cast<double>(state.range(1));
    SizedFace face;
    for (auto _ : state) {
        state.PauseTiming();
        face.step(from);
        state.ResumeTiming();
        face.step(to);
    }
}
BENCHMARK(BM_SizeStep)
    ->ArgsProduct({{45, 95, 145, 195}, {1}})
    ->ArgsProduct({{50, 100, 150, 200}, {-1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The first change of size after a start at the default scale: a View size (Small 25,
// Medium 40, Large 50, a Maximum of 100) or a corner drag's first new size (37); range(0)
// is the new scale in hundredths.
void BM_FirstSizeChange(benchmark::State& state) {
    const double to = static_cast<double>(state.range(0)) / 100.0;
    SizedFace face;
    for (auto _ : state) {
        state.PauseTiming();
        face.step(0.3);
        forgetPictures();
        state.ResumeTiming();
        face.step(to);
    }
}
BENCHMARK(BM_FirstSizeChange)
    ->Arg(25)
    ->Arg(40)
    ->Arg(50)
    ->Arg(100)
    ->Arg(37)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

TARVO_QT_BENCHMARK_MAIN()
