// Real key and mouse events from the X server (xdotool), where the offscreen tests can only
// post Qt events: g ON on the face, the focus at opening, Shift reaching a key field,
// Escape from a popup.
#include "settings/SettingsWindow.h"

#include "app/FaceRequests.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "face/CalcContainer.h"
#include "settings/KeyEquivContainer.h"
#include "tests/gui/ResourceFolders.h"
#include "tests/gui/support/WindowFakes.h"
#include "tests/gui/support/XvfbInput.h"
#include "tests/support/KeyIndex.h"

#include <QApplication>

#include <QComboBox>
#include <QTest>

namespace {

// Skips before the base SetUp runs, so nothing is built when no X server is present.
class SettingsXvfb : public TarvoTest::WindowTest {
protected:
    void SetUp() override {
        if (!TarvoTest::onRealX()) GTEST_SKIP() << "needs an X server";
        WindowTest::SetUp();
    }
};

// Returns the first visible settings window among the top-level widgets, or null if there is none.
SettingsWindow* openSettingsWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* settings = qobject_cast<SettingsWindow*>(w); settings != nullptr && settings->isVisible())
            return settings;
    return nullptr;
}

} // namespace

TEST_F(SettingsXvfb, g_then_on_clicked_on_the_face_opens_the_settings_window) {
    TarvoTest::ResourceFolderScope pictures(TarvoTest::generatedResources());
    CalcContainer face;
    face.Event_Open();
    // At scale 0.3 the 2400-wide face is 720 wide, which matches the resize below.
    Global_Variables::scrScale = 0.3;
    face.resize(720, 420);
    face.UpdateLayout();
    // Connecting the face requests lets the ON key, after g, open the settings window.
    Tarvo::connectFaceRequests(face);
    face.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&face));

    ASSERT_TRUE(TarvoTest::clickAt(face.Key(TarvoTest::keyIndex("g"))));
    QTest::qWait(100);
    // g alone opens nothing within 100 ms.
    EXPECT_EQ(openSettingsWindow(), nullptr);
    ASSERT_TRUE(TarvoTest::clickAt(face.Key(TarvoTest::keyIndex("ON"))));
    // The window may open asynchronously, so the check waits up to 3 seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return openSettingsWindow() != nullptr; }, 3000));
    if (SettingsWindow* window = openSettingsWindow()) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->close();
    }
}

TEST_F(SettingsXvfb, real_keys_go_only_to_a_clicked_field_and_escape_closes) {
    QPointer<SettingsWindow> window = SettingsWindow::showInstance();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    KeyEquivContainer* editor = window->kbdEquiv();
    const auto table = Settings_Vars::keyAsciiEquiv.Entries();

    // A real key "7" with no key field focused must leave the table and field 7 unchanged.
    ASSERT_TRUE(TarvoTest::xdotool({"key", "7"}));
    QTest::qWait(200);
    EXPECT_EQ(Settings_Vars::keyAsciiEquiv.Entries(), table);
    EXPECT_EQ(editor->efT(7)->text(), QStringLiteral("7"));

    // Only after field 11 is clicked and has focus does Shift+A type "A" into it and map 'A' to
    // code 11 in the table.
    ASSERT_TRUE(TarvoTest::clickAt(editor->efT(11)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->efT(11)->hasFocus(); }, 2000));
    ASSERT_TRUE(TarvoTest::xdotool({"key", "shift+a"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->efT(11)->text() == QLatin1String("A"); }, 2000));
    EXPECT_EQ(*Settings_Vars::keyAsciiEquiv.Find('A'), 11);
    TarvoTest::SaveScreenshot(*window, "settings-window-xvfb");

    // Escape from a focused popup closes the window without changing decimals.
    window->findChild<QComboBox*>(QStringLiteral("ppNdecs"))->setFocus();
    ASSERT_TRUE(TarvoTest::xdotool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000));
    EXPECT_EQ(Settings_Vars::nDecs, 2);
}
