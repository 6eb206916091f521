#include "app/App.h"
#include "app/Ftypes.h"
#include "app/MediaLoader.h"
#include "app/Panels.h"
#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "common/FirstFrame.h"
#include "common/ProgramFiles.h"
#include "common/WindowPlacement.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

int runProgram(int argc, char* argv[]) {
    // High-resolution drawing is always on in Qt 6.
    Ftypes::Initialize();
    App app(argc, argv);
    // One calculator per support folder: a later start brings this one to the front and
    // ends before reading or writing any file. The folder is held until the quit's last write.
    Tarvo::SingleInstance instance(Tarvo::supportFolderPath());
    switch (instance.claim()) {
    case Tarvo::SingleInstance::Claim::HandedOver: return 0;
    case Tarvo::SingleInstance::Claim::Refused: return 1;
    default: break;
    }
    instance.listen(&Tarvo::Panels::raiseMainWindow);
    instance.sayWhatIsMissing();
    // From its quit on a later start waits until this process has ended, then reads its files.
    Tarvo::setSaveCheck([&instance] { return instance.quit(); }, [&instance] { instance.end(); });
    Tarvo::saveWhenTheDisplayGoes();
    const auto noCheck = qScopeGuard([] { Tarvo::setSaveCheck({}); });
    // A logout, a shutdown, a closed terminal or Ctrl+C quits the way Quit does: everything saved.
    const Tarvo::QuitSignals quitSignals(&App::requestQuit);
    app.Event_Open();
    // Decoding the icon's six sizes would hold up the first frame by a fifth.
    Tarvo::afterFirstFrame(Tarvo::mainWindow(),
                           [] { QGuiApplication::setWindowIcon(Tarvo::ProgramFiles::icon()); });
    return App::run();
}

} // namespace

// Everything of the program has gone before the process ends.
int main(int argc, char* argv[]) { Tarvo::endProcess(runProgram(argc, argv)); }
