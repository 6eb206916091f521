#include "tests/gui/support/FaceFixture.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "face/Resources.h"
#include "tests/gui/ResourceFolders.h"

#include <QDir>
#include <QFileInfo>

using namespace FaceTest;

// The face in the states a user sees most, for a look by eye: with the built pictures when
// the build made them, else with the test keyboards.
TEST_F(FaceFixture, writes_screenshots_of_the_main_states) {
    const QString folder = screenshotFolder();
    const QString built = TarvoTest::generatedResources();
    if (QFileInfo::exists(built + "/KxNxN.png")) Tarvo::Resources::setFolder(built);
    struct Shot {
        const char* name;
        void (*set)(CalcContainer&);
    };
    const Shot shots[] = {
        {"factory", [](CalcContainer&) {}},
        {"f-pending", [](CalcContainer&) { Calculator::LastFn = "42"; }},
        {"g-pending", [](CalcContainer&) { Calculator::LastFn = "43"; }},
        {"user",
         [](CalcContainer& f) {
             Calculator::bUser = true;
             f.RepaintKeyboards();
             f.UpdKeyImgs();
         }},
        {"key-held", [](CalcContainer& f) { f.Key(7)->down = true; }},
        {"off", [](CalcContainer&) { Global_Variables::bOFF = true; }},
    };
    for (double scale : {0.3, 1.0}) {
        for (const Shot& s : shots) {
            SCOPED_TRACE(s.name);
            Calculator::InitMemory();
            Calculator::LastFn.clear();
            Global_Variables::bOFF = false;
            for (int i = 0; i < 39; ++i) face->Key(i)->down = false;
            face->UpdKeyImgs();
            layout(scale);
            s.set(*face);
            face->UpdateDisplay();
            const QString file =
                QStringLiteral("%1/face-%2-%3.png").arg(folder, scale == 1.0 ? "1.0" : "0.3", s.name);
            EXPECT_TRUE(face->grab().save(file)) << file.toStdString();
        }
    }
}
