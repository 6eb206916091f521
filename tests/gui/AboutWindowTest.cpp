/*
 * Tests the About window, which is kept as a single instance. getInstance returns the window
 * hidden, and showInstance shows it and keeps returning that same window until its close button
 * deletes it. The tests check the window's fixed size, its dialog flags, that its labels fit their
 * text, and that its two links open their URL when the mouse button is released. fake.log records
 * the click sounds played, which follow Settings_Vars::bClickSnd, and urls.opened collects the
 * URLs the links hand over.
 */
#include "about/WAbout.h"

#include "engine/Settings_Vars.h"
#include "tests/gui/support/UrlCatcher.h"
#include "tests/gui/support/WindowFakes.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

// Adds a UrlCatcher whose opened list receives the URLs the links try to open.
class AboutTest : public TarvoTest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The application version is fixed before each test, and the title the tests expect shows
        // only its first two parts.
        QCoreApplication::setApplicationVersion(QStringLiteral("4.0.0"));
    }
    TarvoTest::UrlCatcher urls;
};

} // namespace

// The window has an empty title, cannot be resized, is a Dialog with no close or minimize box, and
// its close button takes no focus.
TEST_F(AboutTest, shows_name_and_version_in_a_fixed_frame_without_close_box) {
    WAbout* about = WAbout::getInstance();
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->findChild<QLabel*>("lbTitle")->text(), QStringLiteral("Tarvo-Q9X v4.0"));
    EXPECT_EQ(about->findChild<QLabel*>("urlHome2")->text(), QStringLiteral("tarvo-software.example"));
    EXPECT_EQ(about->findChild<QLabel*>("MailSupport")->text(),
              QStringLiteral("support@tarvo-software.example"));
    EXPECT_EQ(about->windowTitle(), QString());
    EXPECT_EQ(about->minimumSize(), QSize(450, 310));
    EXPECT_EQ(about->maximumSize(), QSize(450, 310));
    EXPECT_EQ(about->windowType(), Qt::Dialog);
    EXPECT_FALSE(about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(about->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(about->findChild<QPushButton*>("buClose")->focusPolicy(), Qt::NoFocus);
    for (const char* name : {"lbTitle", "urlHome2", "MailSupport"}) {
        SCOPED_TRACE(name);
        auto* label = about->findChild<QLabel*>(QString::fromUtf8(name));
        // Each label's text must fit inside its own width and height.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_LE(label->fontMetrics().height(), label->height());
    }

    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    TarvoTest::SaveScreenshot(*about, "about-window");
    QTest::keyClick(about, Qt::Key_Escape); // handles no keys
    EXPECT_TRUE(about->isVisible());
}

TEST_F(AboutTest, one_window_until_close_then_a_fresh_one) {
    // QPointer becomes null once the window is deleted, which is how the close is observed below.
    QPointer<WAbout> first = WAbout::showInstance();
    EXPECT_EQ(WAbout::showInstance(), first.data());
    QTest::mouseClick(first->findChild<QPushButton*>("buClose"), Qt::LeftButton);
    // The close only schedules the deletion, so posted DeferredDelete events are flushed before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // A new window is built after the old one is deleted, and it shows the same title.
    WAbout* second = WAbout::getInstance();
    EXPECT_EQ(second->findChild<QLabel*>("lbTitle")->text(), QStringLiteral("Tarvo-Q9X v4.0"));
}

// The press plays Click, the release ClickUp and opens, wherever the pointer is then.
TEST_F(AboutTest, links_open_on_release_with_click_sounds_while_clicks_are_on) {
    WAbout* about = WAbout::showInstance();
    struct Row {
        const char* link;
        bool clicks;
        std::vector<std::string> sounds;
        std::string url;
    };
    // The last row turns the click sounds off, and it expects no sounds while the URL still opens.
    const Row rows[] = {
        {"urlHome2",
         true,
         {"sound Click.wav 100", "sound ClickUp.wav 100"},
         "https://tarvo-software.example/Desktop/Q9X/main.html"},
        {"MailSupport",
         true,
         {"sound Click.wav 100", "sound ClickUp.wav 100"},
         "mailto:support@tarvo-software.example"},
        {"urlHome2", false, {}, "https://tarvo-software.example/Desktop/Q9X/main.html"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.link) + (row.clicks ? " clicks on" : " clicks off"));
        Settings_Vars::bClickSnd = row.clicks;
        fake.log.clear();
        urls.opened.clear();
        auto* link = about->findChild<QLabel*>(QString::fromUtf8(row.link));
        // Hovering shows a pointing hand, and the Leave event below brings back the arrow.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(link, &enter);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_TRUE(urls.opened.empty());                                // a press alone opens nothing
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(600, -40)); // outside the link
        EXPECT_EQ(fake.log, row.sounds);
        EXPECT_EQ(urls.opened, std::vector<std::string>{row.url});
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
    }
}
