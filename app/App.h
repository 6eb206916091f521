#pragma once
// The application object and the life of the process around it: start-up
// (the factory state, the state files, the panels, the main window), the box
// for any failure nothing else handled, and the one quit road that saves.
// The start-up and quit sequences are free functions so tests can run them
// under the test's own QApplication.

#include "engine/Global_Variables.h"

#include <QApplication>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace Tarvo {
class SpeechQueue;
}

class MainMenuBar;

class App : public QApplication {
    Q_OBJECT
public:
    static constexpr const char* kLongName = "Tarvo-Q9X Scientific Calculator";

    App(int& argc, char** argv);
    ~App() override;

    // The application object, or nullptr before it is made (and in tests).
    static App* instance();

    void Event_Open();
    // Shows reason, two carriage returns, message; always handled (true).
    bool Event_UnhandledException(const QString& reason, const QString& message);
    // The quit road; never cancels (false).
    bool Event_CancelClose();

    // Backstop: a failure that leaves any handler unguarded still only shows the box.
    bool notify(QObject* receiver, QEvent* event) override;

    // Every way to quit (window close, Quit, ON) ends here; the saving runs
    // once, as the event loop ends.
    static void requestQuit();
    // The process's event loop; a quit asked before it ran (a signal during
    // start-up) ends it as soon as it starts, through the same road.
    static int run();

    // The fifteen menu commands (MenuCommands.cpp); each reports the item as handled (true).
    static bool _mViewSmall_Action();
    static bool _mViewMedium_Action();
    static bool _mViewLarge_Action();
    static bool _mViewFull_Action();
    static bool _mViewMinus5_Action();
    static bool _mViewPlus5_Action();
    static bool _mViewTape_Action();
    static bool _mViewMem_Action();
    static bool _mEditCopy_Action();
    static bool _mEditPaste_Action();
    static bool _mEditReset_Action();
    static bool _mFileSettings_Action();
    static bool _mFileAbout_Action();
    static bool _mFileSave_Action();
    static bool _mFileLoad_Action();

private:
    std::unique_ptr<Tarvo::SpeechQueue> speech_;
    std::unique_ptr<Tarvo::PlatformServices> platform_;
};

namespace Tarvo {

// The support folder: <user data>/TarvoSoftware/Tarvo-Q9X.
QString supportFolderPath();

// App::Event_Open's fourteen steps; a failed step shows the failure box and
// the next step runs, so the main window always appears. A support folder that
// cannot be read or written gets one box here; otherwise the temporaries of
// saves cut short are removed from it.
void runStartUp();
// App::Event_CancelClose: "Settings.txt", "Memory.txt", then the tape's close
// (saving "PaperData.txt"), the quit's end and the memory view's close; each step
// runs once per start-up however often it is asked. Over a support folder found
// unusable at start it writes nothing (files left there unread are never replaced).
void runQuitRoad();
// maySave is asked as the quit begins (when asked for, and again as its road is taken), before any
// file is written: false writes none (another calculator holds the folder). Unset, every quit
// writes. ended is called once the road's last write is over.
void setSaveCheck(std::function<bool()> maySave, std::function<void()> ended = {});
// Once the event loop runs, a broken connection to the display (after which Qt ends the process
// with status 1) takes the rest of the quit road first, with its boxes on stderr. Should Qt not end
// the process within 2 seconds of the road, end does (unset: stderr flushed, then _Exit(1)).
void saveWhenTheDisplayGoes(std::function<void()> end = {});

// Connects each menu item to its command, every call guarded; the main window's item
// states follow after each command.
void connectMenuCommands(MainMenuBar* bar);

// The tape prints while it is shown, as the Trace setting says; hidden, it prints nothing.
void printWhileTapeShown();

} // namespace Tarvo
