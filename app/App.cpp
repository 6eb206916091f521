#include "app/App.h"

#include "app/MediaLoader.h"
#include "app/Panels.h"
#include "app/QtPlatform.h"
#include "common/ShellServices.h"
#include "app/SpeechQueue.h"
#include "app/StateFiles.h"
#include "app/SupportFolder.h"
#include "engine/Calculator.h"
#include "engine/Settings_Vars.h"
#include "engine/DisplayColor.h"
#include "common/HandlerGuard.h"
#include "memoryview/MemoryContainer.h"
#include "tape/TapeContainer.h"

#include <QDir>
#include <QSessionManager>
#include <QStandardPaths>

namespace {

bool quitRoadTaken = false;
// The support folder could not keep the state at start: the user was told once,
// and the quit writes nothing there (nor boxes about it).
bool folderUnusable = false;
// The process's event loop has started (App::run); a quit was asked at any time.
bool loopRunning = false;
bool quitAsked = false;
std::function<bool()> saveCheck;

// The quit has begun: whether this quit may write.
bool quitBegins() {
    bool may = true;
    if (saveCheck) Tarvo::guardHandler([&] { may = saveCheck(); });
    return may;
}

} // namespace

App::App(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QString::fromStdString(Global_Variables::appName));
    // The project's version (CMakeLists.txt), the package's too.
    setApplicationVersion(QStringLiteral(TARVO_VERSION));
    setOrganizationName(QStringLiteral("TarvoSoftware"));
    Tarvo::setFailureBoxHook(
        [this](const QString& reason, const QString& message) { Event_UnhandledException(reason, message); });
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { Event_CancelClose(); });
#if QT_CONFIG(sessionmanager)
    // A logout: the files are written before the session manager goes on, then the program ends.
    connect(
        this, &QGuiApplication::commitDataRequest, this,
        [](QSessionManager&) {
            Tarvo::runQuitRoad();
            requestQuit();
        },
        Qt::DirectConnection);
#endif
    speech_ = Tarvo::SpeechQueue::withSystemVoice();
    platform_ = std::make_unique<Tarvo::QtPlatform>(speech_.get());
    Global_Variables::platform = platform_.get();
}

App::~App() {
    Tarvo::setFailureBoxHook({});
    Global_Variables::platform = &Tarvo::NullPlatform();
}

App* App::instance() { return qobject_cast<App*>(QCoreApplication::instance()); }

void App::Event_Open() { Tarvo::runStartUp(); }

bool App::Event_UnhandledException(const QString& reason, const QString& message) {
    Tarvo::shell().failureBox(Tarvo::failureText(reason, message));
    return true;
}

bool App::Event_CancelClose() {
    Tarvo::runQuitRoad();
    return false;
}

bool App::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    Tarvo::guardHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void App::requestQuit() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    quitAsked = true;
    quitBegins();
    QMetaObject::invokeMethod(
        app,
        [] {
            // Asked during start-up, from a box's own loop (a signal while a start-up box
            // waits): leave every loop, so the box goes; run() ends the event loop as it starts.
            if (instance() && !loopRunning) QCoreApplication::exit(0);
            else QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

int App::run() {
    loopRunning = true;
    if (quitAsked) requestQuit();
    return exec();
}

namespace Tarvo {

QString supportFolderPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/TarvoSoftware/") + QString::fromStdString(Global_Variables::appName);
}

void runStartUp() {
    namespace G = Global_Variables;
    quitRoadTaken = false;
    clearHeldStateFiles();
    guardHandler([] { QGuiApplication::setQuitOnLastWindowClosed(true); });
    folderUnusable = false;
    guardHandler([] {
        const QString folder = supportFolderPath();
        QDir().mkpath(folder);
        G::AppFolder = folder.toStdString();
        const QString problem = supportFolderProblem(folder);
        if (problem.isEmpty()) {
            removeStaleTemporaries(folder);
            return;
        }
        folderUnusable = true;
        showFailure(QStringLiteral("Support folder not usable"),
                    QStringLiteral("The support folder '%1' cannot be used: %2.\rThe settings, the memory "
                                   "and the paper tape will not be kept when the calculator quits.")
                        .arg(QDir::toNativeSeparators(folder), problem));
    });
    guardHandler(Panels::makePanels);
    guardHandler([] { Calculator::randNum = RandomGenerator{}; });
    guardHandler(Settings_Vars::InitSettings);
    guardHandler(Calculator::InitMemory);
    guardHandler([] { readStateFile(StateFile::Settings); });
    guardHandler([] { readStateFile(StateFile::Memory); });
    guardHandler(Panels::updateHelpTags);
    guardHandler([] {
        G::colorDsp = displayColor(Settings_Vars::iDspBrth);
        G::colorBkgnd = {70, 70, 70};
        G::colorFrm = {150, 150, 150};
    });
    guardHandler(Calculator::DisplayX);
    guardHandler(Panels::drawDisplay);
    guardHandler([] {
        QWidget* window = Panels::showMainWindow();
        if (Settings_Vars::bClickSnd || Settings_Vars::bEffSnd || Settings_Vars::bSpeak)
            openMediaAfterFirstPaint(window);
    });
    guardHandler(printWhileTapeShown);
}

void setSaveCheck(std::function<bool()> maySave) { saveCheck = std::move(maySave); }

void printWhileTapeShown() { Global_Variables::bPrint = Settings_Vars::bTrace && Global_Variables::bWinTape; }

void runQuitRoad() {
    if (quitRoadTaken) return;
    quitRoadTaken = true;
    if (quitBegins() && !folderUnusable) {
        // Each file on its own: a failure of one shows its box and the other is still written.
        guardHandler([] { writeStateFile(StateFile::Settings); });
        guardHandler([] { writeStateFile(StateFile::Memory); });
        // Embedded panels get no close event: the tape saves its file, then the memory view closes.
        guardHandler([] { TapeContainer::getInstance()->Event_Close(); });
    }
    guardHandler([] { MemoryContainer::getInstance()->Event_Close(); });
}

} // namespace Tarvo
