#include "tests/gui/PanelTestSupport.h"

#include "engine/Global_Variables.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QClipboard>

namespace TarvoTest {

void PanelTest::SetUp() {
    EngineTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    Global_Variables::AppFolder = folder.path().toStdString();
    Global_Variables::colorFrm = {150, 150, 150};
    Global_Variables::colorBkgnd = {70, 70, 70};
    Global_Variables::colorDsp = {210, 230, 180};
    QGuiApplication::clipboard()->clear();
}

void PanelTest::TearDown() { EngineTest::TearDown(); }

QString PanelTest::file(const QString& name) const { return QDir(folder.path()).filePath(name); }

void SaveScreenshot(QWidget* widget, const QString& name) {
    // The tests run in build/tests/gui.
    QDir dir(QCoreApplication::applicationDirPath() + "/../../screenshots");
    dir.mkpath(".");
    widget->grab().save(dir.filePath(name + ".png"));
}

} // namespace TarvoTest
