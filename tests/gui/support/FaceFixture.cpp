/*
 * Sets up a calculator face over a temporary picture folder: the built display pictures are copied
 * in, and the keyboard pictures are painted so that every key and every gap has a colour derived
 * from its picture and key index. The face's resources point at that folder, and missing-picture
 * reports are collected. Each test gets a freshly opened face, laid out at scale 0.3. The tests
 * then grab it and read pixels at design coordinates.
 */
#include "tests/gui/support/FaceFixture.h"

#include "engine/Calculator.h"
#include "engine/Global_Variables.h"
#include "engine/KeyTable.h"
#include "engine/Settings_Vars.h"
#include "face/Resources.h"
#include "tests/support/FreshState.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace FaceTest {

namespace {
const char* const kNames[] = {"KxNxN", "KxUxN", "KxNxF", "KxUxF", "KxNxG", "KxUxG"};
}

// Red tells the pictures apart and green tells the keys apart: picture 1, key 3 paints (70, 55,
// 200).
QColor gapColour(Pic p) { return {30 + 40 * p, 0, 50}; }
QColor keyColour(Pic p, int keyIndex) { return {30 + 40 * p, 40 + 5 * keyIndex, 200}; }

void writeKeyboards(const QString& folder, const std::vector<Pic>& missing) {
    for (int p = KxNxN; p <= KxUxG; ++p) {
        const Pic pic = static_cast<Pic>(p);
        // Pictures named in missing are left out, so their absence can be reported.
        if (std::find(missing.begin(), missing.end(), pic) != missing.end()) continue;
        QImage img(2400, 960, QImage::Format_ARGB32);
        img.fill(gapColour(pic));
        QPainter painter(&img);
        for (const Tarvo::KeyRow& k : Tarvo::kKeyTable)
            painter.fillRect(k.oX, k.oY - Tarvo::kKeyboardTop, k.oW, k.oH, keyColour(pic, k.index));
        painter.end();
        img.save(folder + "/" + kNames[p] + ".png");
    }
}

void RecordingFace::kbdDown(int index) {
    downs.push_back(index);
    CalcContainer::kbdDown(index);
}

void RecordingFace::kbdUp(int index) {
    ups.push_back(index);
    CalcContainer::kbdUp(index);
}

// The built display pictures, so only the keyboards are test pictures.
void copyDisplayPictures(const QString& folder) {
    const QDir built(QStringLiteral(TARVO_RESOURCES_DIR));
    for (const QString& name : built.entryList({QStringLiteral("*.png")}, QDir::Files))
        if (!name.startsWith(QStringLiteral("Kx"))) QFile::copy(built.filePath(name), folder + '/' + name);
}

void FaceFixture::SetUp() {
    copyDisplayPictures(dir.path());
    writeKeyboards(dir.path());
    Tarvo::Resources::setFolder(dir.path());
    Tarvo::Resources::setMissingReport(
        [this](const QStringList& names) { missingReports << names.join(','); });
    freshFace();
}

void FaceFixture::freshFace() {
    // The old face goes before the process state is reset, and the settings and memory are reset
    // before the new face opens.
    face.reset();
    TarvoTest::RestoreProcessStart();
    Settings_Vars::InitSettings();
    Calculator::InitMemory();
    face = std::make_unique<RecordingFace>();
    face->Event_Open();
    layout(0.3);
}

void FaceFixture::TearDown() {
    face.reset();
    Tarvo::Resources::setMissingReport(nullptr);
    Tarvo::Resources::setFolder({});
    TarvoTest::RestoreProcessStart();
}

void FaceFixture::layout(double scale) {
    Global_Variables::scrScale = scale;
    // The window never shrinks below 600x340, however small the scale.
    face->resize(std::max(600, Tarvo::scaledValue(2400, scale)),
                 std::max(340, Tarvo::scaledValue(1400, scale)));
    face->UpdateLayout();
}

// Converted to ARGB32, the same format the keyboard pictures are painted in.
QImage FaceFixture::shot() { return face->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

QColor FaceFixture::designPixel(const QImage& img, double x, double y) const {
    const double s = Global_Variables::scrScale;
    // Design coordinates are scaled, then truncated: at 0.3, (1000, 500) reads pixel (300, 150).
    return img.pixelColor(static_cast<int>(x * s), static_cast<int>(y * s));
}

QString screenshotFolder() {
    const QString folder = QStringLiteral(TARVO_SCREENSHOTS_DIR);
    QDir().mkpath(folder);
    return folder;
}

} // namespace FaceTest
