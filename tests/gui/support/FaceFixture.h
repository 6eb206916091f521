#pragma once
// A face built on colour-coded test keyboards: picture p paints its gaps in one colour and
// each key in a shade of its own, so a pixel tells which picture and which key it shows.

#include "face/CalcContainer.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace FaceTest {

enum Pic { KxNxN, KxUxN, KxNxF, KxUxF, KxNxG, KxUxG };

QColor gapColour(Pic p);
QColor keyColour(Pic p, int keyIndex);

// Writes the six test keyboards, leaving out the names in `missing`.
void writeKeyboards(const QString& folder, const std::vector<Pic>& missing = {});

// A face that records the key dispatch it receives before passing it on.
class RecordingFace : public CalcContainer {
public:
    void kbdDown(int index) override;
    void kbdUp(int index) override;
    std::vector<int> downs;
    std::vector<int> ups;
};

// Fresh calculator state, the test keyboards, and a face laid out at `scale` and opened.
class FaceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The face made anew on fresh calculator state, laid out and opened: the end of SetUp,
    // and the start of each row of a table. The pictures stay.
    void freshFace();
    void layout(double scale);
    // The face as drawn now.
    QImage shot();
    // The face's pixel at a design point, at the current scale.
    QColor designPixel(const QImage& shot, double x, double y) const;

    QTemporaryDir dir;
    QStringList missingReports; // names of each missing-picture report, joined by ","
    std::unique_ptr<RecordingFace> face;
};

// The build's screenshots folder, made when missing.
QString screenshotFolder();
// Copies the built pictures other than the keyboards into folder.
void copyDisplayPictures(const QString& folder);

} // namespace FaceTest
