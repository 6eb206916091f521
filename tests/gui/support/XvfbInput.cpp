#include "tests/gui/support/XvfbInput.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace TarvoTest {

bool onRealX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

::testing::AssertionResult xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(5000)) return ::testing::AssertionFailure() << "xdotool did not start";
    while (p.state() != QProcess::NotRunning) QTest::qWait(20);
    QTest::qWait(200);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return ::testing::AssertionFailure() << "xdotool " << args.join(' ').toStdString() << " failed";
    return ::testing::AssertionSuccess();
}

QStringList at(const QPoint& global) { return {QString::number(global.x()), QString::number(global.y())}; }

::testing::AssertionResult showActive(QWidget* window) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return ::testing::AssertionFailure() << "window not shown";
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return ::testing::AssertionFailure() << "window not active";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult clickAt(const QPoint& global) {
    return xdotool(QStringList{"mousemove"} + at(global) + QStringList{"click", "1"});
}

::testing::AssertionResult clickAt(const QWidget* widget) {
    return clickAt(widget->mapToGlobal(widget->rect().center()));
}

} // namespace TarvoTest
