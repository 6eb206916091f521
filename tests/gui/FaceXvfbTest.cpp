// The face in a real window on Xvfb, pressed by real pointer events from xdotool.

#include "tests/gui/support/FaceFixture.h"
#include "tests/gui/support/XvfbInput.h"

#include <QTest>

namespace {

// Fixture that runs only where a real X server is present, since xdotool pointer events need one.
class FaceOnXvfb : public FaceTest::FaceFixture {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, so FaceFixture::SetUp never runs for a skipped test.
        if (!TarvoTest::onRealX()) GTEST_SKIP() << "needs a real X server (gui_tests_xvfb)";
        FaceFixture::SetUp();
    }
};

} // namespace

TEST_F(FaceOnXvfb, press_drag_to_the_display_and_release_gives_one_down_and_one_up) {
    using TarvoTest::at;
    using TarvoTest::xdotool;
    face->show();
    // xdotool works in screen coordinates, so the window must be exposed before key positions are
    // mapped to global points.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(face.get()));

    KbdKeyMaster* seven = face->Key(7);
    const QPoint onKey = seven->mapToGlobal(seven->rect().center());
    const QPoint onDisplay = face->Display()->mapToGlobal(face->Display()->rect().center());
    // --sync waits until the pointer reaches key 7's centre, so the press lands on that key.
    ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(onKey)));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    EXPECT_TRUE(seven->down);
    // The pointer leaves the key for the display before release; the key must still get exactly
    // one down and one up.
    ASSERT_TRUE(xdotool(QStringList{"mousemove", "--sync"} + at(onDisplay)));
    ASSERT_TRUE(xdotool({"mouseup", "1"}));

    EXPECT_EQ(face->downs, std::vector<int>{7});
    EXPECT_EQ(face->ups, std::vector<int>{7});
    EXPECT_FALSE(seven->down);
    const QImage img = face->grab().toImage();
    const QPoint centre = seven->geometry().center();
    // After release the key's centre pixel must show key 7's colour in the KxNxN keyboard.
    EXPECT_EQ(img.pixelColor(centre), FaceTest::keyColour(FaceTest::KxNxN, 7));
}
