/*
 * Prepares each panel test after the window test's own setup: a temporary folder becomes the app
 * folder, the frame, background and display colours are fixed, and the clipboard is emptied.
 * sounds() reads the played files back from the fake's log.
 */
#include "tests/gui/PanelTestSupport.h"

#include "engine/Global_Variables.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace TarvoTest {

void PanelTest::SetUp() {
    WindowTest::SetUp();
    ASSERT_TRUE(folder.isValid());
    Global_Variables::AppFolder = folder.path().toStdString();
    Global_Variables::colorFrm = {150, 150, 150};
    Global_Variables::colorBkgnd = {70, 70, 70};
    Global_Variables::colorDsp = {210, 230, 180};
    QGuiApplication::clipboard()->clear();
}

QString PanelTest::file(const QString& name) const { return QDir(folder.path()).filePath(name); }

std::vector<std::string> PanelTest::sounds() const {
    std::vector<std::string> out;
    // Drops the "sound " prefix and the last word: "sound Click.wav 100" has its last space at 15,
    // so substr(6, 9) gives "Click.wav".
    for (const std::string& line : fake.With("sound ")) out.push_back(line.substr(6, line.rfind(' ') - 6));
    return out;
}

} // namespace TarvoTest
