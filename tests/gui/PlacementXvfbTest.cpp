// Where the started program's windows land on a real X server, as the server itself reports
// them: run without a window manager (gui_tests_xvfb, 3000 x 2000) and under openbox, which
// draws a frame with a title bar (gui_tests_openbox, 1920 x 1080).
#include "about/WAbout.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "app/QtPlatform.h"
#include "app/WFileData.h"
#include "common/ShellServices.h"
#include "common/WindowPlacement.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "settings/SettingsWindow.h"
#include "tests/gui/support/ShellTest.h"
#include "tests/gui/support/XvfbInput.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

using TarvoTest::xFrame;

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

class PlacementXvfb : public TarvoTest::ShellTest {
protected:
    void SetUp() override {
        if (!TarvoTest::onRealX()) GTEST_SKIP() << "needs a real X server (gui_tests_xvfb)";
        ShellTest::SetUp();
        shell.screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The pointer away from where windows open: where the focus follows it, it must not
        // hand the keys to a window.
        TarvoTest::xdotool(
            {"mousemove", QString::number(shell.screen.right()), QString::number(shell.screen.bottom())});
    }
    void TearDown() override {
        if (!TarvoTest::onRealX()) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isWindow() && w->isVisible() && w != MainWindow::instance()) w->close();
        MainWindow::instance()->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShellTest::TearDown();
    }
    void start() {
        Tarvo::runStartUp();
        window = MainWindow::instance();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // Waits until the server has the window's frame inside the screen, centred on centre
    // (to 3 pixels: a window not yet shown is taken to get the main window's frame, and a
    // window manager may frame a fixed-size window a little thinner; against the screen's
    // edge where centring would put it past), and says where it is otherwise.
    ::testing::AssertionResult settlesCentredOn(const QWidget* w, const std::function<QPoint()>& centre) {
        QRect frame;
        const QRect screen = shell.screen;
        const auto placed = [&] {
            frame = xFrame(w);
            if (frame.isEmpty() || !screen.contains(frame)) return false;
            const QPoint c = centre();
            const int dx = frame.left() + frame.right() - 2 * c.x();
            const int dy = frame.top() + frame.bottom() - 2 * c.y();
            const bool xCentred = std::abs(dx) <= 6 ||
                                  (dx > 0 ? frame.left() == screen.left() : frame.right() == screen.right());
            const bool yCentred = std::abs(dy) <= 6 ||
                                  (dy > 0 ? frame.top() == screen.top() : frame.bottom() == screen.bottom());
            return xCentred && yCentred;
        };
        if (QTest::qWaitFor(placed, 8000)) return ::testing::AssertionSuccess();
        const QPoint c = centre();
        return ::testing::AssertionFailure()
               << "frame at " << describe(frame).toStdString() << ", centre wanted " << c.x() << "," << c.y()
               << " on the screen " << describe(screen).toStdString();
    }

    MainWindow* window = nullptr;
};

} // namespace

// Each time, however busy the machine: the whole frame is on the screen, centred, and as
// large as fits (it meets two opposite edges of the screen, bar the truncation of the scale).
TEST_F(PlacementXvfb, maximum_size_fits_and_centres_the_whole_frame_every_time_on_a_busy_machine) {
    start();
    const TarvoTest::BusyLoad busy(4);
    struct Row {
        bool tape, mem;
    };
    const Row rows[] = {{false, false}, {false, true}, {true, true}};
    const QPoint screenCentre((shell.screen.left() + shell.screen.right() + 1) / 2,
                              (shell.screen.top() + shell.screen.bottom() + 1) / 2);
    for (const Row& r : rows) {
        Global_Variables::bWinTape = r.tape;
        Global_Variables::bWinMem = r.mem;
        for (int run = 1; run <= 4; ++run) {
            SCOPED_TRACE(::testing::Message()
                         << "tape " << r.tape << ", memory " << r.mem << ", run " << run);
            // From another preset size each time: the window has just moved and resized.
            (run % 2 ? App::_mViewSmall_Action : App::_mViewMedium_Action)();
            App::_mViewFull_Action();
            ASSERT_TRUE(settlesCentredOn(window, [&] { return screenCentre; }));
            const QRect frame = xFrame(window);
            EXPECT_LE(std::min(shell.screen.width() - frame.width(), shell.screen.height() - frame.height()),
                      1)
                << describe(frame).toStdString();
        }
    }
}

// A scale kept from another screen, with both panels shown: where its window fits (3000 x 2000
// at scale 1, 1920 x 1080 at the medium scale) the scale is kept and the window moved back
// inside; where it cannot, the largest scale that fits is shown, centred, and saved at quit.
TEST_F(PlacementXvfb, a_window_restored_at_start_lies_inside_the_screen) {
    for (double scale : {0.4, 1.0}) {
        SCOPED_TRACE(scale);
        // With room for the menu bar and a title bar.
        const bool fits = 1400 * scale + 300 + 100 <= shell.screen.height();
        writeFile(supportFile("Settings.txt"),
                  QStringLiteral(R"({"WScale":%1,"WTape":true,"WStkFin":true})").arg(scale).toUtf8());
        start();
        QRect frame;
        const QRect screen = shell.screen;
        const bool placed = QTest::qWaitFor(
            [&] {
                frame = xFrame(window);
                if (frame.isEmpty() || !screen.contains(frame)) return false;
                if (fits) return true;
                // The largest that fits, centred, once the frame is known.
                return std::min(screen.width() - frame.width(), screen.height() - frame.height()) <= 1 &&
                       std::abs(frame.left() - screen.left() - (screen.right() - frame.right())) <= 6 &&
                       std::abs(frame.top() - screen.top() - (screen.bottom() - frame.bottom())) <= 6;
            },
            8000);
        EXPECT_TRUE(placed) << "frame at " << describe(frame).toStdString();
        if (fits) EXPECT_EQ(Global_Variables::scrScale, scale);
        else EXPECT_LT(Global_Variables::scrScale, scale);
        // The scale saved at quit is the one shown.
        Tarvo::runQuitRoad();
        const QJsonObject saved = QJsonDocument::fromJson(readFile(supportFile("Settings.txt"))).object();
        EXPECT_DOUBLE_EQ(saved.value("WScale").toDouble(), Global_Variables::scrScale);
        window->hide();
    }
}

