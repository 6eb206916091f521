// From a request for the settings window (g ON on the face, the menu item) to the window
// shown on screen: goal under 200 ms. Runs offscreen unless QT_QPA_PLATFORM says otherwise
// (xvfb-run with QT_QPA_PLATFORM=xcb measures a real X server).
#include "about/WAbout.h"
#include "bench/gui/QtBenchMain.h"
#include "app/FaceRequests.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "face/CalcContainer.h"
#include "face/Resources.h"
#include "settings/SettingsWindow.h"

#include <QFile>
#include <QPointer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr int kGKey = 34;
constexpr int kOnKey = 32;

// The face in a window of its own, wired to the application's requests as at start-up.
CalcContainer& face() {
    static CalcContainer* made = [] {
        auto* f = new CalcContainer;
        f->Event_Open();
        Global_Variables::scrScale = 0.3;
        f->resize(720, 420);
        f->UpdateLayout();
        Tarvo::connectFaceRequests(*f);
        f->show();
        return f;
    }();
    return *made;
}

template <class Window>
Window* byAccessor() {
    return Window::showInstance();
}

// g and ON pressed and released on the face; the face's request opens the window.
SettingsWindow* byGOn() {
    for (int key : {kGKey, kOnKey}) {
        face().kbdDown(key);
        face().kbdUp(key);
    }
    return SettingsWindow::getInstance();
}

// The built pictures and the face made before any request, as in the program: the
// editor's keyboard is left for the first request to fetch.
void prepare() {
    static const bool done = [] {
        Tarvo::Resources::setFolder(QStringLiteral(TARVO_RESOURCES_DIR));
        Settings_Vars::InitSettings();
        Calculator::InitMemory();
        face();
        return QFile::exists(QStringLiteral(TARVO_RESOURCES_DIR "/KxNxN.png"));
    }();
    if (!done) throw std::runtime_error("no keyboard picture in " TARVO_RESOURCES_DIR);
}

template <class Window>
void openUntilExposed(benchmark::State& state, Window* (*request)()) {
    prepare();
    for (auto _ : state) {
        QPointer<Window> window = request();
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

void BM_GOnToSettingsShown(benchmark::State& state) { openUntilExposed<SettingsWindow>(state, &byGOn); }
void BM_SettingsWindowShown(benchmark::State& state) {
    openUntilExposed<SettingsWindow>(state, &byAccessor<SettingsWindow>);
}
void BM_AboutWindowShown(benchmark::State& state) { openUntilExposed<WAbout>(state, &byAccessor<WAbout>); }

} // namespace

// The first opening in the process also loads fonts and the style and fetches the editor's
// quarter-size keyboard: registered first.
BENCHMARK(BM_GOnToSettingsShown)
    ->Name("BM_GOnToSettingsShown/first")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GOnToSettingsShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsWindowShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AboutWindowShown)->Unit(benchmark::kMillisecond);

TARVO_QT_BENCHMARK_MAIN()
