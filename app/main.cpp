#include "app/App.h"
#include "app/Ftypes.h"
#include "common/ProgramFiles.h"

int main(int argc, char* argv[]) {
    // High-resolution drawing is always on in Qt 6.
    Ftypes::Initialize();
    App app(argc, argv);
    QGuiApplication::setWindowIcon(Tarvo::ProgramFiles::icon());
    app.Event_Open();
    return App::exec();
}