// Each opens centred over the main window, inside the screen, with the main window as its
// transient parent; near the screen's corner it is pushed back onto the screen. The settings
// window is an ordinary window, not a dialog: Qt names no transient parent for it to the
// window manager.
TEST_F(PlacementXvfb, other_windows_and_boxes_open_centred_over_the_main_window) {
    start();
    struct Row {
        const char* what;
        bool dialog;
        std::function<QWidget*()> open;
    };
    std::unique_ptr<QMessageBox> box;
    const Row rows[] = {
        {"settings", false,
         [] {
             App::_mFileSettings_Action();
             return SettingsWindow::getInstance();
         }},
        {"About", true,
         [] {
             App::_mFileAbout_Action();
             return WAbout::getInstance();
         }},
        {"save", true,
         [] {
             App::_mFileSave_Action();
             return WFileData::current();
         }},
        {"box", true,
         [&box] {
             box = Tarvo::makeShellBox(QStringLiteral("File Error\r\rCan't save the file"),
                                       Tarvo::ShellBox::Failure);
             box->show();
             return box.get();
         }},
        {"stop box", true,
         [&box] {
             box = Tarvo::QtPlatform::buildStopBox(QStringLiteral("Error"), QStringLiteral("Stopped"));
             box->show();
             return box.get();
         }},
    };
    const QPoint corners[] = {QPoint(shell.screen.left() + 300, shell.screen.top() + 250),
                              QPoint(shell.screen.left(), shell.screen.top())};
    for (const QPoint& corner : corners) {
        App::_mViewSmall_Action();
        // A move asked for before the window manager has told Qt the frame it drew is taken for
        // the window's inside: asked again, it lands where asked.
        for (int tries = 0; tries < 4 && xFrame(window).topLeft() != corner; ++tries) {
            window->move(corner);
            (void)QTest::qWaitFor([&] { return xFrame(window).topLeft() == corner; }, 2000);
        }
        ASSERT_EQ(xFrame(window).topLeft(), corner)
            << "main window at " << describe(xFrame(window)).toStdString();
        const QRect main = xFrame(window);
        for (const Row& r : rows) {
            SCOPED_TRACE(::testing::Message()
                         << r.what << " over the main window at " << corner.x() << "," << corner.y());
            QPointer<QWidget> opened = r.open();
            ASSERT_TRUE(opened);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
            EXPECT_TRUE(settlesCentredOn(opened, [&] { return main.center(); }));
            ASSERT_TRUE(opened->windowHandle());
            EXPECT_EQ(opened->windowHandle()->transientParent(), window->windowHandle());
            if (r.dialog) {
                EXPECT_EQ(TarvoTest::xTransientFor(opened), window->winId());
            }
            opened->close();
            box.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Nobody clicks the window: the keys typed right after the start reach the calculator.
TEST_F(PlacementXvfb, typed_keys_reach_the_calculator_from_the_start_without_a_click) {
    start();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 5000)) << "the main window did not take the keys";
    ASSERT_TRUE(TarvoTest::xdotool({"type", "7"}));
    ASSERT_TRUE(TarvoTest::xdotool({"key", "Return"}));
    EXPECT_TRUE(QTest::qWaitFor([] { return Calculator::Stk[1] == 7 && Calculator::Stk[2] == 7; }, 3000))
        << "X " << Calculator::Stk[1] << ", Y " << Calculator::Stk[2];
}

// The window manager changes the frame while the window itself stays where it is (as when it
// frames a new window around it, or here when it takes the title bar away): no move tells the
// widget, yet the margins the placement works with are the window manager's.
TEST_F(PlacementXvfb, frame_margins_follow_a_frame_that_changes_while_the_window_stays) {
    QWidget plain;
    plain.resize(400, 300);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    if (!QTest::qWaitFor([&] { return !TarvoTest::xFrameExtents(&plain).isNull(); }, 5000))
        GTEST_SKIP() << "needs a window manager that draws a frame (gui_tests_openbox)";
    QMargins m;
    const auto sameAsX = [&] {
        m = Tarvo::frameMargins(plain);
        return m == TarvoTest::xFrameExtents(&plain);
    };
    EXPECT_TRUE(QTest::qWaitFor(sameAsX, 5000));
    const QMargins framed = TarvoTest::xFrameExtents(&plain);
    // Asked of the native window alone, as a window manager would do it: the widget is not told.
    plain.windowHandle()->setFlags(plain.windowHandle()->flags() | Qt::FramelessWindowHint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TarvoTest::xFrameExtents(&plain) != framed; }, 5000))
        << "the window manager kept the frame";
    EXPECT_TRUE(QTest::qWaitFor(sameAsX, 5000))
        << "margins " << m.left() << " " << m.top() << " " << m.right() << " " << m.bottom();
}
