#include "tests/gui/support/FaceFixture.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "face/Resources.h"
#include "tests/gui/ResourceFolders.h"

#include <QDir>
#include <QFileInfo>

using namespace FaceTest;

// The face with the built pictures at three scales in the four keyboard states, written
// to screenshots/face-scales/ so two builds can be compared pixel by pixel
// (bench/startup/picture_diff). Each shot is the face's size at its scale.
TEST_F(FaceFixture, writes_the_face_at_three_scales_in_four_states) {
    const QString built = TarvoTest::generatedResources();
    if (!QFileInfo::exists(built + "/KxNxN.png")) GTEST_SKIP() << "the build made no pictures";
    Tarvo::Resources::setFolder(built);
    const QString folder = screenshotFolder() + QStringLiteral("/face-scales");
    QDir().mkpath(folder);
    struct State {
        const char* name;
        void (*set)();
    };
    const State states[] = {
        {"factory", [] {}},
        {"f", [] { Calculator::LastFn = "42"; }},
        {"g", [] { Calculator::LastFn = "43"; }},
        {"user", [] { Calculator::bUser = true; }},
    };
    for (const char* scale : {"0.3", "0.5", "1.0"}) {
        for (const State& s : states) {
            SCOPED_TRACE(std::string(scale) + " " + s.name);
            Calculator::InitMemory();
            Calculator::LastFn.clear();
            Calculator::bUser = false;
            s.set();
            face->UpdKeyImgs();
            layout(QString::fromLatin1(scale).toDouble());
            face->UpdateDisplay();
            const QImage picture = shot();
            EXPECT_EQ(picture.size(), face->size());
            const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, QLatin1String(scale), s.name);
            EXPECT_TRUE(picture.save(file)) << file.toStdString();
        }
    }
}
