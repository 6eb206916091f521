/*
 * Drives and queries a real X server through xdotool, xwininfo and xprop. xdotool is awaited while
 * events are processed. The query helpers parse the tools' text and fall back to an empty
 * rectangle, zero margins or 0 when a tool fails or prints no match.
 */
#include "tests/gui/support/XvfbInput.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace TarvoTest {

bool onRealX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

::testing::AssertionResult xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // Only the start has a limit; qWait then waits on the tool while still delivering events,
    // where waitForFinished would block them.
    if (!p.waitForStarted(5000)) return ::testing::AssertionFailure() << "xdotool did not start";
    while (p.state() != QProcess::NotRunning) QTest::qWait(20);
    // Lets events the tool caused reach Qt after it exits.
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

namespace {

// A tool's standard output, empty when it fails.
QString output(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Any failure or a ten-second timeout gives an empty string, so the callers' matches fail.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

int field(const QString& text, const QString& label) {
    const QRegularExpressionMatch m =
        QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)")).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

QRect xFrame(const QWidget* window) {
    const QString id = QString::number(window->winId());
    const QString info = output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    // Only a mapped window reports IsViewable; any other state gives an empty rectangle.
    if (!info.contains(QLatin1String("IsViewable"))) return {};
    const QRect client(field(info, QStringLiteral("Absolute upper-left X")),
                       field(info, QStringLiteral("Absolute upper-left Y")),
                       field(info, QStringLiteral("Width")), field(info, QStringLiteral("Height")));
    return client.marginsAdded(xFrameExtents(window));
}

QMargins xFrameExtents(const QWidget* window) {
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"; no such property without a frame.
    const QString extents =
        output(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                         QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (!m.hasMatch()) return {};
    // xprop prints left, right, top, bottom, but QMargins takes left, top, right, bottom. So "= 2,
    // 2, 30, 4" gives left 2, top 30, right 2, bottom 4.
    return QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                    m.captured(4).toInt());
}

unsigned long xTransientFor(const QWidget* window) {
    const QString prop =
        output(QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("WM_TRANSIENT_FOR")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("window id # (0x[0-9a-fA-F]+)")).match(prop);
    return m.hasMatch() ? m.captured(1).toULong(nullptr, 16) : 0;
}

BusyLoad::BusyLoad(int processes) {
    for (int i = 0; i < processes; ++i) {
        auto loop = std::make_unique<QProcess>();
        loop->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        // A loop that does not start within five seconds is dropped, so fewer may run than asked.
        if (loop->waitForStarted(5000)) loops.push_back(std::move(loop));
    }
}

BusyLoad::~BusyLoad() {
    for (auto& loop : loops) {
        loop->kill();
        loop->waitForFinished(5000);
    }
}

::testing::AssertionResult clickAt(const QPoint& global) {
    return xdotool(QStringList{"mousemove"} + at(global) + QStringList{"click", "1"});
}

::testing::AssertionResult clickAt(const QWidget* widget) {
    // Maps the centre to global coordinates, which mousemove takes.
    return clickAt(widget->mapToGlobal(widget->rect().center()));
}

} // namespace TarvoTest
