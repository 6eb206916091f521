/*
 * Install makes one WindowLog the calculator, face access, tape, platform and shell. It keeps the
 * previous shell for the calls it passes on. WindowTest installs it after closing leftover windows
 * and starts each test with an empty log.
 */
#include "tests/gui/support/WindowFakes.h"

#include "about/WAbout.h"
#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/Settings_Vars.h"
#include "settings/SettingsWindow.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace TarvoTest {

void WindowLog::Install() {
    Global_Variables::objCalc = this;
    Tarvo::setFaceAccess(this);
    Global_Variables::objTape = this;
    Global_Variables::platform = this;
    // The shell is cleared before it is read, so qtShell holds what Tarvo::shell() gives with none
    // set, not this log.
    Tarvo::setShell(nullptr);
    qtShell = &Tarvo::shell();
    Tarvo::setShell(this);
}

std::vector<std::string> WindowLog::With(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : log)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

namespace {
void closeWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<SettingsWindow*>(w) != nullptr || qobject_cast<WAbout*>(w) != nullptr) w->close();
    // Sends pending deferred deletions now, so windows deleted on close go before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

void WindowTest::SetUp() {
    closeWindows();
    RestoreProcessStart();
    fake.Install();
    // The settings window alone: Defaults' panel layout is counted, not done.
    shellPanelFlagsApplier = SettingsWindow::setPanelFlagsApplier([this] { ++panelLayouts; });
    Settings_Vars::InitSettings();
    Calculator::InitMemory();
    // Cleared last, so what InitSettings and InitMemory logged never reaches a test.
    fake.log.clear();
}

void WindowTest::TearDown() {
    closeWindows();
    // A fixture that skipped before SetUp saved nothing to put back.
    if (shellPanelFlagsApplier) SettingsWindow::setPanelFlagsApplier(std::move(*shellPanelFlagsApplier));
    RestoreProcessStart();
    Tarvo::setFaceAccess(nullptr);
    Tarvo::setShell(nullptr);
}

QImage SaveScreenshot(QWidget& widget, const char* name) {
    const QString folder = QStringLiteral(TARVO_SCREENSHOTS_DIR);
    QDir().mkpath(folder);
    const QImage picture = widget.grab().toImage();
    picture.save(folder + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
    return picture;
}

} // namespace TarvoTest
