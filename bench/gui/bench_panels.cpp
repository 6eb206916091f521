// The memory view refreshes after every face redraw (twice per key press) and
// must stay within a frame; the tape must append and load long tapes quickly.
#include "bench/gui/QtBenchMain.h"
#include "common/Layout.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "memoryview/MemoryContainer.h"
#include "tape/TapeContainer.h"
#include "tape/TapeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void FullMemory() {
    for (int k = 1; k <= 999; ++k) Calculator::PrgLst[static_cast<std::size_t>(k)] = "42|21|11";
    for (int r = 0; r < Calculator::kRegisterCount; ++r)
        Calculator::StoReg[static_cast<std::size_t>(r)] = r * 1.25 - 7;
    Calculator::bFlag.fill(true);
    Calculator::Stk = {1.0, 2.0 / 3.0, -5e-20, 1e30, 4.0};
    Global_Variables::colorDsp = {210, 230, 180};
}

void BM_UpdValues_FullMemory(benchmark::State& state) {
    FullMemory();
    MemoryContainer view;
    view.Event_Open();
    for (auto _ : state) view.UpdValues();
}
BENCHMARK(BM_UpdValues_FullMemory)->Unit(benchmark::kMillisecond);

// What a user waits for: the refresh and the repaint of the shown view.
void BM_UpdValues_Repaint(benchmark::State& state) {
    FullMemory();
    MemoryContainer view;
    view.resize(static_cast<int>(state.range(0)), Tarvo::kMemoryHeight);
    view.UpdLayout();
    view.Event_Open();
    view.show();
    for (auto _ : state) {
        view.UpdValues();
        for (QTableView* list : {view.lbPrg(), view.lbStk(), view.lbReg()}) list->viewport()->repaint();
    }
}
BENCHMARK(BM_UpdValues_Repaint)->Arg(720)->Arg(1200)->Unit(benchmark::kMillisecond);

TapeContainer* ShownTape(const QString& folder) {
    Global_Variables::AppFolder = folder.toStdString();
    TapeContainer* tape = TapeContainer::getInstance();
    tape->resize(Tarvo::kTapeWidth, 720);
    tape->show();
    return tape;
}

// The shown tape holding `rows` rows, scrolled to the newest.
struct LongTape {
    explicit LongTape(std::int64_t count) : rows(static_cast<int>(count)) {
        tape->Event_Open();
        for (int i = 0; i < rows; ++i) tape->PrintKey("2 ENTER", " 2.00");
        QCoreApplication::processEvents();
    }
    void print() { tape->PrintKey("3 \xC3\xB7", " 0.67"); }
    // The window paints at its next update request, which may come after
    // processEvents() returns: paint the list now so each turn counts it.
    void repaint() { tape->lbList()->repaint(); }
    // Back to `rows` rows, untimed.
    void trim(benchmark::State& state) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        QAbstractItemModel* model = tape->lbList()->model();
        model->removeRows(rows, model->rowCount() - rows);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    QTemporaryDir folder;
    TapeContainer* tape = ShownTape(folder.path());
    int rows;
};

// A long tape that a run of 1,000 rows fills up to the trim but not past it.
constexpr int kLongTape = Tarvo::kTapeKeptRows - 1000;

// The cost of one more row on a tape of range(0) rows; its scroll and repaint
// come at the next turn of the event loop (BM_TapeScroll).
void BM_TapeAppend(benchmark::State& state) {
    LongTape t(state.range(0));
    for (auto _ : state) {
        t.print();
        t.trim(state);
    }
}
BENCHMARK(BM_TapeAppend)->Arg(10)->Arg(kLongTape)->Unit(benchmark::kMicrosecond);

// The turn of the event loop after a row was added: scroll to the newest, repaint.
void BM_TapeScroll(benchmark::State& state) {
    LongTape t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        t.print();
        state.ResumeTiming();
        QCoreApplication::processEvents();
        t.repaint();
        t.trim(state);
    }
}
BENCHMARK(BM_TapeScroll)->Arg(10)->Arg(kLongTape)->Unit(benchmark::kMicrosecond);

// A fast program run printing 1,000 rows in one slice of the event loop.
void BM_TapeAppendRun(benchmark::State& state) {
    LongTape t(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) t.print();
        QCoreApplication::processEvents();
        t.repaint();
        t.trim(state);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TapeAppendRun)->Arg(10)->Arg(kLongTape)->Unit(benchmark::kMillisecond);

// The row that finds the tape full: the oldest block goes before it is added.
void BM_TapeTrim(benchmark::State& state) {
    LongTape t(Tarvo::kTapeKeptRows);
    for (auto _ : state) {
        t.print();
        state.PauseTiming();
        while (t.tape->lbList()->model()->rowCount() < t.rows) t.print();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapeTrim)->Iterations(20)->Unit(benchmark::kMillisecond);

// A repaint of the shown tape whose newest row holds range(0) characters, half
// keystroke text and half display text: a long row must cost what a short one does.
void BM_TapeRepaintRow(benchmark::State& state) {
    QTemporaryDir folder;
    TapeContainer* tape = ShownTape(folder.path());
    tape->Event_Open();
    const auto half = static_cast<std::size_t>(state.range(0) / 2);
    std::string text;
    while (text.size() < half) text += "12 ENTER 3 + ";
    text.resize(half);
    tape->PrintKey("2 ENTER", " 2.00");
    tape->PrintKey(text, text);
    QCoreApplication::processEvents();
    for (auto _ : state) tape->lbList()->viewport()->repaint();
}
BENCHMARK(BM_TapeRepaintRow)->Arg(16)->Arg(400)->Arg(2 << 20)->Unit(benchmark::kMicrosecond);

void BM_TapeLoad(benchmark::State& state) {
    QTemporaryDir folder;
    QFile file(QDir(folder.path()).filePath("PaperData.txt"));
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < state.range(0); ++i) file.write("2 ENTER\t 2.00\n");
    file.close();
    TapeContainer* tape = ShownTape(folder.path());
    for (auto _ : state) tape->Event_Open();
    state.counters["rows"] = tape->lbList()->model()->rowCount();
}
BENCHMARK(BM_TapeLoad)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

TARVO_QT_BENCHMARK_MAIN()
