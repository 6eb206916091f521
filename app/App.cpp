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
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The quit's steps are taken in order, each begun once: a door reached while one of them waits in
// its box (the display gone) goes on with the next.
int quitStep = 0;
bool quitMayWrite = false;
std::function<void()> quitEnds;
QtMessageHandler earlierHandler = nullptr;
bool displayGone = false;
std::atomic<bool> roadTakenForTheDisplay = false;
// Should Qt not end the process after the display's road, these do; a start-up stops them.
QTimer* endAfterTheRoad = nullptr;
std::function<void()> endTheProcess;
// The support folder was unusable at start (told once): the quit neither writes there nor boxes about it.
bool folderUnusable = false;
// The process's event loop has started (App::run); a quit was asked since the start-up.
std::atomic<bool> loopRunning = false;
bool quitAsked = false;
std::function<bool()> saveCheck;

// The quit has begun: whether this quit may write. Its check may wait in a box meanwhile.
bool quitChecked = false;
bool quitBegins() {
    bool may = true;
    const QScopedValueRollback<bool> checking(quitChecked, true);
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
            // A check or a road under way (a logout's) goes on to its end: a quit now would end its boxes.
            if (quitChecked || (quitStep > 0 && quitStep < 6)) return;
            // Asked while a start-up box waits: leave every loop, the box's too; run() then quits.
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
    quitStep = 0;
    loopRunning = false; // this start-up's loop has not begun
    quitAsked = false;
    displayGone = false;
    if (endAfterTheRoad) endAfterTheRoad->stop();
    roadTakenForTheDisplay = false;
    sendBoxesToStderr(false);
    clearHeldStateFiles();
    // The quit road alone ends the program: Qt's own quit for the last window closed would end its boxes.
    guardHandler([] { QGuiApplication::setQuitOnLastWindowClosed(false); });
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

void setSaveCheck(std::function<bool()> maySave, std::function<void()> ended) {
    saveCheck = std::move(maySave);
    quitEnds = std::move(ended);
}

void printWhileTapeShown() { Global_Variables::bPrint = Settings_Vars::bTrace && Global_Variables::bWinTape; }

void runQuitRoad() {
    while (quitStep < 6) {
        const int step = quitStep++;
        if (step == 0) quitMayWrite = quitBegins() && !folderUnusable;
        // Each file on its own: a failure of one shows its box and the other is still written.
        else if (step == 1 && quitMayWrite) guardHandler([] { writeStateFile(StateFile::Settings); });
        else if (step == 2 && quitMayWrite) guardHandler([] { writeStateFile(StateFile::Memory); });
        // Embedded panels get no close event: the tape saves its file, then the memory view closes.
        else if (step == 3 && quitMayWrite) guardHandler([] { TapeContainer::getInstance()->Event_Close(); });
        else if (step == 4 && quitEnds) guardHandler(quitEnds); // the last write is over
        else if (step == 5 && !displayGone)
            guardHandler([] { MemoryContainer::getInstance()->Event_Close(); });
    }
}

void saveWhenTheDisplayGoes(std::function<void()> end) {
    endTheProcess = end ? std::move(end) : [] {
        std::fflush(stderr);
        std::_Exit(1);
    };
    if (endAfterTheRoad) return;
    endAfterTheRoad = new QTimer(qApp);
    endAfterTheRoad->setSingleShot(true);
    QObject::connect(endAfterTheRoad, &QTimer::timeout, [] { endTheProcess(); });
    // Qt ends the process right after this warning (exit(1) on X11, from its event processing;
    // _exit(1) on Wayland, from the window's thread and from its reading thread alike): the last
    // moment at which everything is alive. No window is touched from here on.
    static const auto takeRoad = [] {
        if (!std::exchange(displayGone, true)) {
            sendBoxesToStderr(true);
            runQuitRoad();
            // The lock and the name are gone: the process must not go on without them.
            endAfterTheRoad->start(2000);
        }
        roadTakenForTheDisplay = true;
    };
    earlierHandler =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& at, const QString& text) {
            if (earlierHandler) earlierHandler(type, at, text);
            // Only Qt 6.4's texts said just before the process ends: X11's, its Xlib handler's, Wayland's.
            static const QRegularExpression lost(QRegularExpression::anchoredPattern(QStringLiteral(
                R"(The X11 connection broke( \(error \d+\)\. Did the X11 server die\?|: .+ \(code \d+\))|)"
                R"(The Wayland connection (broke\. Did the Wayland compositor die\?|)"
                R"(experienced a fatal error: .+))")));
            if (type != QtWarningMsg || !loopRunning || !lost.match(text).hasMatch()) return;
            if (QThread::currentThread() == qApp->thread()) return takeRoad();
            // Another thread: the window's thread takes the road, and this one waits for it (bounded: a
            // window's thread that never comes back to its events must not keep the process alive).
            QMetaObject::invokeMethod(qApp, takeRoad, Qt::QueuedConnection);
            for (int waited = 0; !roadTakenForTheDisplay && waited < 60000; waited += 10) QThread::msleep(10);
        });
}

} // namespace Tarvo
