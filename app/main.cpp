#include "app/App.h"
#include "app/Ftypes.h"
#include "app/QuitSignals.h"

int main(int argc, char* argv[]) {
    // High-resolution drawing is always on in Qt 6.
    Ftypes::Initialize();
    App app(argc, argv);
    // A logout, a shutdown, a closed terminal or Ctrl+C quits the way Quit does: everything saved.
    const Tarvo::QuitSignals quitSignals(&App::requestQuit);
    app.Event_Open();
    return App::exec();
}
