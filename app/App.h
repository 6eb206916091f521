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

class App : public QApplication {
    Q_OBJECT
public:
    static constexpr const char* kVersion = "4.0.0";
    static constexpr const char* kShortVersion = "4.0";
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
};

namespace Tarvo {

// The support folder: <user data>/TarvoSoftware/Tarvo-Q9X.
QString supportFolderPath();
// RGB(210 f, 230 f, 180 f) truncated, f = 0.5 * brightness / 9 + 0.5.
Color displayColor(std::int64_t brightness);

// App::Event_Open's fourteen steps; a failed step shows the failure box and
// the next step runs, so the main window always appears.
void runStartUp();
// App::Event_CancelClose: "Settings.txt", "Memory.txt", then the panels'
// close hooks; runs once per start-up however often it is asked.
void runQuitRoad();

} // namespace Tarvo
