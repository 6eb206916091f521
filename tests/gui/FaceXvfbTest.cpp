// The face in a real window on Xvfb, pressed by real pointer events from xdotool.

#include "tests/gui/support/FaceFixture.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "face/Resources.h"
#include "tests/support/FreshState.h"

#include <QProcess>
#include <QTest>

namespace {

// Runs xdotool with the event loop turning, so Qt sees each event as it comes.
bool xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(5000)) return false;
    while (p.state() != QProcess::NotRunning) QTest::qWait(20);
    QTest::qWait(200);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList at(const QPoint& p) { return {QString::number(p.x()), QString::number(p.y())}; }

} // namespace

TEST(FaceOnXvfb, press_drag_to_the_display_and_release_gives_one_down_and_one_up) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a real X server (gui_tests_xvfb)";
    TarvoTest::RestoreProcessStart();
    Settings_Vars::InitSettings();
    Calculator::InitMemory();
    QTemporaryDir dir;
    FaceTest::copyDisplayPictures(dir.path());
    FaceTest::writeKeyboards(dir.path());
    Tarvo::Resources::setFolder(dir.path());

    FaceTest::RecordingFace face;
    face.Event_Open();
    Global_Variables::scrScale = 0.3;
    face.resize(720, 420);
    face.UpdateLayout();
    face.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&face));

    KbdKeyMaster* seven = face.Key(7);
    const QPoint onKey = seven->mapToGlobal(seven->rect().center());
    const QPoint onDisplay = face.Display()->mapToGlobal(face.Display()->rect().center());
    ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(onKey)));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    EXPECT_TRUE(seven->down);
    ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(onDisplay)));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));

    EXPECT_EQ(face.downs, std::vector<int>{7});
    EXPECT_EQ(face.ups, std::vector<int>{7});
    EXPECT_FALSE(seven->down);
    const QImage img = face.grab().toImage();
    const QPoint centre = seven->geometry().center();
    EXPECT_EQ(img.pixelColor(centre), FaceTest::keyColour(FaceTest::KxNxN, 7));

    Tarvo::Resources::setFolder({});
    TarvoTest::RestoreProcessStart();
}
