// From a request for the settings window (the menu item, g ON) to the window shown on
// screen: goal under 200 ms. Runs offscreen unless QT_QPA_PLATFORM says otherwise
// (xvfb-run with QT_QPA_PLATFORM=xcb measures a real X server).
#include "about/WAbout.h"
#include "engine/Settings_Vars.h"
#include "face/Resources.h"
#include "settings/SettingsWindow.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace {

template <class Window> void openUntilExposed(benchmark::State& state) {
    Settings_Vars::InitSettings();
    for (auto _ : state) {
        QPointer<Window> window = Window::showInstance();
        while (window->windowHandle() == nullptr || !window->windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents(); // any paint the exposure queued
        state.PauseTiming();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_SettingsWindowShown(benchmark::State& state) { openUntilExposed<SettingsWindow>(state); }
void BM_AboutWindowShown(benchmark::State& state) { openUntilExposed<WAbout>(state); }

} // namespace

// The first opening in the process also loads fonts and the style and makes the editor's
// quarter-size keyboard: registered first.
BENCHMARK(BM_SettingsWindowShown)
    ->Name("BM_SettingsWindowShown/first")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsWindowShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AboutWindowShown)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The built keyboard picture, loaded before as in the program, where the face opens first.
    Tarvo::Resources::setFolder(QStringLiteral(TARVO_RESOURCES_DIR));
    if (Tarvo::Resources::KxNxN() == nullptr) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
