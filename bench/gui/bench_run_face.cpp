// Programs run through the face's own timers at fast speed, tape off, offscreen:
// steps per second of the loop program (compare bench_runner's BM_RunFastSlice,
// the engine alone), and how long a key press takes to stop a program that never
// ends, pressed at random moments.

#include "bench/LoopProgram.h"
#include "bench/gui/QtBenchMain.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "face/CalcContainer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

namespace C = Calculator;
constexpr int kRS = 25;
constexpr int kSeven = 7;

void Press(CalcContainer& face, int index) {
    face.kbdDown(index);
    face.kbdUp(index);
}

void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double PassesLeft() { return C::StoReg[C::kIndexRegister]; }

void BM_FastRunOnFaceTimers(benchmark::State& state) {
    TarvoBench::LoadLoop();
    CalcContainer face;
    Global_Variables::objCalc = &face;
    Settings_Vars::bFast = true;
    Press(face, kRS);
    double steps = 0;
    for (auto _ : state) {
        const double before = PassesLeft();
        Spin(200);
        steps += (before - PassesLeft()) * TarvoBench::kLoopPassSteps;
    }
    Press(face, kSeven);
    Spin(150);
    state.counters["steps/s"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
    Global_Variables::objCalc = &Tarvo::NullFace();
}
BENCHMARK(BM_FastRunOnFaceTimers)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// From the moment a key is pressed (its timer due) to the run timer switched off.
void BM_KeyToStop(benchmark::State& state) {
    TarvoBench::LoadLoop();
    C::PrgLst[8] = "22|11"; // no DSE: the loop never ends
    C::PrgLinesChanged();
    CalcContainer face;
    Global_Variables::objCalc = &face;
    Settings_Vars::bFast = true;
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> moment(0, 300);
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            Press(face, kRS);
            QElapsedTimer clock;
            clock.start();
            const int delay = moment(random);
            QTimer::singleShot(delay, Qt::PreciseTimer, &face, [&face] { Press(face, kSeven); });
            QEventLoop loop;
            QTimer poll;
            qint64 stoppedAt = -1;
            QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
                if (clock.elapsed() > delay && !face.RSTimer()->isActive()) {
                    stoppedAt = clock.nsecsElapsed();
                    loop.quit();
                }
            });
            poll.start(0);
            loop.exec();
            ms.push_back(static_cast<double>(stoppedAt - static_cast<qint64>(delay) * 1000000) / 1e6);
            C::Stk[1] = 0;
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    Global_Variables::objCalc = &Tarvo::NullFace();
}
BENCHMARK(BM_KeyToStop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

TARVO_QT_BENCHMARK_MAIN()
